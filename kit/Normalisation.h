#pragma once

#include <QMap>
#include <QString>
#include <QStringView>

// Search keys: the one form in which every local search, filter, grouping and sort compares a text
// typed by the user with a text from the server, so that case, accents and character width never
// matter. Pure functions, safe on any thread.
namespace Normalisation {

// The text folded for case, diacritics and width (French rules), then lower-cased. Nothing else
// changes: blanks, punctuation, digits and ligatures (œ, ﬁ) stay as they are.
QString cle(QStringView texte);
// The same key written into `sortie`, whose storage is reused: for loops over many rows.
void cleDans(QStringView texte, QString &sortie);

// One-character heading of a text: its first folded letter upper-cased when it is an ASCII
// letter A to Z, "#" for anything else (empty text, digit, punctuation, other letters).
QString lettre(QStringView texte);

// Blanks trimmed by the model: ASCII spaces and tabs at both ends; no-break spaces and line
// breaks stay.
QStringView sansBlancs(QStringView texte);
// Wider: tabs and every Unicode space separator (no-break and narrow no-break spaces included) at
// both ends; line breaks stay. For texts pasted from elsewhere or typed with a French keyboard.
QStringView sansBlancsUnicode(QStringView texte);

} // namespace Normalisation

// A copy of the map with the key set to the value.
QMap<QString, QString> avecChamp(const QString &cle, const QString &valeur,
                                 const QMap<QString, QString> &dans);
