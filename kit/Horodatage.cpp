#include "Horodatage.h"

#include "Chiffres.h"
#include "Normalisation.h"

namespace {

int nombre(QStringView chiffres)
{
    int n = 0;
    for (const QChar c : chiffres)
        n = n * 10 + (c.unicode() - '0');
    return n;
}

qint64 decalage(const QTimeZone &zone, qint64 secondesUtc)
{
    return zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(secondesUtc, Qt::UTC));
}

// The instant of a Paris wall-clock time given as seconds since the epoch read as if in UTC.
// Around a change of hour the offsets a day before and a day after differ: a repeated time takes
// its first occurrence, a skipped time the offset before the change (so 02:30 on the morning
// clocks go forward is 03:30 summer time).
qint64 instantCivil(const QTimeZone &zone, qint64 civil)
{
    const qint64 avant = decalage(zone, civil - 86400);
    const qint64 apres = decalage(zone, civil + 86400);
    if (avant == apres)
        return civil - avant;
    const qint64 premier = civil - avant;
    if (premier + decalage(zone, premier) == civil)
        return premier;
    const qint64 second = civil - apres;
    if (second + decalage(zone, second) == civil)
        return second;
    return premier;
}

} // namespace

namespace Horodatage {

const QTimeZone &zone()
{
    static const QTimeZone paris = [] {
        QTimeZone z(QByteArrayLiteral("Europe/Paris"));
        return z.isValid() ? z : QTimeZone::systemTimeZone();
    }();
    return paris;
}

std::optional<QDateTime> date(QStringView texte)
{
    const QStringView t = Normalisation::sansBlancsUnicode(texte);
    if (t.size() != 14)
        return std::nullopt;
    for (const QChar c : t)
        if (c.unicode() < '0' || c.unicode() > '9')
            return std::nullopt;
    const int annee = nombre(t.sliced(0, 4));
    const int mois = nombre(t.sliced(4, 2));
    const int jour = nombre(t.sliced(6, 2));
    if (mois < 1 || mois > 12 || jour < 1 || jour > 31)
        return std::nullopt;
    const QDate premier(annee, mois, 1);
    if (!premier.isValid())
        return std::nullopt;
    // Days beyond the month and hours, minutes, seconds beyond their range carry over, as the
    // server's own calendar does (31 February is 2 or 3 March, hour 24 is the next midnight).
    const qint64 secondes =
        nombre(t.sliced(8, 2)) * 3600LL + nombre(t.sliced(10, 2)) * 60LL + nombre(t.sliced(12, 2));
    const QDate jourCivil = premier.addDays(jour - 1 + secondes / 86400);
    if (!jourCivil.isValid())
        return std::nullopt;
    const qint64 civil = jourCivil.startOfDay(Qt::UTC).toSecsSinceEpoch() + secondes % 86400;
    return QDateTime::fromSecsSinceEpoch(instantCivil(zone(), civil), zone());
}

QString texte(const QDateTime &instant)
{
    QDate jour;
    QTime heure(0, 0);
    if (instant.isValid()) {
        const QDateTime local = instant.toTimeZone(zone());
        jour = local.date();
        heure = local.time();
    }
    QString t;
    t.reserve(14);
    Chiffres::ajouter(t, jour.year(), 4);
    Chiffres::ajouter(t, jour.month(), 2);
    Chiffres::ajouter(t, jour.day(), 2);
    Chiffres::ajouter(t, heure.hour(), 2);
    Chiffres::ajouter(t, heure.minute(), 2);
    Chiffres::ajouter(t, heure.second(), 2);
    return t;
}

} // namespace Horodatage
