/*
 * Checks how blocks are snapped to page margins and to one another, from a single block up to a
 * whole document. The rows of caler_data() feed caler(), which hands one block and its neighbours
 * to CalageBlocs and compares the position that comes back. The two later tests build a ModeleDoc
 * and check what a move does to the other elements, whose indices have to stay stable for the
 * checks to work. The small helpers below build the blocks and supply the height callback used in
 * these calls.
 */
#include "CalageBlocs.h"
#include "EnvironnementEssai.h"

using namespace Qt::StringLiterals;

namespace {

using G = ElementModele::Genre;
using B = ElementModele::Bande;

// The id is set after nouveau(), so the test decides it and rows can tell "b" from "n". Genre and
// band default to a text block in enteteP1, so a row names them just when they matter to its case.
ElementModele bloc(const QString &id, double x, double y, double l, double h, G genre = G::texte,
                   B bande = B::enteteP1)
{
    ElementModele e = ElementModele::nouveau(genre, bande);
    e.id = id;
    e.x = x;
    e.y = y;
    e.l = l;
    e.h = h;
    return e;
}

// Passed as the height callback; it returns the stored h, so the expected positions depend on no
// text measurement.
double hauteur(const ElementModele &e) { return e.h; }

const double G10 = 10.0 / (72.0 / 25.4);

} // namespace

class tst_CalageBlocs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A block alone or beside one neighbour (id "n"), snapped on an A4 portrait page with
    // 10 mm margins.
    void caler_data()
    {
        QTest::addColumn<ElementModele>("b");
        QTest::addColumn<QList<ElementModele>>("voisins");
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        // The mode travels through the table as an int and is cast back to Mode in caler().
        const int depot = int(CalageBlocs::Mode::depot);
        const int range = int(CalageBlocs::Mode::rangement);
        // The right margin stands at 210 - 10 = 200. This block ends at 198.8, 1.2 mm short, and
        // is moved to 140; the next one ends at 198.4, 1.6 mm short, and stays. The reach in depot
        // mode therefore lies between the two.
        QTest::newRow("droite à 1,2 mm") << bloc(u"b"_s, 138.8, 20, 60, 10) << QList<ElementModele>()
                                         << depot << 140.0 << 20.0;
        QTest::newRow("droite à 1,6 mm") << bloc(u"b"_s, 138.4, 20, 60, 10) << QList<ElementModele>()
                                         << depot << 138.4 << 20.0;
        // The block ends at 203, 3 mm past the margin, farther than the gap left alone above, yet
        // rangement brings it back inside.
        QTest::newRow("rangement : déborde à droite")
            << bloc(u"b"_s, 143, 20, 60, 10) << QList<ElementModele>() << range << 140.0 << 20.0;
        QTest::newRow("rangement : à gauche de la marge")
            << bloc(u"b"_s, 4, 20, 60, 10) << QList<ElementModele>() << range << 10.0 << 20.0;
        // The neighbour ends at 30 + 50 = 80, so the gap of 4 mm is tightened to G10 and x becomes
        // about 83.53. A gap of 6 mm, in the next row, is too far from G10 to be touched.
        QTest::newRow("écart de 4 mm devient 10 pt")
            << bloc(u"b"_s, 84, 20, 40, 10) << QList<ElementModele>{bloc(u"n"_s, 30, 20, 50, 10)}
            << depot << 80 + G10 << 20.0;
        QTest::newRow("écart de 6 mm reste")
            << bloc(u"b"_s, 86, 20, 40, 10) << QList<ElementModele>{bloc(u"n"_s, 30, 20, 50, 10)}
            << depot << 86.0 << 20.0;
        // An overlap of 2 mm is opened up to a full G10 gap, while the 6 mm overlap below is left
        // as it is.
        QTest::newRow("rangement : chevauche de 2 mm")
            << bloc(u"b"_s, 78, 20, 40, 10) << QList<ElementModele>{bloc(u"n"_s, 30, 20, 50, 10)}
            << range << 80 + G10 << 20.0;
        QTest::newRow("rangement : chevauche de 6 mm")
            << bloc(u"b"_s, 74, 20, 40, 10) << QList<ElementModele>{bloc(u"n"_s, 30, 20, 50, 10)}
            << range << 74.0 << 20.0;
        // Of two blocks whose tops are 1 mm apart, the lower one moves up to 20. The next row
        // swaps the roles and shows that the upper one keeps its place.
        QTest::newRow("rangement : le plus bas monte")
            << bloc(u"b"_s, 100, 21, 40, 10) << QList<ElementModele>{bloc(u"n"_s, 30, 20, 50, 10)}
            << range << 100.0 << 20.0;
        QTest::newRow("rangement : le plus haut ne descend pas")
            << bloc(u"b"_s, 100, 20, 40, 10) << QList<ElementModele>{bloc(u"n"_s, 30, 21, 50, 10)}
            << range << 100.0 << 20.0;
        // Both edges lie 2 mm inside the frame, close enough to invite a snap, but a block
        // contained in a frame is not pushed away from it.
        QTest::newRow("dans un cadre : ne bouge pas")
            << bloc(u"b"_s, 12, 22, 20, 5)
            << QList<ElementModele>{bloc(u"n"_s, 10, 20, 100, 30, G::cadre)} << depot << 12.0
            << 22.0;
        // The right edge is at 199, within reach of the margin, but moving would open a 1 mm gap
        // with the neighbour ending at 139.
        QTest::newRow("collé sur le voisin : pas de marge")
            << bloc(u"b"_s, 139, 20, 60, 10) << QList<ElementModele>{bloc(u"n"_s, 100, 20, 39, 10)}
            << depot << 139.0 << 20.0;
        QTest::newRow("tableau des lignes immobile")
            << bloc(u"b"_s, 11, 3, 190, 40, G::lignes) << QList<ElementModele>() << depot << 11.0
            << 3.0;
        // A 10 pt gap above the neighbour would need y = 13.5 - 3.528 - 10, about -0.03, so the
        // result is held at 0.
        QTest::newRow("y jamais négatif")
            << bloc(u"b"_s, 50, 0.02, 40, 10)
            << QList<ElementModele>{bloc(u"n"_s, 50, 13.5, 40, 10)} << depot << 50.0 << 0.0;
    }
    void caler()
    {
        QFETCH(ElementModele, b);
        QFETCH(QList<ElementModele>, voisins);
        QFETCH(int, mode);
        QFETCH(double, x);
        QFETCH(double, y);
        QList<ElementModele> tous = voisins;
        // The block is part of its own list, so caler() must not treat it as its own neighbour.
        tous.prepend(b);
        const ElementModele r = CalageBlocs::caler(b, tous, CalageBlocs::Mode(mode), hauteur,
                                                   210, 10);
        // Positions are expected to the hundredth of a millimetre: 80 + G10 is compared as 83.53.
        QCOMPARE(r.x, std::round(x * 100) / 100);
        QCOMPARE(r.y, std::round(y * 100) / 100);
        // With x and y put back, equality shows that snapping changed nothing else that the
        // comparison looks at.
        ElementModele reste = r;
        reste.x = b.x;
        reste.y = b.y;
        QCOMPARE(reste, b);
    }

    void cadreEmporteSonContenu()
    {
        ModeleDoc m = ModeleDoc::nouveau(u"Devis"_s);
        // The frame moves from 11 to 10 and "dedans" follows by the same -1, from 20 to 19.
        // "autreBande" has the same coordinates but sits in piedPage, so it must stay at 20.
        m.elements = {bloc(u"cadre"_s, 11, 20, 80, 30, G::cadre), bloc(u"dedans"_s, 20, 25, 20, 5),
                      bloc(u"autreBande"_s, 20, 25, 20, 5, G::texte, B::piedPage)};
        CalageBlocs::calerBloc(m, 0, CalageBlocs::Mode::depot, hauteur);
        QCOMPARE(m.elements[0].x, 10.0);
        QCOMPARE(m.elements[1].x, 19.0);
        QCOMPARE(m.elements[2].x, 20.0);
    }

    void toutRanger()
    {
        ModeleDoc m = ModeleDoc::nouveau(u"Devis"_s);
        // "a" is pulled from 4 to the margin at 10, and "b" rises from 21.004 to the top of "a" at
        // 20. The lines table is outside the margins and still has to come back identical.
        m.elements = {bloc(u"b"_s, 100, 21.004, 40, 10), bloc(u"a"_s, 4, 20, 50, 10),
                      bloc(u"l"_s, 0, 0, 190, 40, G::lignes, B::corps)};
        const ModeleDoc r = CalageBlocs::calerTout(m, hauteur);
        QCOMPARE(r.elements[1].x, 10.0);
        QCOMPARE(r.elements[0].x, 100.0);
        QCOMPARE(r.elements[0].y, 20.0);
        QCOMPARE(r.elements[2], m.elements[2]);
    }
};

Q_DECLARE_METATYPE(ElementModele)
TAVOREL_ESSAI_MAIN(tst_CalageBlocs)
#include "tst_CalageBlocs.moc"
