/*
 * Parses a Cookie header into a map of names to values, writes such a map back, and merges reply
 * cookies by parsing, editing the map and writing it again. Values are copied without quoting or
 * escaping, and an absent header counts as empty.
 */
#include "CookieHeader.h"

#include "Normalisation.h"

#include <QStringList>

#include <algorithm>

namespace CookieHeader {

QMap<QString, QString> analyser(const std::optional<QString> &entete)
{
    QMap<QString, QString> cookies;
    if (!entete)
        return cookies;
    const QStringList morceaux = entete->split(u';', Qt::SkipEmptyParts);
    for (const QString &brut : morceaux) {
        const QString morceau = Normalisation::sansBlancs(brut).toString();
        const qsizetype egal = morceau.indexOf(u'=');
        if (egal <= 0)
            continue; // no "=", or an empty name
        // Only the first "=" separates, so "t=a=b" gives "t" the value "a=b".
        cookies.insert(morceau.left(egal), morceau.mid(egal + 1));
    }
    return cookies;
}

QString construire(const QMap<QString, QString> &cookies)
{
    // Code-point order: QString compares UTF-16 units, which puts characters beyond U+FFFF
    // before U+E000..U+FFFF.
    QStringList noms = cookies.keys();
    std::sort(noms.begin(), noms.end(),
              [](const QString &a, const QString &b) { return a.toUcs4() < b.toUcs4(); });
    QStringList paires;
    paires.reserve(noms.size());
    for (const QString &nom : std::as_const(noms))
        paires.append(nom + u'=' + cookies.value(nom));
    return paires.join(QStringLiteral("; "));
}

QString fusionner(const std::optional<QString> &entete, const QList<Cookie> &cookies)
{
    QMap<QString, QString> carte = analyser(entete);
    for (const Cookie &c : cookies) {
        if (c.nom.isEmpty())
            continue; // would write "=value", which no server reads back
        // Order matters: a name removed here comes back if a later cookie sets it. Names that no
        // cookie mentions keep their value.
        if (c.valeur.isEmpty())
            carte.remove(c.nom);
        else
            carte.insert(c.nom, c.valeur);
    }
    return construire(carte);
}

} // namespace CookieHeader
