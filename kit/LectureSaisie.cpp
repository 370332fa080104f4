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

std::optional<qint64> entier(const QString &texte)
{
    const QString t = texte.trimmed();
    if (t.isEmpty())
        return 0;
    return LectureNombre::entier(t);
}

QString decimalPoint(double valeur)
{
    char tampon[40];
    const auto [fin, erreur] = std::to_chars(tampon, tampon + sizeof tampon, valeur);
    if (erreur != std::errc())
        return QStringLiteral("0.0");
    QString s = QString::fromLatin1(tampon, fin - tampon);
    if (!s.contains(u'.') && !s.contains(u'e') && !s.contains(u'n') && !s.contains(u'i'))
        s += QStringLiteral(".0");
    return s;
}

} // namespace LectureSaisie
