/*
 * Compares dates as zero-padded "yyyy-MM-dd" texts, whose alphabetical order is the order of the
 * days.
 */
#include "EtatEcheance.h"

namespace Echeance {

QString jour(qint64 jours, QDate date, QCalendar calendrier)
{
    const QDate d = date.addDays(jours);
    const auto chiffres = [](int n, int largeur) {
        return QStringLiteral("%1").arg(n, largeur, 10, QLatin1Char('0'));
    };
    return chiffres(d.year(calendrier), 4) + QLatin1Char('-') + chiffres(d.month(calendrier), 2)
           + QLatin1Char('-') + chiffres(d.day(calendrier), 2);
}

EtatEcheance calculer(const QString &echeance, QDate date, QCalendar calendrier, double solde)
{
    const QString du = echeance.size() >= 10 ? echeance.left(10) : QStringLiteral("0000-00-00");
    const QString aujourdhui = jour(0, date, calendrier);
    // Tested before the balance, so a document due today is to be paid even with a balance of 0.
    if (du == aujourdhui)
        return EtatEcheance::aPayer;
    // On a Friday, what falls due over the weekend is to be paid now.
    if (date.dayOfWeek(calendrier) == Qt::Friday
        && (du == jour(1, date, calendrier) || du == jour(2, date, calendrier)))
        return EtatEcheance::aPayer;
    if (solde == 0)
        return EtatEcheance::enRegle;
    // Equality was settled above, so this means strictly past. The empty date sorts before real
    // days and counts as overdue.
    return aujourdhui >= du ? EtatEcheance::enRetard : EtatEcheance::enRegle;
}

} // namespace Echeance
