/*
 * Counts live holds and turns each session change into suivre(), at once when the count is zero,
 * otherwise once after the last release.
 */
#include "gestion/SuiviSession.h"

#include "SessionCourante.h"

#include <QTimer>

SuiviSession::SuiviSession(QObject *parent) : QObject(parent)
{
    connect(&SessionCourante::shared(), &SessionCourante::change, this,
            &SuiviSession::sessionChange);
}

void SuiviSession::sessionChange()
{
    if (m_retenues > 0) {
        m_manque = true;
        return;
    }
    Q_EMIT suivre();
}

SuiviSession::Retenue::Retenue(SuiviSession *suivi) : m_suivi(suivi)
{
    if (m_suivi)
        ++m_suivi->m_retenues;
}

SuiviSession::Retenue &SuiviSession::Retenue::operator=(Retenue &&autre) noexcept
{
    if (this != &autre) {
        liberer();
        m_suivi = std::exchange(autre.m_suivi, nullptr);
    }
    return *this;
}

void SuiviSession::Retenue::liberer()
{
    // Emptied before the count drops, so a second call, such as the destructor's, does nothing.
    SuiviSession *s = std::exchange(m_suivi, nullptr).data();
    if (!s || --s->m_retenues > 0 || !s->m_manque)
        return;
    s->m_manque = false;
    // Followed once the action's own end has run (it may still read the window's company).
    QTimer::singleShot(0, s, [s] {
        // A new hold may have started meanwhile; the missed change then waits for its release.
        if (s->m_retenues == 0)
            Q_EMIT s->suivre();
        else
            s->m_manque = true;
    });
}

#include "moc_SuiviSession.cpp"
