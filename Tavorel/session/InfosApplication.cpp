/*
 * Keeps the version texts in one function-local object that the getters read and the test
 * functions overwrite, so a value set by a test also reaches numeroBuild() and
 * Nouveaute::buildActuel().
 */
#include "session/InfosApplication.h"

#include "LectureNombre.h"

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

} // namespace InfosApplication

qint64 numeroBuild()
{
    const auto texte = InfosApplication::build();
    if (!texte)
        return 0;
    const auto n = LectureNombre::entier(*texte);
    // 1000726 % 100 is 26, the number titreVersion() puts after the dash in "1.0.7-26".
    return n ? *n % 100 : 0;
}
