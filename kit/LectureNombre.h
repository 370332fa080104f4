#pragma once

#include <QStringView>

#include <optional>

// Locale-independent reading of a whole text as a finite number: optional sign, digits, optional
// "." and decimals, optional exponent; no blanks, no "inf" or "nan", nothing else. Absent for
// anything else, and for a value out of the range of a double.
namespace LectureNombre {

std::optional<double> decimal(QStringView texte);

// A decimal integer with an optional sign; absent when out of range of qint64.
std::optional<qint64> entier(QStringView texte);

} // namespace LectureNombre
