#pragma once

#include <QStringView>

#include <optional>

// Reading of whole numbers typed by users or cut out of server texts (date pieces, durations):
// an optional "+" or "-" followed by ASCII digits only, nothing else. A number beyond the 64-bit
// range reads as absent rather than wrapping.
namespace EntierDecimal {

std::optional<qint64> lire(QStringView texte);

} // namespace EntierDecimal
