#include "SynchronisationTable.h"

#include <QDateTime>
#include <QTimeZone>

namespace SynchronisationTable {

std::optional<QString> curseurValide(const std::optional<QString> &curseur)
{
    if (!curseur || curseur->size() != 14)
        return std::nullopt;
    static const QTimeZone paris(QByteArrayLiteral("Europe/Paris"));
    QDateTime date = QDateTime::fromString(*curseur, QStringLiteral("yyyyMMddHHmmss"));
    if (!date.isValid())
        return std::nullopt;
    date.setTimeZone(paris);
    if (date.toTimeZone(paris).toString(QStringLiteral("yyyyMMddHHmmss")) != *curseur)
        return std::nullopt;
    return curseur;
}

} // namespace SynchronisationTable
