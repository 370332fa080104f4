/*
 * Gathers product ids until requests pause, fetches their texts in one call and keeps them for the
 * current scope. An id is pending from demander() until charger() stores its text, and a pending
 * or known id starts nothing new.
 */
#include "onglets/StocksAffiches.h"

#include "produits/ProduitService.h"

#include "TacheDetachee.h"

#include <QPointer>
#include <QTimer>

StocksAffiches::StocksAffiches(QObject *parent) : QObject(parent)
{
    m_pause = new QTimer(this);
    m_pause->setSingleShot(true);
    m_pause->setTimerType(Qt::PreciseTimer);
    m_pause->setInterval(pauseMs);
    connect(m_pause, &QTimer::timeout, this, [this] { lancerDetache(charger()); });
}

void StocksAffiches::setPortee(const QString &serveur, qint64 societe)
{
    if (serveur == m_serveur && societe == m_societe)
        return;
    m_serveur = serveur;
    m_societe = societe;
    m_stocks.clear();
    m_demandes.clear();
    m_pause->stop();
    // Stopping the timer only prevents a request not yet sent; this one disowns a reply still on
    // its way.
    m_tache.annuler();
}

void StocksAffiches::demander(const QList<qint64> &ids)
{
    bool nouveau = false;
    for (qint64 id : ids) {
        if (!m_stocks.contains(id) && !m_demandes.contains(id)) {
            m_demandes.insert(id);
            nouveau = true;
        }
    }
    if (!nouveau)
        return;
    // A new id supersedes the request under way: the next one carries them all.
    m_tache.annuler();
    // Starting again restarts the wait: ids asked at 0 and 200 ms leave together at 450 ms.
    m_pause->start();
}

std::optional<QString> StocksAffiches::texte(qint64 id) const
{
    const auto it = m_stocks.constFind(id);
    if (it == m_stocks.constEnd())
        return std::nullopt;
    return *it;
}

QCoro::Task<> StocksAffiches::charger()
{
    if (m_demandes.isEmpty() || m_societe <= 0)
        co_return;
    const TacheCle::Jeton jeton = m_tache.demarrer();
    // The object may be destroyed during the await, so it is tested before any member is touched.
    QPointer<StocksAffiches> self(this);
    const QList<qint64> ids = m_demandes.values();
    QMap<qint64, QString> recus;
    try {
        QCoro::Task<QMap<qint64, QString>> tache = ProduitService::partage().stocks(m_societe, ids);
        recus = co_await std::move(tache);
    } catch (...) {
        // The ids stay pending: the next one asked brings them along.
        co_return;
    }
    if (!self || !jeton)
        co_return;
    for (auto it = recus.begin(); it != recus.end(); ++it)
        m_stocks.insert(it.key(), it.value());
    for (qint64 id : ids) {
        // An id missing from the reply gets an empty text, otherwise it would be asked for again
        // each time its row came into view.
        if (!m_stocks.contains(id))
            m_stocks.insert(id, QString());
        m_demandes.remove(id);
    }
    Q_EMIT stocksChange(ids);
}

#include "moc_StocksAffiches.cpp"
