#include "commun/TexteEnClair.h"

namespace TexteEnClair {

QString riche(const QString &texte)
{
    if (texte.isEmpty())
        return {};
    // toHtmlEscaped covers < > & and "; pre-wrap keeps runs of blanks and line breaks.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + texte.toHtmlEscaped() +
           QStringLiteral("</p>");
}

} // namespace TexteEnClair
