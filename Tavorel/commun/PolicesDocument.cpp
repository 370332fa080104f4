/*
 * Maps a document's font name to a family, then builds an unhinted QFont from it. police asks
 * famille for the family and reads weight and slant from the name itself; systeme goes through
 * police with an empty name. The bundled faces are registered once per process, before the font
 * database is searched.
 */
#include "commun/PolicesDocument.h"

#include <QDirIterator>
#include <QFontDatabase>

#include <mutex>

using namespace Qt::StringLiterals;

namespace PolicesDocument {

namespace {

QString sansStyle(const QString &nom)
{
    // "Arial-BoldItalicMT" → "Arial", "Times New Roman Bold" stays a family name below.
    const qsizetype tiret = nom.indexOf(u'-');
    // A hyphen at index 0 does not count, so only an empty name gives an empty result.
    return tiret > 0 ? nom.left(tiret) : nom;
}

} // namespace

void installer()
{
    static std::once_flag fait;
    std::call_once(fait, [] {
        for (QDirIterator it(u":/polices"_s, {u"*.ttf"_s}, QDir::Files); it.hasNext();)
            QFontDatabase::addApplicationFont(it.next());
    });
}

QString famille(const QString &nom)
{
    const QString bas = nom.toLower();
    // These prefix tests come before the database lookup, so "Arial" gives Liberation Sans even
    // where Arial is installed.
    if (nom.isEmpty() || nom.startsWith(u'.') || bas.startsWith(u"helvetica")
        || bas.startsWith(u"arial"))
        return u"Liberation Sans"_s;
    if (bas.startsWith(u"times"))
        return u"Liberation Serif"_s;
    if (bas.startsWith(u"courier"))
        return u"Liberation Mono"_s;
    if (bas.startsWith(u"menlo"))
        return u"DejaVu Sans Mono"_s;
    if (bas.startsWith(u"calibri"))
        return u"Carlito"_s;
    if (bas.startsWith(u"cambria"))
        return u"Caladea"_s;
    installer();
    // The full name is tried first, so a family whose own name contains a hyphen is found whole.
    for (const QString &candidat : {nom, sansStyle(nom)})
        if (QFontDatabase::hasFamily(candidat))
            return candidat;
    return u"Liberation Sans"_s;
}

QFont police(const QString &nom, double taille)
{
    installer();
    QFont f(famille(nom));
    // setPointSizeF needs a size above zero, so 0 or less becomes 1 point.
    f.setPointSizeF(taille > 0 ? taille : 1);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    const QString bas = nom.toLower();
    if (bas.contains(u"bold") || bas.contains(u"black") || bas.contains(u"heavy"))
        f.setWeight(QFont::Bold);
    if (bas.contains(u"italic") || bas.contains(u"oblique"))
        f.setItalic(true);
    return f;
}

QFont systeme(double taille, bool gras)
{
    QFont f = police(QString(), taille);
    f.setWeight(gras ? QFont::Bold : QFont::Normal);
    return f;
}

} // namespace PolicesDocument
