#pragma once

#include "LigneBrute.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>

#include <optional>

// A decimal number with at most two decimals, trailing zeros dropped, in the user's locale
// (2.5 → "2,5", 3.0 → "3").
QString texteDecimal(double valeur);

// The short texts of list cells. Pure, in the user's current locale and time zone.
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
