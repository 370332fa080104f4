/*
 * Doubles each "&" in a copy, since QString::replace edits in place.
 */
#include "commun/TexteMenu.h"

QString texteMenu(const QString &texte)
{
    return QString(texte).replace(u'&', QStringLiteral("&&"));
}
