#pragma once

#include "listes/ColonneSpec.h"
#include "SousChamp.h"

#include <QList>
#include <QSet>
#include <QString>

// The optional columns of the directory list, after its six fixed ones. The criteria editor and
// the toolbar use them too, so they depend only on their argument and on static tables.
namespace ColonnesRepertoire {

// The fields of the server table "Répertoire" the fixed columns already show or that are not
// meant for the list.
const QSet<QString> &champsExclus();

// The usable fields of the server table "Répertoire" in table order, then one text column per
// free field ("I-" / "D-" + name); a key already used is skipped.
QList<ColonneSpec> colonnes(const QList<SousChamp> &sousChamps);

} // namespace ColonnesRepertoire
