#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

// The one writer of the dates and times the application shows: French whatever the process
// locale, as amounts are. Instants are shown in the machine's local time (server stamps are
// read as Europe/Paris instants, then shown like any other instant).
namespace DateFrancaise {

// French (France), for names of months and days.
const QLocale &locale();

// "17/12/26"; empty for an invalid date.
QString courte(const QDate &date);
// "17/12/2026".
QString complete(const QDate &date);
// "17 décembre 2026".
QString longue(const QDate &date);
// "jeudi 17 décembre 2026".
QString jourEtDate(const QDate &date);
// "10:37".
QString heure(const QTime &heure);
// "17/12/26 10:37", in local time.
QString horodatage(const QDateTime &moment);

} // namespace DateFrancaise
