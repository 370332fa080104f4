/*
 * Holds the origin a record window started with and tests it against the current session, on
 * demand and each time SessionCourante announces a change. The tests all rest on
 * SessionCourante::motifRefus(), where an empty answer means the window may send. autoriser()
 * reports a refusal by signal, bandeau() displays it, and refuser() serves callers that hold only
 * an origin.
 */
#include "gestion/OrigineFiche.h"

#include "commun/Alerte.h"
#include "session/AuthViewModel.h"

#include "SessionCourante.h"

#include <QLabel>

std::optional<Origine> OrigineFiche::courante(const AuthViewModel &auth)
{
    return auth.origine();
}

OrigineFiche *OrigineFiche::ouverte(const AuthViewModel *auth, QObject *parent)
{
    return auth ? new OrigineFiche(*auth, parent) : new OrigineFiche(Origine{}, parent);
}

// Without an origin from the session, one composed of zeros and an empty string takes its place,
// so m_origine is always filled.
OrigineFiche::OrigineFiche(const AuthViewModel &auth, QObject *parent)
    : OrigineFiche(courante(auth).value_or(SessionCourante::composer(0, 0, QString())), parent)
{}

OrigineFiche::OrigineFiche(const Origine &origine, QObject *parent)
    : QObject(parent), m_origine(origine)
{
    m_valide = valide();
    connect(&SessionCourante::shared(), &SessionCourante::change, this, &OrigineFiche::suivre);
}

std::optional<QString> OrigineFiche::motifRefus() const
{
    return SessionCourante::shared().motifRefus(m_origine);
}

bool OrigineFiche::autoriser()
{
    const auto motif = motifRefus();
    if (motif)
        Q_EMIT refus(*motif);
    return !motif;
}

void OrigineFiche::suivre()
{
    const bool v = valide();
    // Moving from one foreign session to another changes the reason but not the validity, so
    // nothing is emitted.
    if (v == m_valide)
        return;
    m_valide = v;
    Q_EMIT validiteChange(v);
}

QLabel *OrigineFiche::bandeau(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QStringLiteral("origineFiche"));
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: #c62828;"));
    const auto montrer = [this, l] {
        const auto motif = motifRefus();
        l->setText(motif.value_or(QString()));
        l->setVisible(motif.has_value());
    };
    // Sets the initial state, since the signal only covers later changes.
    montrer();
    // The reason can change while the window stays refused (another company, then a logout).
    connect(&SessionCourante::shared(), &SessionCourante::change, l, montrer);
    return l;
}

// Parameters are taken by value because the coroutine can outlive the caller's arguments while it
// waits.
QCoro::Task<bool> OrigineFiche::refuser(Origine origine, QString titre, QPointer<QWidget> fenetre)
{
    const std::optional<QString> motif = SessionCourante::shared().motifRefus(origine);
    if (!motif)
        co_return false;
    // If the window is gone the alert is skipped, but the answer is still a refusal.
    if (fenetre) {
        Alerte::Question q;
        q.titre = titre;
        q.message = *motif;
        QCoro::Task<int> alerte = Alerte::demander(q, fenetre);
        co_await std::move(alerte);
    }
    co_return true;
}

#include "moc_OrigineFiche.cpp"
