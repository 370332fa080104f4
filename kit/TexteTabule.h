#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The two plain-text forms the server keeps inside ordinary text fields, a tab between the parts
// of a line and a carriage return between lines:
// - key/value text: "key<TAB>value" per line, a CR inside a value written "{CR}", a tab "{TAB}";
// - table text: one row per line, cells separated by tabs, no escapes.
// Pure functions, they never fail. A line feed has no escape of its own: the writers turn it
// into "{CR}" in a value and a blank in a cell, so that it never reads back as a new line.
namespace TexteTabule {

struct Paire
{
    QString cle;
    QString valeur;
    bool operator==(const Paire &) const = default;
};

// The pairs in the order of the text; CR, LF and CR LF all end a line, empty lines and lines
// with an empty key are dropped, a line without a tab is a key with an empty value.
QList<Paire> decoderTableau(QStringView texte);
// The value of the first pair whose key is exactly `cle`, "" when there is none.
QString valeur(QStringView cle, QStringView texte);
// The text with `cle` set to `valeur` (removed when `valeur` is "" or "0"); the text comes back
// normalised (CR line ends, no empty line).
QString remplacerValeur(const QString &cle, const QString &valeur, QStringView texte);
// Writes the pairs, one line each, joined by CR.
QString encoderTableau(const QList<Paire> &paires);

// The rows of a table text, empty cells kept.
QList<QStringList> lignes(QStringView texte);
// The table text of `lignes`: a tab, CR or LF inside a cell becomes a blank.
QString texte(const QList<QStringList> &lignes);

} // namespace TexteTabule
