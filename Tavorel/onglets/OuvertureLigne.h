#pragma once

#include "commun/FenetresValeurs.h"
#include "listes/ListeSnapshot.h"

#include <QSet>
#include <QString>

#include <any>
#include <optional>
#include <utility>

class RegistreFenetres;

// The record window a tab's row opens (double click, Return): its window value, chosen from the
// tab's name alone; a detail line opens its parent document. Windows are opened without an
// instance, so opening the same row again brings its window forward.
namespace OuvertureLigne {

// The window value for the row `id` of `onglet` (a FenetreDevis, FenetreProduit…), empty when
// the tab opens nothing for it.
std::any valeur(const QString &onglet, const std::optional<ListeSnapshot> &snapshot, qint64 id);

// Opens the window of the first of `ids`; false when nothing opened.
bool ouvrir(const QString &onglet, const std::optional<ListeSnapshot> &snapshot,
            const QList<qint64> &ids, RegistreFenetres &registre);

// The words naming a source document by its prefix ("C" → "la commande"…; any other prefix
// names a purchase).
QString libelleOrigine(const QString &prefixe);

// The documents the purchase `achat` was converted from (its "ConvertiDe" data, e.g.
// "C-12, F-40"), each found by its number among the other cached rows: the menu label and the
// window it opens, in the order written.
QList<std::pair<QString, FenetreDevis>> documentsOrigine(const std::optional<ListeSnapshot> &snapshot,
                                                        qint64 achat);

} // namespace OuvertureLigne
