#include "SynchronisationTable.h"

#include "Horodatage.h"

namespace SynchronisationTable {

std::optional<QString> curseurValide(const std::optional<QString> &curseur)
{
    if (!curseur || curseur->size() != 14)
        return std::nullopt;
    const std::optional<QDateTime> date = Horodatage::date(*curseur);
    // Only a stamp that writes back unchanged is trusted: the lenient reading carries 30 February
    // or hour 24 into the next unit, and moves a time skipped by summer time.
    if (!date || Horodatage::texte(*date) != *curseur)
        return std::nullopt;
    return curseur;
}

} // namespace SynchronisationTable
