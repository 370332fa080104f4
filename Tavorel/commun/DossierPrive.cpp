/*
 * Gives the path of one temporary folder per run, and turns free text into a file name that can be
 * placed in it.
 */
#include "commun/DossierPrive.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace DossierPrive {

QString chemin()
{
    // Built on the first call and destroyed at normal program exit, which removes the folder.
    static QTemporaryDir dossier;
    return dossier.isValid() ? dossier.path() : QString();
}

QString nomPropre(const QString &nom, const QString &extension)
{
    QString n;
    n.reserve(nom.size());
    for (const QChar c : nom)
        if (c != u'/' && c != u'\\' && c.unicode() >= 0x20 && c.unicode() != 0x7f)
            n.append(c);
    n = n.trimmed();
    if (n.isEmpty() || n == u"." || n == u"..")
        n = u"etat"_s;
    const QString fin = u"."_s + extension;
    // The limit counts UTF-8 bytes, not characters: with "pdf", 251 bytes remain for the stem, so
    // 125 "é" at two bytes each.
    while (!n.isEmpty() && (n + fin).toUtf8().size() > 255)
        n.chop(1);
    return n + fin;
}

} // namespace DossierPrive
