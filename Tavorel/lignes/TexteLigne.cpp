#include "lignes/TexteLigne.h"

#include "impression/FormatHTML.h"

namespace TexteLigne {

QString depuisServeur(const QString &texte)
{
    QString r = texte;
    r.replace(u'\r', u'\n');
    return r;
}

QString versServeur(const QString &texte)
{
    QString r = FormatHTML::aplatirListes(texte);
    r.replace(u'\n', u'\r');
    return r;
}

QString brut(const QString &texte)
{
    QString r = FormatHTML::texteBrut(texte);
    // A break inside a rich paragraph is a line break to the reader too.
    r.replace(QChar(0x2028), u'\n');
    return r;
}

QString titre(const QString &texte)
{
    QString r = brut(texte);
    r.replace(u'\n', u' ');
    return r.left(70);
}

} // namespace TexteLigne
