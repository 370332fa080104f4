#include "TextesCellules.h"

#include "DateFrancaise.h"
#include "FormatMonnaie.h"

using namespace Qt::StringLiterals;

QString texteDecimal(double valeur, bool videSiZero)
{
    // The zero test and the digits read the same rounded value: 0.004 is "0", -0.005 "-0,01".
    const FormatMonnaie &format = FormatMonnaie::parDefaut();
    QString t = format.nombre(valeur, videSiZero);
    const QString virgule = format.locale.decimalPoint();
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
    // Rounded as they are written, so that the bounds tested are the bounds shown.
    const double min = FormatMonnaie::arrondi(nombre(cle));
    const double max =
        FormatMonnaie::arrondi(nombre(QString(cle).replace(u" minimum"_s, u" maximum"_s)));
    if (min == 0 && max == 0)
        return {};
    if (min > 0 && max > 0)
        return texteDecimal(min) % u" > "_s % texteDecimal(max);
    if (min != 0)
        return u"> "_s % texteDecimal(min);
    return u"< "_s % texteDecimal(max);
}

QString texteDate(const std::optional<QDate> &date)
{
    return date ? DateFrancaise::courte(*date) : QString();
}

QString dateCourte(const QString &texte)
{
    if (texte.size() == 10 && texte.at(2) == u'/')
        return texte.left(6) % texte.right(2);
    return texte;
}

QString texteHorodatage(const std::optional<QDateTime> &moment)
{
    return moment ? DateFrancaise::horodatage(*moment) : QString();
}

} // namespace TextesCellules
