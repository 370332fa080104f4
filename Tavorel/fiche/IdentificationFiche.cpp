/*
 * Builds and sends the form that saves a record's four identification values. Unchanged values are
 * filled with a marker, the form goes out through Echanges, and the reply is judged first by its
 * status, then by its envelope.
 */
#include "fiche/IdentificationFiche.h"

#include "APIEndpoint.h"
#include "APIError.h"
#include "Echanges.h"
#include "EnveloppeReponse.h"
#include "Formulaire.h"

namespace IdentificationFiche {

QMap<QString, QString> formulaire(qint64 societe, qint64 id, const QMap<QString, QString> &modifiees)
{
    QMap<QString, QString> f;
    f.insert(QStringLiteral("societe"), QString::number(societe));
    f.insert(QStringLiteral("id"), QString::number(id));
    // With only an emptied "SIRET" in modifiees, SIRET goes out as "" and the other three keys as
    // "~".
    for (const QString &cle : cles)
        f.insert(cle, modifiees.contains(cle) ? modifiees.value(cle) : QStringLiteral("~"));
    return f;
}

QCoro::Task<> enregistrer(Origine origine, qint64 id, QMap<QString, QString> modifiees)
{
    // The form reads origine.societe, so it is built before origine is moved away.
    std::optional<Formulaire> champs(formulaire(origine.societe, id, modifiees));
    QCoro::Task<ReponseEnvoi> envoi =
        Echanges::ecrire(std::move(origine), APIEndpoint::ficheInfos(), std::move(champs));
    const ReponseEnvoi r = co_await std::move(envoi);
    // Its statuses and envelope read as errors.
    const int statut = r.reponse.statut;
    if (statut < 200 || statut > 299)
        throw APIError::httpError(statut, QString());
    if (const auto erreur = EnveloppeReponse::erreurDe(r.corps))
        throw APIError::serveur(*erreur);
}

} // namespace IdentificationFiche
