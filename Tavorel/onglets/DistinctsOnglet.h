#pragma once

#include "listes/ListeSnapshot.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

// The choices of the quick filters that list the values found in the rows: for each such filter
// of a tab, the distinct non-empty values of its column over every cached row, in plain text
// order. Pure functions, meant to run off the main thread.
namespace DistinctsOnglet {

// The values of column `cle` ("I-" + name: an Infos field, "D-" + name: a Données field,
// "N-" + column: the contact name of the id in that column), unique, sorted, empties dropped.
QStringList valeurs(const ListeSnapshot &snapshot, const QString &cle);

// Column key → its values, for the tab's quick filters of today.
QHash<QString, QStringList> calculer(const QString &onglet, QDate aujourdhui,
                                     const ListeSnapshot &snapshot);

} // namespace DistinctsOnglet
