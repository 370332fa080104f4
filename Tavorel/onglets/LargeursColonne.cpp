/*
 * Derives a column's limits from its kind, title and fixed width, then clamps a requested width to
 * them.
 */
#include "onglets/LargeursColonne.h"

#include "Normalisation.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using Genre = ColonneSpec::Genre;

namespace {

// A date and its header ("Échéance") measured in the list's own faces: the 70 points of the
// layout elide both with this platform's fonts.
double mesuree(const ColonneSpec &c, double largeur)
{
    // Only dates without an imposed width are widened; one set through `fixe` is kept as given.
    return c.genre == Genre::date && !c.fixe ? std::max(largeur, c.mesurerColonne()) : largeur;
}

} // namespace

double LargeursColonne::minimale(const ColonneSpec &c)
{
    // Tested before the kind, so a numeric quantity column gets 45 instead of its measured width.
    if (c.cle.startsWith(u"Quantité"_s) && c.genre != Genre::plage)
        return 45;
    switch (c.genre) {
    case Genre::date:
        return mesuree(c, 70);
    case Genre::montant:
        return 105;
    case Genre::booleen:
        return 34;
    case Genre::numero:
        return 60;
    case Genre::entier:
    case Genre::heure:
    case Genre::horodatage:
    case Genre::taux:
    case Genre::nombre:
        return c.mesurerColonne();
    default:
        break;
    }
    if (c.titre == u"Client"_s)
        return 220;
    if (Normalisation::cle(c.titre) == u"reference client"_s)
        return 160;
    return 40;
}

LargeursColonne LargeursColonne::de(const ColonneSpec &c)
{
    LargeursColonne l;
    l.minimum = c.fixe.value_or(minimale(c));
    std::optional<double> fixe = c.largeurFixe();
    if (fixe)
        fixe = mesuree(c, *fixe);
    // A text column with a floor of 40 and a preferred width of 30 gets an ideal of 40.
    l.ideal = std::max(l.minimum, fixe.value_or(c.largeur));
    l.maximum = fixe;
    return l;
}

double LargeursColonne::borner(double largeur) const
{
    double r = std::max(largeur, minimum);
    // The floor wins over a lower ceiling: with a minimum of 105 and a maximum of 90, a request
    // for 200 gives 105.
    if (maximum)
        r = std::min(r, std::max(*maximum, minimum));
    return r;
}
