#pragma once

#include "listes/ListeSnapshot.h"

#include <QSet>
#include <QString>

#include <any>
#include <optional>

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

} // namespace OuvertureLigne
