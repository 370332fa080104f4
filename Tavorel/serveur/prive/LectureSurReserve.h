#pragma once

#include "APIClient.h"
#include "Echanges.h"

#include <QCoroTask>

#include <functional>
#include <utility>

// APIClient::requeteDecodee with the reply read on the thread pool by `lire` (see
// Echanges::lireSurReserve), one attempt, no re-login: for this folder's own requests that
// re-send in their own way.
template <typename T>
QCoro::Task<T> requeteDecodee(APIEndpoint point, std::optional<Formulaire> champs,
                              Echanges::LectureCorps<T> lire)
{
    QCoro::Task<ReponseEnvoi> envoi = APIClient::shared().envoyer(point, champs);
    return Echanges::detail::lueSurReserve<T>(std::move(envoi), std::move(point), std::move(champs),
                                              std::move(lire));
}
