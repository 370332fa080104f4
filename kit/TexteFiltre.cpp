#include "TexteFiltre.h"

#include "LectureNombre.h"
#include "Normalisation.h"

namespace TexteFiltre {

namespace {
bool blanc(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}
} // namespace

QString rogner(QStringView texte)
{
    qsizetype debut = 0;
    qsizetype fin = texte.size();
    while (debut < fin && blanc(texte[debut]))
        ++debut;
    while (fin > debut && blanc(texte[fin - 1]))
        --fin;
    return texte.sliced(debut, fin - debut).toString();
}

QString sansBlancs(QStringView texte)
{
    return Normalisation::sansBlancs(texte).toString();
}

double nombreOuZero(QStringView texte)
{
    QString t = texte.toString();
    t.replace(u',', u'.');
    return LectureNombre::decimal(t).value_or(0.0);
}

} // namespace TexteFiltre
