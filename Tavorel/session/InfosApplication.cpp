#include "session/InfosApplication.h"

#include <limits>

namespace {

struct Infos
{
    std::optional<QString> versionCourte = QStringLiteral("1.0.7");
    std::optional<QString> build = QStringLiteral("1000726");
};

Infos &infos()
{
    static Infos i;
    return i;
}

} // namespace

namespace InfosApplication {

std::optional<QString> versionCourte()
{
    return infos().versionCourte;
}

std::optional<QString> build()
{
    return infos().build;
}

void definirPourEssai(std::optional<QString> versionCourte, std::optional<QString> build)
{
    infos().versionCourte = std::move(versionCourte);
    infos().build = std::move(build);
}

void restaurerPourEssai()
{
    infos() = Infos{};
}

std::optional<qint64> entierDecimal(const QString &texte)
{
    qsizetype debut = 0;
    if (texte.startsWith(QLatin1Char('+')) || texte.startsWith(QLatin1Char('-')))
        debut = 1;
    if (texte.size() <= debut)
        return std::nullopt;
    for (qsizetype i = debut; i < texte.size(); ++i) {
        if (texte.at(i) < QLatin1Char('0') || texte.at(i) > QLatin1Char('9'))
            return std::nullopt;
    }
    // toLongLong refuses a leading "+" in some versions: read the digits and sign apart.
    bool ok = false;
    const QString chiffres = texte.mid(debut);
    const qulonglong absolu = chiffres.toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    const bool negatif = texte.startsWith(QLatin1Char('-'));
    constexpr qulonglong max = static_cast<qulonglong>(std::numeric_limits<qint64>::max());
    if (!negatif && absolu > max)
        return std::nullopt;
    if (negatif && absolu > max + 1)
        return std::nullopt;
    if (negatif)
        return absolu == max + 1 ? std::numeric_limits<qint64>::min()
                                 : -static_cast<qint64>(absolu);
    return static_cast<qint64>(absolu);
}

} // namespace InfosApplication

qint64 numeroBuild()
{
    const auto texte = InfosApplication::build();
    if (!texte)
        return 0;
    const auto n = InfosApplication::entierDecimal(*texte);
    return n ? *n % 100 : 0;
}
