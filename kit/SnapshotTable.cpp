#include "SnapshotTable.h"

#include <QTimeZone>

namespace DateSnapshot {

namespace {

// The written form has four-digit years: a date with a zone offset can land outside them once
// in UTC, and Qt then writes an empty text, which would make the whole file unreadable.
QDateTime dansLesAnnees(const QDateTime &utc)
{
    if (utc.date().year() < 1)
        return QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc());
    if (utc.date().year() > 9999)
        return QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), QTimeZone::utc());
    return utc;
}

} // namespace

QString texte(const QDateTime &date)
{
    QDateTime utc = date.isValid() ? dansLesAnnees(date.toUTC()) : date.toUTC();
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
    return dansLesAnnees(d.toUTC());
}

} // namespace DateSnapshot

namespace OctetsSnapshot {

bool margeApres(const QByteArray &octets, qsizetype n)
{
    // data_ptr() only hands out the storage's bookkeeping here: nothing is written or detached.
    return const_cast<QByteArray &>(octets).data_ptr().freeSpaceAtEnd() >= n;
}

} // namespace OctetsSnapshot
