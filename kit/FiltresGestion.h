#pragma once

#include "DefFiltre.h"

#include <QDate>

// The quick filters of the management lists: each tab's definitions, their default values and
// the row predicate built from the chosen values.
namespace FiltresGestion {

// The definitions of a tab (its name as shown in the tab bar), in display order; empty for a tab
// without quick filters. `aujourdhui` enters the date rules of some filters.
QList<DefFiltre> definitions(const QString &onglet, QDate aujourdhui);

// Filter id → default value of the tab's definitions, for today.
ValeursFiltres valeursParDefaut(const QString &onglet);

// The values once `valeur` is chosen for the filter `id`, with the filters tied to it reset: a
// sub-list whose parent changed is emptied, and boxes that exclude each other are unchecked
// ("Films" always keeps one of its two poster boxes checked).
ValeursFiltres choisir(ValeursFiltres valeurs, const QString &id, const QString &valeur);

// The row predicate of a tab: the definitions, values and preferences are settled once here, so
// the result only runs the kept rules on each row. Safe to call from any thread.
PredicatLigne predicat(const QString &onglet, const ValeursFiltres &valeurs,
                       const PrefsFiltres &prefs, QDate aujourdhui);

// The rules the catalogue builds its filters from; v is the filter's value, c the column title,
// a folded text its search key.
// c and v read as the same number, "," taken as ".", a text that does not read counting as 0.
DefFiltre::Regle regleNombre(const QString &colonne);
// The folded c equals the folded v.
DefFiltre::Regle regleTexte(const QString &colonne);
// The folded c contains the folded v.
DefFiltre::Regle regleContient(const QString &colonne);
// v holding "|": c begins with one of its parts; holding "@": the search pattern; else equality.
DefFiltre::Regle regleMotif(const QString &colonne);
// v is not "1", or c is exactly "Oui".
DefFiltre::Regle regleOui(const QString &colonne);
// v is not "1", or c is not exactly "Oui".
DefFiltre::Regle regleNonOui(const QString &colonne);
// v is "1", or c is not exactly "Oui".
DefFiltre::Regle regleArchives(const QString &colonne);
// v is not "1", or "Solde" reads as a number other than 0.
DefFiltre::Regle regleSolde();
// v "∅" keeps the rows whose c is empty; any other v is `regleTexte`.
DefFiltre::Regle regleVide(const QString &colonne);
// The folded c equals one of the folded "|"-separated parts of v.
DefFiltre::Regle regleEtats(const QString &colonne);

// The conditions under which the catalogue offers a filter.
DefFiltre::Visible toujours();
DefFiltre::Visible siArchives();
DefFiltre::Visible siTitres();
DefFiltre::Visible siPlusieursSites();
// The values hold a text for `id` that is neither empty nor "0".
DefFiltre::Visible siValeurChoisie(const QString &id);
// The values hold a non-empty text for `id`.
DefFiltre::Visible siValeurNonVide(const QString &id);
// The values hold exactly "8" for "type" / anything else or nothing.
DefFiltre::Visible siType8();
DefFiltre::Visible siPasType8();

} // namespace FiltresGestion
