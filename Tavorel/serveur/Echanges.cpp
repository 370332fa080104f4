/*
 * Carries requests from the services to the HTTP client, and runs work on the thread pool for the
 * header's templates. Each sending is wrapped in a lambda that can be called again, then given to
 * the wrapper that handles a lost session. Small forwarding functions let those templates decode
 * replies and forget kept ones without naming the client.
 */
#include "Echanges.h"

#include "APIClient.h"
#include "Reconnexion.h"
#include "SousOrigine.h"

#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

namespace Echanges {

QCoro::Task<ReponseEnvoi> lire(Lecteur lecteur, APIEndpoint point, std::optional<Formulaire> champs,
                               Encodage encodage)
{
    // Captured by value, so a repeated call builds the same request again after the first one has
    // used its own copy.
    const auto envoi = [point, champs, encodage] {
        return APIClient::shared().envoyer(point, champs, encodage);
    };
    // An origin takes precedence over the bare company: with one, the session is checked before
    // sending; without one, only the re-login applies.
    if (lecteur.origine()) {
        const Origine origine = *lecteur.origine();
        co_return co_await sousOrigine(origine, envoi);
    }
    co_return co_await avecReconnexion(envoi);
}

QCoro::Task<ReponseEnvoi> ecrire(Origine origine, APIEndpoint point,
                                 std::optional<Formulaire> champs, Encodage encodage)
{
    const auto envoi = [point, champs, encodage] {
        return APIClient::shared().envoyer(point, champs, encodage);
    };
    co_return co_await sousOrigine(std::move(origine), envoi);
}

QJsonValue json(const QByteArray &corps)
{
    return APIClient::jsonReponse(corps);
}

QString texteErreurHTML(const QByteArray &corps)
{
    return APIClient::texteErreurHTML(corps);
}

void oublierLecture(const APIEndpoint &point, const std::optional<Formulaire> &champs)
{
    APIClient::shared().oublierLecture(point, champs);
}

namespace detail {

QCoro::Task<> surReserve(std::function<void()> travail)
{
    // An exception never crosses the pool on its own: it comes back as a value.
    QFuture<std::exception_ptr> f =
        QtConcurrent::run([travail = std::move(travail)]() -> std::exception_ptr {
            try {
                travail();
            } catch (...) {
                return std::current_exception();
            }
            return nullptr;
        });
    // The failure is rethrown here, in the awaiting coroutine, with its original type. Left to
    // QtConcurrent, an exception not derived from QException would arrive as QUnhandledException,
    // and a caller's catch of APIError would miss it.
    const std::exception_ptr echec = co_await f;
    if (echec)
        std::rethrow_exception(echec);
}

} // namespace detail

} // namespace Echanges
