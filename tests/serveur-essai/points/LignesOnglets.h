#pragma once

#include "Serveur.h"

#include <QJsonObject>

#include <optional>

// The save of records known only by their tab list's row ("Agenda", "SAVs" listed as "SAV"): a
// new record gets the next Id and a Code, answered as the reply's text (an empty text while
// `lignesOngletsSansCode` is true), and an after-sales record its number; an existing one is
// rewritten. The form's
// values are stored as "liste" serves them (ISO days, seconds, numbers, booleans), stamped
// now. While `lignesOngletsCachees` is true a save is answered but its row is kept out of the
// list (in `lignesOngletsHors`). None for another post.
std::optional<Reponse> enregistrerLigneOnglet(Contexte &c, const QString &post,
                                              const QString &code, const QJsonObject &champs);
