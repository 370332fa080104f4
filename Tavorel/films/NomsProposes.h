#pragma once

#include "NomsFilms.h"
#include "Origine.h"

#include <QCoroTask>

#include <optional>

// The names already entered in one column of the cached "Films" list, gathered once per server,
// user, company and column and shared by every film window for the rest of the run. Nothing
// when the session is no longer the origin's or no list is cached; a failed load is tried again
// at the next call.
namespace NomsProposes {

QCoro::Task<std::optional<NomsFilms>> noms(Origine origine, QString champ);

// The cache key of a column.
QString cle(const Origine &origine, const QString &champ);
// Forgets every load (tests).
void oublier();

} // namespace NomsProposes
