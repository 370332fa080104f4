#pragma once

#include "APIClient.h"
#include "APIEndpoint.h"
#include "APIError.h"
#include "Formulaire.h"
#include "LectureSurReserve.h"
#include "Origine.h"
#include "SessionCourante.h"

#include <QCoroTask>

#include <chrono>
#include <functional>

namespace RequeteAvecReessai {

// The report and template actions that only read: sending one of them twice changes nothing.
bool estLecture(const Formulaire &champs);

// Whether a failed first attempt may be sent again: only after a failed transfer, and only when
// the server cannot have acted on it — a read, or a failure before anything was sent (name
// resolution, refused connection, TLS handshake). A time-out or a cut reply of "enregistrer" or
// "supprimer" may have been carried out: sending it again could do it twice.
bool peutReessayer(const APIError &erreur, const Formulaire &champs);

inline constexpr std::chrono::milliseconds attente{300};
// The wait between the two attempts, on a precise monotonic timer (a coarse one may end early).
QCoro::Task<> patienter();

} // namespace RequeteAvecReessai

// The typed request of the report and template services, tried once more 300 ms after a failed
// transfer when that is safe (see peutReessayer). Never re-logs in: an expired session goes back
// to the caller like any other error. At most two requests and one wait per call.
// With an origin, the second attempt is sent only while the session is still that origin: the
// user may have left it during the wait (APIError::origineQuittee).
// With `lire`, the reply is read on the thread pool by it (see LectureSurReserve.h).
template <typename T>
QCoro::Task<T> requeteAvecReessai(APIEndpoint point, Formulaire champs,
                                  std::optional<Origine> origine,
                                  std::function<std::optional<T>(const QByteArray &)> lire)
{
    const std::optional<Formulaire> form(std::move(champs));
    const auto tentative = [&point, &form, &lire] {
        return lire ? requeteDecodee<T>(point, form, lire)
                    : APIClient::shared().requeteDecodee<T>(point, form);
    };
    try {
        co_return co_await tentative();
    } catch (const APIError &e) {
        if (!RequeteAvecReessai::peutReessayer(e, *form))
            throw;
    }
    co_await RequeteAvecReessai::patienter();
    if (origine)
        SessionCourante::shared().verifier(*origine);
    co_return co_await tentative();
}

template <typename T>
QCoro::Task<T> requeteAvecReessai(APIEndpoint point, Formulaire champs,
                                  std::optional<Origine> origine)
{
    return requeteAvecReessai<T>(std::move(point), std::move(champs), std::move(origine),
                                 std::function<std::optional<T>(const QByteArray &)>());
}

template <typename T> QCoro::Task<T> requeteAvecReessai(APIEndpoint point, Formulaire champs)
{
    return requeteAvecReessai<T>(std::move(point), std::move(champs), std::optional<Origine>());
}
