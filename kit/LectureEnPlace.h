#pragma once

#include "LigneBrute.h"

#include <QString>

#include <span>

// A row's values read in place, without a copy: for passes over whole catalogues, where copying
// each value read costs as much as what is done with it.
namespace LectureEnPlace {

using Valeur = LigneBrute::Valeur;

// The column's value, matched as LigneBrute::valeur() matches it; null when the row has none.
const Valeur *valeur(const LigneBrute &ligne, const QString &colonne);

// Several columns at once: `sortie[k]` for `titres[k]`, null when absent, a narrow row read in
// one walk over its columns. The titles are composed and in ascending order (the order of
// LigneBrute::colonnes).
void valeurs(const LigneBrute &ligne, std::span<const QString> titres,
             std::span<const Valeur *> sortie);

// A value read as an "Id" (LigneBrute::id()).
qint64 id(const Valeur &valeur);

} // namespace LectureEnPlace
