/*
 * Snaps blocks of a page model to the margins and to their neighbours in the same band. caler()
 * computes one block's new position without changing the model: first against the margins, then
 * against blocks beside it, then against blocks above and below, each step starting from the
 * position the previous one left. calerBloc() stores that position and moves the block's contents
 * along. calerTout() runs calerBloc() over the whole model in rangement mode, which pulls from
 * further away than the other mode.
 */
#include "CalageBlocs.h"

#include <algorithm>
#include <cmath>

namespace CalageBlocs {

namespace {

// Tolerance for containment. Below egalite two edges already count as aligned, and contact is the
// distance at which blocks count as touching.
constexpr double contenance = 0.1;
constexpr double egalite = 0.001;
constexpr double contact = 0.3;
constexpr double depot = 1.5;
// Ten points in millimetres, about 3.53: the gap set between neighbouring blocks.
constexpr double ecart = 10.0 / (72.0 / 25.4);

// a inside b (with tolerance), a's rectangle at (x, y).
bool dedans(double x, double y, double l, double h, const ElementModele &b)
{
    return b.x <= x + contenance && b.y <= y + contenance && b.x + b.l >= x + l - contenance
           && b.y + b.h >= y + h - contenance;
}

// Containment both ways means that each edge differs by at most 0.1.
bool memeRectangle(const ElementModele &a, const ElementModele &b)
{
    return dedans(a.x, a.y, a.l, a.h, b) && dedans(b.x, b.y, b.l, b.h, a);
}

// o lies inside the rectangle (x, y, l, h).
bool contient(double x, double y, double l, double h, const ElementModele &o)
{
    return o.x >= x - contenance && o.y >= y - contenance && o.x + o.l <= x + l + contenance
           && o.y + o.h <= y + h + contenance;
}

double arrondi(double v) { return std::round(v * 100) / 100; }

} // namespace

ElementModele caler(const ElementModele &b, const QList<ElementModele> &blocs, Mode mode,
                    const Hauteur &hauteur, double largeurPage, double marge)
{
    using G = ElementModele::Genre;
    if (b.genre == G::lignes)
        return b;
    const bool range = mode == Mode::rangement;
    QList<const ElementModele *> voisins;
    for (const ElementModele &e : blocs)
        if (e.id != b.id && e.bande == b.bande && e.genre != G::lignes)
            voisins.append(&e);
    // A block inside a larger one keeps its place, as it moves with its container in calerBloc().
    // Two equal rectangles contain each other, so they are not taken as container and content.
    for (const ElementModele *n : voisins)
        if (dedans(b.x, b.y, b.l, b.h, *n) && !memeRectangle(b, *n))
            return b;

    double X = b.x;
    double Y = b.y;
    const double l = b.l;
    const double h = b.h;
    const double R = largeurPage - marge;
    const double t = range ? contact : depot;
    // Overlap and stacking use the height given by the callback, which may differ from b.h; the
    // containment tests keep the stored height.
    const double hb = hauteur(b);
    QList<const ElementModele *> chevauchants;
    for (const ElementModele *n : voisins)
        if (n->y + hauteur(*n) > b.y && b.y + hb > n->y)
            chevauchants.append(n);

    bool touche = false;
    for (const ElementModele *n : chevauchants)
        touche = touche || std::abs(b.x - (n->x + n->l)) <= contact
                 || std::abs(n->x - (b.x + l)) <= contact;
    // A block already touching a neighbour sideways is not drawn to the margins, which would tear
    // the pair apart. Otherwise the right margin goes first: with R = 200, l = 50 and X = 147, the
    // right edge is 3 short, so rangement moves X to 150, while the other mode, limited to 1.5,
    // leaves it.
    if (!touche) {
        const double s = range ? 5 : depot;
        if (std::abs(R - (X + l)) < s)
            X = R - l;
        else if (range && X + l > R)
            X = R - l;
        else if (std::abs(X - marge) < s)
            X = marge;
        else if (range)
            X = std::max(marge, X);
    }

    for (const ElementModele *o : chevauchants) {
        if (contient(X, Y, l, h, *o))
            continue;
        // Horizontal gaps to o, on its right and on its left; negative means overlap. The first
        // matching case wins, so near-contact closes before the standard gap is tried. If o ends
        // at 60 and X is 65, the gap of 5 becomes 3.53 and X 63.53 in both modes; a gap of 7 is
        // corrected in rangement only.
        const double dR = X - (o->x + o->l);
        const double dL = o->x - (X + l);
        if (egalite < std::abs(dR) && std::abs(dR) < t)
            X = o->x + o->l;
        else if (egalite < std::abs(dL) && std::abs(dL) < t)
            X = o->x - l;
        else if (!range && 0.01 < std::abs(dR - ecart) && std::abs(dR - ecart) < depot)
            X = o->x + o->l + ecart;
        else if (!range && 0.01 < std::abs(dL - ecart) && std::abs(dL - ecart) < depot)
            X = o->x - ecart - l;
        else if (range && std::abs(dR) > contact && -5 < dR && dR < ecart + 5)
            X = o->x + o->l + ecart;
        else if (range && std::abs(dL) > contact && -5 < dL && dL < ecart + 5)
            X = o->x - ecart - l;

        const double ho = hauteur(*o);
        const double basB = Y + hb;
        const double basO = o->y + ho;
        if (!range) {
            if (std::abs(Y - o->y) < depot)
                Y = o->y;
            else if (egalite < std::abs(basB - basO) && std::abs(basB - basO) < depot)
                Y = basO - hb;
        } else {
            // Only the lower of two nearly level blocks moves, up to the higher one: Y = 20 stays
            // beside a top at 21.5 but becomes 18.5 beside one at 18.5.
            if (std::abs(Y - o->y) < 2)
                Y = std::min(Y, o->y);
            else if (egalite < std::abs(basB - basO) && std::abs(basB - basO) < contact)
                Y = basO - hb;
        }
    }

    for (const ElementModele *n : voisins) {
        if (!(n->x + n->l > X && X + l > n->x))
            continue;
        if (contient(X, Y, l, h, *n))
            continue;
        const double hn = hauteur(*n);
        // Gaps below and above n. Rangement sets the standard gap only under a higher block: if n
        // ends at 30 and Y is 36, Y becomes 33.53. The branches that set a gap skip the edge
        // alignment below, which is for stacked blocks that touch.
        const double dT = Y - (n->y + hn);
        const double dB = n->y - (Y + hb);
        if (egalite < std::abs(dT) && std::abs(dT) < t)
            Y = n->y + hn;
        else if (egalite < std::abs(dB) && std::abs(dB) < t)
            Y = n->y - hb;
        else if (!range && 0.01 < std::abs(dT - ecart) && std::abs(dT - ecart) < depot) {
            Y = n->y + hn + ecart;
            continue;
        } else if (!range && 0.01 < std::abs(dB - ecart) && std::abs(dB - ecart) < depot) {
            Y = n->y - ecart - hb;
            continue;
        } else if (range && std::abs(dT) > contact && -5 < dT && dT < ecart + 5) {
            Y = n->y + hn + ecart;
            continue;
        }
        if (std::abs(Y - (n->y + hn)) < egalite || std::abs(n->y - (Y + hb)) < egalite) {
            if (egalite < std::abs(X - n->x) && std::abs(X - n->x) < t)
                X = n->x;
            else if (egalite < std::abs((X + l) - (n->x + n->l))
                     && std::abs((X + l) - (n->x + n->l)) < t)
                X = n->x + n->l - l;
        }
    }

    ElementModele r = b;
    r.x = arrondi(X);
    // Y cannot go above 0; both coordinates are rounded to hundredths.
    r.y = std::max(0.0, arrondi(Y));
    return r;
}

void calerBloc(ModeleDoc &modele, qsizetype index, Mode mode, const Hauteur &hauteur)
{
    if (index < 0 || index >= modele.elements.size())
        return;
    // A copy, because the element is overwritten below while its old position is still needed for
    // the shift.
    const ElementModele avant = modele.elements[index];
    // Contents are collected before the move, against the old rectangle; afterwards they might no
    // longer lie inside it.
    QList<qsizetype> contenus;
    for (qsizetype i = 0; i < modele.elements.size(); ++i) {
        const ElementModele &e = modele.elements[i];
        if (i != index && e.bande == avant.bande && dedans(e.x, e.y, e.l, e.h, avant)
            && !memeRectangle(e, avant))
            contenus.append(i);
    }
    const ElementModele apres =
        caler(avant, modele.elements, mode, hauteur, modele.largeurPage(), modele.marge);
    modele.elements[index] = apres;
    for (const qsizetype i : contenus) {
        modele.elements[i].x += apres.x - avant.x;
        modele.elements[i].y += apres.y - avant.y;
    }
}

// The order, top to bottom then left to right, is fixed by id before anything moves, so a shifted
// block is neither skipped nor handled twice. Upper blocks settle first, and lower ones then take
// their gap from the final positions above them.
ModeleDoc calerTout(ModeleDoc modele, const Hauteur &hauteur)
{
    QList<QString> ordre;
    QList<ElementModele> tries = modele.elements;
    std::stable_sort(tries.begin(), tries.end(), [](const ElementModele &a, const ElementModele &b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    for (const ElementModele &e : tries)
        ordre.append(e.id);
    for (const QString &id : ordre)
        for (qsizetype i = 0; i < modele.elements.size(); ++i)
            if (modele.elements[i].id == id) {
                calerBloc(modele, i, Mode::rangement, hauteur);
                break;
            }
    return modele;
}

} // namespace CalageBlocs
