#pragma once

#include "Serveur.h"

#include <optional>

// The generic save of a company's groups and automations ("Groupes", "Automatismes"): none for
// any other table.
std::optional<Reponse> enregistrerListeSociete(Contexte &c, const QString &post,
                                               const QString &code, const QJsonObject &champs);
