#pragma once

#include "FormatMonnaie.h"

#include <QString>

#include <optional>

// What the record forms read from their typed fields before sending: blanks around are
// ignored, an empty field is 0, and anything else must read whole, or the save is refused
// (a typo must never overwrite the stored value with 0).
namespace LectureSaisie {

// An amount typed in the company's money format.
std::optional<double> montant(const FormatMonnaie &format, const QString &texte);
// The same with every typed digit kept (fees may go below the cent).
std::optional<double> montantExact(const FormatMonnaie &format, const QString &texte);
// A whole number of days.
std::optional<qint64> entier(const QString &texte);
// The shortest decimal text that reads back to the same number, with a point and at least one
// decimal digit ("10.0", "2.5", "100000.0"), never an exponent, whatever the locale.
QString decimalPoint(double valeur);

} // namespace LectureSaisie
