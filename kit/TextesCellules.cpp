#include "TextesCellules.h"

#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

QString texteDecimal(double valeur)
{
    const QLocale locale;
    // No "-0" for a value that rounds to zero.
    const double arrondi = std::round(valeur * 100) / 100;
    QString t = locale.toString(arrondi == 0 ? 0.0 : valeur, 'f', 2);
    const QString virgule = locale.decimalPoint();
    if (t.contains(virgule)) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(virgule))
            t.chop(virgule.size());
    }
    return t;
}

namespace TextesCellules {

QString textePlage(const QMap<QString, LigneBrute::Valeur> &valeurs, const QString &cle)
{
    const auto nombre = [&valeurs](const QString &colonne) {
        const auto it = valeurs.constFind(colonne);
        if (it == valeurs.cend() || !it->estNombre())
            return 0.0;
        return it->json().toDouble();
    };
    const double min = nombre(cle);
    const double max = nombre(QString(cle).replace(u" minimum"_s, u" maximum"_s));
    if (min == 0 && max == 0)
        return {};
    if (min > 0 && max > 0)
        return texteDecimal(min) % u" > "_s % texteDecimal(max);
    if (min != 0)
        return u"> "_s % texteDecimal(min);
    return u"< "_s % texteDecimal(max);
}

namespace {

// The locale's short date pattern with a two-digit year.
QString motifDate(const QLocale &locale)
{
    QString motif = locale.dateFormat(QLocale::ShortFormat);
    motif.replace(u"yyyy"_s, u"yy"_s);
    if (!motif.contains(u"dd"_s))
        motif.replace(u"d"_s, u"dd"_s);
    if (!motif.contains(u"MM"_s))
        motif.replace(u"M"_s, u"MM"_s);
    return motif;
}

} // namespace

QString texteDate(const std::optional<QDate> &date)
{
    if (!date || !date->isValid())
        return {};
    const QLocale locale;
    return locale.toString(*date, motifDate(locale));
}

QString dateCourte(const QString &texte)
{
    if (texte.size() == 10 && texte.at(2) == u'/')
        return texte.left(6) % texte.right(2);
    return texte;
}

QString texteHorodatage(const std::optional<QDateTime> &moment)
{
    if (!moment || !moment->isValid())
        return {};
    const QLocale locale;
    const QDateTime local = moment->toLocalTime();
    return locale.toString(local.date(), motifDate(locale)) % u' '
        % locale.toString(local.time(), u"HH:mm"_s);
}

} // namespace TextesCellules
