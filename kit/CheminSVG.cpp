/*
 * Splits path data into letters and numbers and feeds them to Lecture, a small state machine.
 * Numbers pile up until the next letter, or the end of the text, makes appliquer turn them into
 * elements under the command in force. The current point carries over from one command to the
 * next, since relative coordinates, H and V build on it.
 */
#include "CheminSVG.h"

#include <QRegularExpression>

namespace CheminSVG {

namespace {

struct Lecture
{
    QChar commande = u'M';
    QList<double> nombres;
    QPointF courant;
    // Start of the current subpath, set by moves only; a close brings courant back to it.
    QPointF debut;
    QList<Element> elements;

    void deplacer(QPointF p)
    {
        elements.append({Type::deplacement, p, {}, {}});
        courant = debut = p;
    }
    void tracer(QPointF p)
    {
        elements.append({Type::ligne, p, {}, {}});
        courant = p;
    }

    // Applies the current command to the pending numbers, then empties them.
    void appliquer()
    {
        const bool relatif = commande.isLower();
        // Reads courant at each call, so relative pairs chain: from the origin, "l 1 0 1 0"
        // reaches (1, 0), then (2, 0).
        const auto decalage = [&] { return relatif ? courant : QPointF(); };
        const qsizetype n = nombres.size();
        switch (commande.toUpper().unicode()) {
        case u'M':
            if (n >= 2) {
                deplacer(QPointF(nombres[0], nombres[1]) + decalage());
                for (qsizetype i = 2; i + 1 < n; i += 2)
                    tracer(QPointF(nombres[i], nombres[i + 1]) + decalage());
            }
            break;
        case u'L':
            for (qsizetype i = 0; i + 1 < n; i += 2)
                tracer(QPointF(nombres[i], nombres[i + 1]) + decalage());
            break;
        case u'H':
            for (double x : nombres)
                tracer(QPointF(x + (relatif ? courant.x() : 0), courant.y()));
            break;
        case u'V':
            for (double y : nombres)
                tracer(QPointF(courant.x(), y + (relatif ? courant.y() : 0)));
            break;
        case u'C':
            for (qsizetype i = 0; i + 5 < n; i += 6) {
                // One offset serves all three points, because a relative curve's control points
                // count from its start; courant moves only once the curve is complete.
                const QPointF o = decalage();
                const Element e{Type::courbe, QPointF(nombres[i + 4], nombres[i + 5]) + o,
                                QPointF(nombres[i], nombres[i + 1]) + o,
                                QPointF(nombres[i + 2], nombres[i + 3]) + o};
                elements.append(e);
                courant = e.point;
            }
            break;
        // The numbers of a command not handled here are still cleared below, so they cannot leak
        // into the next one.
        default:
            break;
        }
        nombres.clear();
        // Pairs after a move's first one are lines, also in the next group of numbers.
        if (commande == u'M')
            commande = u'L';
        else if (commande == u'm')
            commande = u'l';
    }
};

} // namespace

QList<Element> lire(QStringView donnees)
{
    // A number ends where another can begin, as compact paths require: "10-5" gives 10 and -5,
    // "1.5.5" gives 1.5 and .5.
    static const QRegularExpression jetons(
        QStringLiteral(R"([A-Za-z]|[-+]?(?:\d*\.\d+|\d+\.?)(?:[eE][-+]?\d+)?)"));
    Lecture l;
    for (auto it = jetons.globalMatch(donnees); it.hasNext();) {
        const QStringView jeton = it.next().capturedView();
        const QChar c = jeton.front();
        if (jeton.size() == 1 && c.isLetter()) {
            // The pending numbers belong to the previous letter, so they are applied before
            // commande changes.
            l.appliquer();
            if (c == u'Z' || c == u'z') {
                l.elements.append({Type::fermeture, {}, {}, {}});
                l.courant = l.debut;
            } else {
                l.commande = c;
            }
            continue;
        }
        bool ok = false;
        // toDouble reads the C locale's point whatever the user's locale.
        const double v = jeton.toDouble(&ok);
        if (ok)
            l.nombres.append(v);
    }
    // No letter follows the last group, so it is applied here.
    l.appliquer();
    return l.elements;
}

} // namespace CheminSVG
