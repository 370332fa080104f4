#pragma once

#include "Serveur.h"

#include <optional>

// The generic save of a "Remises" or "Transports" row, as the company server stores it: none for
// another table.
std::optional<Reponse> enregistrerRemiseTransport(Etat &etat, const QString &post,
                                                  const QString &code, const QJsonObject &champs,
                                                  const QString &horodatage);
