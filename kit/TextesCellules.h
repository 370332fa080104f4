#pragma once

#include "LigneBrute.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>

#include <optional>

// A decimal number rounded to two decimals by the money rule, trailing zeros dropped, written in
// French whatever the process locale (2.5 → "2,5", 3.0 → "3"). A value that rounds to zero is
// "0", or "" when `videSiZero`.
QString texteDecimal(double valeur, bool videSiZero = false);

// The short texts of list cells. Pure; numbers in French, dates in the user's current locale
// and time zone.
namespace TextesCellules {

// The range of a minimum/maximum column pair of a row; `cle` names the minimum column
// ("Poids minimum"), the maximum is the same title with " maximum".
QString textePlage(const QMap<QString, LigneBrute::Valeur> &valeurs, const QString &cle);
// Day, month and year in two digits each ("05/03/24"); "" for none.
QString texteDate(const std::optional<QDate> &date);
// "05/03/2024" → "05/03/24"; any other text unchanged.
QString dateCourte(const QString &texte);
// The two-digit date, a blank, then hours and minutes on 24 hours ("05/03/24 14:07").
QString texteHorodatage(const std::optional<QDateTime> &moment);

} // namespace TextesCellules
