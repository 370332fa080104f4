/*
 * Sends the bare save request under an origin and turns each kind of refusal into an exception.
 * Both public functions go through one private coroutine, which holds the form and the sending
 * lambda while sousOrigine decides whether to send once or twice. The deletion only builds its
 * three-field form and drops the reply body, since a refusal has already been thrown by then.
 */
#include "Corbeille.h"

#include "APIClient.h"
#include "APIEndpoint.h"
#include "APIError.h"
#include "EnveloppeReponse.h"
#include "Formulaire.h"
#include "SousOrigine.h"

namespace Corbeille {

namespace {

Formulaire formulaireSuppression(const QString &post, const QString &code)
{
    Formulaire form;
    form.insert(QStringLiteral("post"), post);
    form.insert(QStringLiteral("code"), code);
    form.insert(QStringLiteral("action"), QStringLiteral("supprimer"));
    return form;
}

QCoro::Task<QByteArray> envoyerSous(Origine origine, Formulaire form)
{
    // Kept const and copied into the lambda below, so a second attempt sends the same fields as
    // the first.
    const std::optional<Formulaire> champs(std::move(form));
    const APIEndpoint point = APIEndpoint::enregistrer();
    // The client already turns the envelope text "session" into sessionExpired, the one error
    // that leads to a second attempt; any other refusal carries the server's message.
    const auto envoi = [point, champs]() -> QCoro::Task<QByteArray> {
        // A coroutine lambda reads its captures from the closure object, not from its own frame,
        // so that closure has to live until the task has ended.
        QCoro::Task<ReponseEnvoi> requete = APIClient::shared().envoyer(point, champs);
        const ReponseEnvoi r = co_await std::move(requete);
        const int statut = r.reponse.statut;
        // The status comes before the envelope: a 500 is reported as an HTTP error with an empty
        // text, whatever its body holds.
        if (statut < 200 || statut > 299)
            throw APIError::httpError(statut, QString());
        if (const auto erreur = EnveloppeReponse::erreurDe(r.corps))
            throw APIError::serveur(*erreur);
        co_return r.corps;
    };
    QCoro::Task<QByteArray> tache = sousOrigine(std::move(origine), envoi);
    co_return co_await std::move(tache);
}

} // namespace

QCoro::Task<> deplacer(Origine origine, QString post, QString code)
{
    QCoro::Task<QByteArray> tache =
        envoyerSous(std::move(origine), formulaireSuppression(post, code));
    co_await std::move(tache);
}

QCoro::Task<QByteArray> envoyer(Origine origine, Formulaire form)
{
    QCoro::Task<QByteArray> tache = envoyerSous(std::move(origine), std::move(form));
    co_return co_await std::move(tache);
}

} // namespace Corbeille
