/*
 * Checks how a scrolling form area and its window share the available width. The growth arithmetic
 * is tested first on plain rectangles through DefilementFiche::agrandi, with no window needed; the
 * other tests then show real windows holding a DefilementHorizontal. That area is given its clock
 * as a callable returning a fixed duration, so the time limit on growing is tested without waiting
 * for it.
 */
#include "EnvironnementEssai.h"

#include "gestion/DefilementHorizontal.h"

#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace std::chrono_literals;

class tst_DefilementHorizontal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The widening arithmetic, y growing downwards; the visible area is 0,25 – 1000×775.
    void agrandi_data()
    {
        QTest::addColumn<QRect>("cadre");
        QTest::addColumn<double>("largeur");
        QTest::addColumn<double>("hauteur");
        QTest::addColumn<QRect>("attendu");

        // 100 + 600 + 200 = 900 stays within the right edge at 1000, so nothing has to move.
        QTest::newRow("à droite, le bord gauche reste")
            << QRect(100, 100, 600, 400) << 200.0 << 0.0 << QRect(100, 100, 800, 400);
        // The new width is 250 + 200 = 450. From x = 700 it would end at 1150, so the left edge
        // moves back to 1000 - 450 = 550.
        QTest::newRow("près du bord droit: recule à gauche")
            << QRect(700, 100, 250, 300) << 200.0 << 0.0 << QRect(550, 100, 450, 300);
        // 900 + 400 = 1300 is first cut to the 1000 available, which leaves 0 as the one possible
        // left edge.
        QTest::newRow("jamais plus large que la zone")
            << QRect(50, 100, 900, 300) << 400.0 << 0.0 << QRect(0, 100, 1000, 300);
        QTest::newRow("moins d'un point: rien")
            << QRect(100, 100, 600, 400) << 0.9 << 0.5 << QRect(100, 100, 600, 400);
        // The threshold is strict: a lack of exactly 1.0 changes nothing, while the 1.2 of the
        // next row does.
        QTest::newRow("exactement un point: rien")
            << QRect(100, 100, 600, 400) << 1.0 << 1.0 << QRect(100, 100, 600, 400);
        QTest::newRow("1,2 arrondi à 2")
            << QRect(100, 100, 600, 400) << 1.2 << 0.0 << QRect(100, 100, 602, 400);
        QTest::newRow("négatif compté 0")
            << QRect(100, 100, 600, 400) << -50.0 << 10.0 << QRect(100, 100, 600, 410);
        // The visible area ends at y = 25 + 775 = 800. A height of 400 from y = 500 would end at
        // 900, so the top rises to 400.
        QTest::newRow("vers le bas, remonté au bord bas")
            << QRect(100, 500, 600, 200) << 0.0 << 200.0 << QRect(100, 400, 600, 400);
        QTest::newRow("haut sous la barre: ramené en haut de la zone")
            << QRect(100, 10, 600, 300) << 0.0 << 50.0 << QRect(100, 25, 600, 350);
        // A frame that starts out too large is also cut down: the height goes from 900 to 775
        // although no extra height is asked for.
        QTest::newRow("plus grande que la zone: ramenée à la zone")
            << QRect(-20, 0, 1100, 900) << 5.0 << 0.0 << QRect(0, 25, 1000, 775);
        QTest::newRow("déjà en place") << QRect(0, 25, 1000, 775) << 30.0 << 30.0
                                       << QRect(0, 25, 1000, 775);
    }

    void agrandi()
    {
        QFETCH(QRect, cadre);
        QFETCH(double, largeur);
        QFETCH(double, hauteur);
        QFETCH(QRect, attendu);
        const QRect visible(0, 25, 1000, 775);
        QCOMPARE(DefilementFiche::agrandi(cadre, visible, largeur, hauteur), attendu);
    }

    // A form narrower than the window fills it, no scrolling; at least 780 wide.
    void formulaireEtroit()
    {
        QWidget fenetre;
        auto *l = new QVBoxLayout(&fenetre);
        l->setContentsMargins(0, 0, 0, 0);
        auto *formulaire = new QWidget;
        // The form needs 560 and the clock stays at 0 ms, when growing is still allowed, so the
        // width of 900 is kept because nothing is missing.
        auto *zone = new DefilementHorizontal(formulaire, 560, &fenetre, [] { return 0ms; });
        l->addWidget(zone);
        fenetre.resize(900, 400);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        QVERIFY(!zone->defile());
        QCOMPARE(formulaire->width(), 900);
        QCOMPARE(fenetre.width(), 900);
        QCOMPARE(zone->minimumWidth(), DefilementHorizontal::largeurMinimale);
    }

    // Too narrow within the first 3 s: the window grows by the missing width; afterwards
    // the form only scrolls.
    void agrandissement_data()
    {
        QTest::addColumn<int>("ecoule");
        QTest::addColumn<bool>("agrandie");
        QTest::newRow("à l'ouverture") << 0 << true;
        // The limit itself is excluded: 2999 ms still grows the window, 3000 ms no longer does.
        QTest::newRow("juste avant 3 s") << 2999 << true;
        QTest::newRow("après 3 s") << 3000 << false;
    }

    void agrandissement()
    {
        QFETCH(int, ecoule);
        QFETCH(bool, agrandie);
        QWidget fenetre;
        auto *l = new QVBoxLayout(&fenetre);
        l->setContentsMargins(0, 0, 0, 0);
        auto *formulaire = new QWidget;
        const auto horloge = [ecoule] { return std::chrono::milliseconds(ecoule); };
        // The offscreen screen is 800 wide: a form of 795 in a window of 780.
        auto *zone = new DefilementHorizontal(formulaire, 795, &fenetre, horloge);
        l->addWidget(zone);
        fenetre.move(0, 40);
        fenetre.resize(780, 400);
        // Growing to 795 needs a screen at least that wide; without it the first two rows could
        // not reach their expected width.
        QVERIFY(fenetre.screen()->availableGeometry().width() >= 795);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        const int gauche = fenetre.frameGeometry().left();
        if (agrandie) {
            // Retried while events are processed, because the growth may come after the window is
            // exposed.
            QTRY_COMPARE(fenetre.width(), 795);
            QCOMPARE(fenetre.frameGeometry().left(), gauche);
            QVERIFY(!zone->defile());
            QCOMPARE(formulaire->width(), 795);
        } else {
            QCOMPARE(fenetre.width(), 780);
            QVERIFY(zone->defile());
            QCOMPARE(formulaire->width(), 795);
            QVERIFY(zone->horizontalScrollBar()->isVisible());
            // The scroll range is exactly the hidden width: 795 - 780 = 15.
            QCOMPARE(zone->horizontalScrollBar()->maximum(), 15);
        }
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_DefilementHorizontal)
#include "tst_DefilementHorizontal.moc"
