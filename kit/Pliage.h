#pragma once

#include <QString>

// Folding of texts compared loosely: case and diacritics are ignored, character width is kept
// (a full-width letter stays itself). Used where names are matched against bank labels or typed
// prefixes, and where the fold is kept beside the name.
namespace Pliage {

QString casseEtAccents(const QString &texte);

// Whether `texte` contains `motif`, both folded as above; an empty motif is contained everywhere.
bool contient(const QString &texte, const QString &motif);

// Number of user-perceived characters (a letter and its accents, an emoji, count as one).
qsizetype caracteres(const QString &texte);
// The position, in UTF-16 units, just after the first `n` user-perceived characters of `texte`
// (its size when it has fewer; 0 for n <= 0).
qsizetype apresCaracteres(const QString &texte, qsizetype n);

} // namespace Pliage
