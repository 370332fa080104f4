#include "commun/TexteEnClair.h"

#include <QLabel>

namespace TexteEnClair {

QString riche(const QString &texte)
{
    if (texte.isEmpty())
        return {};
    // toHtmlEscaped covers < > & and "; pre-wrap keeps runs of blanks and line breaks.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + texte.toHtmlEscaped() +
           QStringLiteral("</p>");
}

QLabel *etiquette(const QString &texte, QWidget *parent)
{
    auto *l = new QLabel(texte, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace TexteEnClair
