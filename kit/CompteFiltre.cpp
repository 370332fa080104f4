/*
 * Turns a filter text once into lower-case prefixes or a range, then tests account codes against
 * that form. Blanks alone leave the default form, which accepts every code.
 */
#include "CompteFiltre.h"

#include "Normalisation.h"

CompteFiltre::CompteFiltre(const QString &filtre)
{
    const QString f = Normalisation::sansBlancs(filtre).toString();
    if (f.isEmpty())
        return;
    const qsizetype chevron = f.indexOf(u'>');
    // A ">" makes the whole filter a range, so a "|" beside it is plain text of a bound.
    if (chevron >= 0) {
        forme = Forme::intervalle;
        bas = Normalisation::sansBlancs(QStringView(f).first(chevron)).toString().toLower();
        haut = Normalisation::sansBlancs(QStringView(f).sliced(chevron + 1)).toString().toLower();
        return;
    }
    forme = Forme::prefixes;
    // A filter of "|" alone matches nothing; a part of blanks alone is no prefix either.
    for (const QString &partie : f.split(u'|', Qt::SkipEmptyParts)) {
        const QString prefixe = Normalisation::sansBlancs(partie).toString().toLower();
        if (!prefixe.isEmpty())
            prefixes.append(prefixe);
    }
}

bool CompteFiltre::correspond(const QString &compte) const
{
    if (forme == Forme::tout)
        return true;
    const QString c = compte.toLower();
    // With "401>409", "4091" sorts after "409" yet passes as it starts with it; an empty upper
    // bound sets no limit.
    if (forme == Forme::intervalle)
        return !(c < bas) && (!(c > haut) || c.startsWith(haut));
    for (const QString &prefixe : prefixes) {
        if (c.startsWith(prefixe))
            return true;
    }
    return false;
}
