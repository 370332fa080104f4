#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

// Calendar days are QDate end to end (Gregorian): the "date and calendar" pair of a day is the
// QDate itself. An instant is first turned into its day in a zone.

// "yyyy-MM-dd" of a day (zero-padded, "%04d-%02d-%02d"); "0000-00-00" for an invalid date, which
// is also how the server writes an empty date.
QString texteJour(QDate jour);

// The day text of an instant, the day being the one of the zone.
QString texteJour(const QDateTime &instant, const QTimeZone &zone);
