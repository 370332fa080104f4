#pragma once

#include "APIEndpoint.h"
#include "Formulaire.h"
#include "ReponseHTTP.h"

#include <QCoroTask>

#include <optional>

class QNetworkAccessManager;

// What the bench reaches of the application's HTTP client, which is its server library's own:
// a fresh client between two cases, its kept reads, its transfer time-outs, its network manager.
namespace essai::client {

// A fresh client (new network manager, no kept read in memory); requests still running on the
// old one are abandoned.
void reinitialiser();
// Forgets every kept read.
void oublierLectures();
// Whether the reply of this read is kept now.
bool lectureGardee(const APIEndpoint &point,
                   const std::optional<Formulaire> &champs = std::nullopt);
// How many of the client's requests are still waiting for their answers.
int requetesEnCours();
// The network manager of the client (a test spies on its replies).
QNetworkAccessManager *reseau();
// The time-out of a normal request, in milliseconds.
void definirDelaiNormal(int ms);
// One request as the client sends it, without re-login nor origin: a test's own round trip.
QCoro::Task<ReponseEnvoi> envoyer(APIEndpoint point,
                                  std::optional<Formulaire> champs = std::nullopt);

} // namespace essai::client
