#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTimeZone>

#include <optional>

// Server timestamps: 14-digit texts yyyyMMddHHmmss of the civil time in Paris, whatever the time
// zone of this computer. Pure functions, safe on any thread.
namespace Horodatage {

// The zone every stamp is read and written in: Europe/Paris, or the system zone only when the
// tz database does not know Paris. Made once, never changed.
const QTimeZone &zone();

// The instant a stamp denotes, or absent when the text is not 14 ASCII digits (blanks around it
// are allowed, line breaks are not), the month is not 1-12 or the day not 1-31. The reading is
// lenient: 30 February is 1 March, hour 24 is midnight of the next day; a time skipped by the
// change to summer time is moved forward by the length of the gap, so its text differs when
// written back.
std::optional<QDateTime> date(QStringView texte);

// The stamp of an instant, in Paris civil time; "00000000000000" for an invalid instant.
QString texte(const QDateTime &instant);

} // namespace Horodatage
