#include "fiche/IdentificationFiche.h"

#include "APIClient.h"
#include "APIEndpoint.h"
#include "APIError.h"
#include "EnveloppeReponse.h"
#include "Formulaire.h"
#include "Reconnexion.h"
#include "SousOrigine.h"

namespace IdentificationFiche {

QMap<QString, QString> formulaire(qint64 societe, qint64 id, const QMap<QString, QString> &modifiees)
{
    QMap<QString, QString> f;
    f.insert(QStringLiteral("societe"), QString::number(societe));
    f.insert(QStringLiteral("id"), QString::number(id));
    for (const QString &cle : cles)
        f.insert(cle, modifiees.contains(cle) ? modifiees.value(cle) : QStringLiteral("~"));
    return f;
}

namespace {

// The request of one save: its statuses and envelope read as errors.
auto envoi(qint64 societe, qint64 id, const QMap<QString, QString> &modifiees)
{
    const std::optional<Formulaire> champs(formulaire(societe, id, modifiees));
    const APIEndpoint point = APIEndpoint::ficheInfos();
    return [point, champs]() -> QCoro::Task<> {
        QCoro::Task<ReponseEnvoi> requete = APIClient::shared().envoyer(point, champs);
        const ReponseEnvoi r = co_await std::move(requete);
        const int statut = r.reponse.statut;
        if (statut < 200 || statut > 299)
            throw APIError::httpError(statut, QString());
        if (const auto erreur = EnveloppeReponse::erreurDe(r.corps))
            throw APIError::serveur(*erreur);
    };
}

} // namespace

QCoro::Task<> enregistrer(Origine origine, qint64 id, QMap<QString, QString> modifiees)
{
    const auto requete = envoi(origine.societe, id, modifiees);
    QCoro::Task<> tache = sousOrigine(std::move(origine), requete);
    co_await std::move(tache);
}

} // namespace IdentificationFiche
