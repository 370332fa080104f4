#pragma once

#include "listes/ListeSnapshot.h"

#include <QByteArray>

#include <optional>

// A reply of "tl/bloc/app|liste" read straight from its bytes by the fast reader that reads
// the stored snapshots, on any thread. None when the bytes are not a JSON object that
// ListeReponse::depuisJSON reads the same way from Qt's tree (not JSON to the fast reader, a
// key sent twice, a list missing or not a list of objects): that reader then has the last word.
std::optional<ListeReponse> lireListeRapide(const QByteArray &corps);
