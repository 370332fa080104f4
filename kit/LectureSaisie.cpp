/*
 * The three readers trim the field, answer 0 when nothing is left and hand the rest to a parser,
 * whose absent result reaches the caller unchanged; decimalPoint goes the other way, from number
 * to text.
 */
#include "LectureSaisie.h"

#include "LectureNombre.h"

#include <charconv>

namespace LectureSaisie {

std::optional<double> montant(const FormatMonnaie &format, const QString &texte)
{
    const QString t = texte.trimmed();
    if (t.isEmpty())
        return 0.0;
    return format.montant(t);
}

std::optional<double> montantExact(const FormatMonnaie &format, const QString &texte)
{
    const QString t = texte.trimmed();
    if (t.isEmpty())
        return 0.0;
    return format.montantExact(t);
}

std::optional<qint64> entier(const QString &texte)
{
    const QString t = texte.trimmed();
    if (t.isEmpty())
        return 0;
    return LectureNombre::entier(t);
}

QString decimalPoint(double valeur)
{
    // Fixed: the shortest form alone writes 100000 as "1e+05".
    char tampon[400];
    const auto [fin, erreur] = std::to_chars(tampon, tampon + sizeof tampon, valeur, std::chars_format::fixed);
    if (erreur != std::errc())
        return QStringLiteral("0.0");
    QString s = QString::fromLatin1(tampon, fin - tampon);
    // The tests for 'n' and 'i' leave "nan" and "inf" without a suffix, while 100000 becomes
    // "100000.0".
    if (!s.contains(u'.') && !s.contains(u'e') && !s.contains(u'n') && !s.contains(u'i'))
        s += QStringLiteral(".0");
    return s;
}

} // namespace LectureSaisie
