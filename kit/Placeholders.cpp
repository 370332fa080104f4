/*
 * Finds the fields written between « and » in a text, even when HTML tags fall inside the name.
 * trouver() hands each inner text to nomDeChamp(), which separates the readable name from the
 * tags.
 */
#include "Placeholders.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace Placeholders {

std::pair<QString, QString> nomDeChamp(const QString &brut)
{
    if (!brut.contains(u'<') && !brut.contains(u'&'))
        return {brut, QString()};
    static const QRegularExpression balise(u"<[^>]+>"_s);
    QString nom;
    QString balises;
    qsizetype position = 0;
    for (auto it = balise.globalMatch(brut); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        nom += QStringView(brut).mid(position, m.capturedStart() - position);
        balises += m.captured();
        position = m.capturedEnd();
    }
    nom += QStringView(brut).mid(position);
    // Entities are decoded after the tags are cut, so an escaped "&lt;" is not taken for one.
    // "&amp;" comes last: "&amp;lt;" must give "&lt;", not "<".
    nom.replace(u"&gt;"_s, u">"_s);
    nom.replace(u"&lt;"_s, u"<"_s);
    nom.replace(u"&nbsp;"_s, u" "_s);
    nom.replace(u"&amp;"_s, u"&"_s);
    return {nom, balises};
}

QList<Occurrence> trouver(const QString &texte)
{
    static const QRegularExpression motif(u"«([^»]+)»"_s);
    QList<Occurrence> r;
    if (!texte.contains(u'«'))
        return r;
    for (auto it = motif.globalMatch(texte); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        auto [nom, balises] = nomDeChamp(m.captured(1));
        // Positions count in the original text, guillemets included: "«<b>Nom</b>»" gives 0 to 12,
        // "Nom" and "<b></b>".
        r.append({m.capturedStart(), m.capturedEnd(), std::move(nom), std::move(balises)});
    }
    return r;
}

} // namespace Placeholders
