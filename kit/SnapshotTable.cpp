#include "SnapshotTable.h"

#include <QTimeZone>

namespace DateSnapshot {

QString texte(const QDateTime &date)
{
    QDateTime utc = date.toUTC();
    utc.setTime(QTime(utc.time().hour(), utc.time().minute(), utc.time().second()));
    return utc.toString(Qt::ISODate);
}

std::optional<QDateTime> date(const QJsonValue &valeur)
{
    if (!valeur.isString())
        return std::nullopt;
    const QString texte = valeur.toString();
    // Qt reads a date without zone as local time: a cache file always carries one.
    if (!texte.endsWith(u'Z') && !texte.contains(u'+') && texte.lastIndexOf(u'-') < 10)
        return std::nullopt;
    const QDateTime d = QDateTime::fromString(texte, Qt::ISODate);
    if (!d.isValid())
        return std::nullopt;
    return d.toUTC();
}

} // namespace DateSnapshot
