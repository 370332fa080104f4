/*
 * Finds which tables changed by comparing the signatures of a ping reply with those remembered.
 * ping() looks up each table under cleSignature(), lets estComplet() choose between catching up
 * and reloading, then stores the new signature and writes the whole map to the settings, where the
 * constructor reads it back. The times of the last complete reloads stay in memory only.
 */
#include "PingService.h"

#include "APIClient.h"
#include "APIError.h"
#include "Reglages.h"
#include "SynchronisationTable.h"
#include "UrlServeur.h"

#include <QJsonObject>

// One signature that is not a text refuses the whole reply, so ping() stores nothing from a
// half-read one. An empty object is accepted.
std::optional<PingService::Reponse> PingService::Reponse::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonValue tables = json.toObject().value(u"tables");
    if (!tables.isObject())
        return std::nullopt;
    Reponse r;
    const QJsonObject o = tables.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
        r.tables.insert(it.key(), it.value().toString());
    }
    return r;
}

PingService &PingService::shared()
{
    static PingService *const instance = new PingService;
    return *instance;
}

PingService::PingService(QObject *parent) : QObject(parent)
{
    const QVariant stocke = Reglages::valeur(cleSignatures);
    if (stocke.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap carte = stocke.toMap();
    // Filled apart and moved at the end: a bad value leaves m_signatures empty rather than half
    // loaded.
    QHash<QString, QString> lues;
    for (auto it = carte.begin(); it != carte.end(); ++it) {
        if (it.value().typeId() != QMetaType::QString)
            return;
        lues.insert(it.key(), it.value().toString());
    }
    m_signatures = std::move(lues);
}

QDateTime PingService::maintenant() const
{
    return m_horloge ? m_horloge() : QDateTime::currentDateTimeUtc();
}

QString PingService::cleSignature(qint64 societe, const QString &table)
{
    return serveurCourant().hote() % u'|' % QString::number(societe) % u'|' % table;
}

bool PingService::estComplet(const QString &stocke, const QString &nouveau)
{
    const QStringList a = stocke.split(u'|');
    const QStringList b = nouveau.split(u'|');
    if (a.size() != 2 || b.size() != 2)
        return true;
    if (!SynchronisationTable::curseurValide(a.at(0)) ||
        !SynchronisationTable::curseurValide(b.at(0)))
        return false;
    // Cursors are compared as text. With one valid cursor C on both sides, "C|10" to "C|9" gives
    // true and "C|10" to "C|10" gives false.
    if (a.at(0) < b.at(0))
        return false;
    return stocke != nouveau;
}

QCoro::Task<QHash<QString, bool>> PingService::ping(qint64 societe, QStringList tables)
{
    std::optional<Reponse> reponse;
    const APIEndpoint point = APIEndpoint::ping(societe, tables);
    bool sansReponse = false;
    try {
        // Decoding as an optional lets a JSON null through as no value, which then returns an
        // empty result without touching the signatures.
        reponse = co_await APIClient::shared().requeteDecodee<std::optional<Reponse>>(point);
    } catch (const APIError &e) {
        sansReponse = e.est(APIError::Cas::networkError)
                      || (e.est(APIError::Cas::httpError) && e.statusCode() >= 500);
    } catch (...) {
    }
    // Acts only when the state flips, so the date stays that of the first failed ping and the
    // signal is not repeated at each further failure.
    if (sansReponse != m_sansReponseDepuis.has_value()) {
        m_sansReponseDepuis = sansReponse ? std::optional(maintenant()) : std::nullopt;
        Q_EMIT reponseChange();
    }
    if (!reponse)
        co_return {};

    // From here to the write nothing awaits: one reply is compared and stored as a whole.
    QHash<QString, bool> resultat;
    const QDateTime instant = maintenant();
    for (auto it = reponse->tables.cbegin(); it != reponse->tables.cend(); ++it) {
        const QString cle = cleSignature(societe, it.key());
        const auto stocke = m_signatures.constFind(cle);
        // A table seen for the first time has nothing to compare with: its signature is stored but
        // the table is not reported.
        if (stocke != m_signatures.cend() && *stocke != it.value()) {
            bool complet = estComplet(*stocke, it.value());
            const bool lisibles = stocke->count(u'|') == 1 && it.value().count(u'|') == 1;
            const auto dernier = m_derniersComplets.constFind(cle);
            // After a complete reload reported at 10:00, another unreadable change at 10:20
            // (1,200,000 ms, below 1,800,000) is reported as false, and one at 10:30 as true
            // again. A held report does not renew the time, so the wait runs from the last one let
            // through.
            if (complet && !lisibles && dernier != m_derniersComplets.cend() &&
                dernier->msecsTo(instant) < delaiCompletSecondes * 1000)
                complet = false;
            if (complet)
                m_derniersComplets.insert(cle, instant);
            resultat.insert(it.key(), complet);
        }
        m_signatures.insert(cle, it.value());
    }

    // The map also holds other servers and companies; writing just this reply's tables would lose
    // theirs at the next start.
    QVariantMap carte;
    for (auto it = m_signatures.cbegin(); it != m_signatures.cend(); ++it)
        carte.insert(it.key(), it.value());
    Reglages::ecrire(cleSignatures, carte);
    co_return resultat;
}

#include "moc_PingService.cpp"
