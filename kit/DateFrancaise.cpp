#include "DateFrancaise.h"

#include <QStringBuilder>

using namespace Qt::StringLiterals;

namespace DateFrancaise {

const QLocale &locale()
{
    static const QLocale francais(QLocale::French, QLocale::France);
    return francais;
}

QString courte(const QDate &date)
{
    return date.isValid() ? locale().toString(date, u"dd/MM/yy"_s) : QString();
}

QString complete(const QDate &date)
{
    return date.isValid() ? locale().toString(date, u"dd/MM/yyyy"_s) : QString();
}

QString longue(const QDate &date)
{
    return date.isValid() ? locale().toString(date, u"d MMMM yyyy"_s) : QString();
}

QString jourEtDate(const QDate &date)
{
    return date.isValid() ? locale().toString(date, u"dddd d MMMM yyyy"_s) : QString();
}

QString heure(const QTime &heure)
{
    return heure.isValid() ? locale().toString(heure, u"HH:mm"_s) : QString();
}

QString horodatage(const QDateTime &moment)
{
    if (!moment.isValid())
        return {};
    const QDateTime local = moment.toLocalTime();
    return courte(local.date()) % u' ' % heure(local.time());
}

} // namespace DateFrancaise
