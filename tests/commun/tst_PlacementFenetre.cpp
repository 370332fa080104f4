#include "EnvironnementEssai.h"

#include "commun/PlacementFenetre.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <memory>

// Windows inside the screen's available area with their frame: the frame known only once the
// window is shown (a window manager frames it some time after show()) brings it back inside,
// and the last frame seen stands for the frame of a window not framed yet.
class tst_PlacementFenetre : public QObject
{
    Q_OBJECT

    static QString texte(const QRect &r)
    {
        return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }

private Q_SLOTS:
    // First: no window of the process has been framed yet, so this one is placed with no frame;
    // once shown, its frame is known and the window shrinks and moves so that the frame fits.
    void cadreConnuApresAffichage()
    {
        QWidget fenetre;
        const QRect zone = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(PlacementFenetre::cadre(&fenetre), QMargins());
        PlacementFenetre::placer(&fenetre, zone.size() + QSize(400, 400));
        QCOMPARE(fenetre.size(), zone.size());
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        const QMargins cadre = fenetre.windowHandle()->frameMargins();
        QVERIFY(!cadre.isNull());
        QTRY_VERIFY2(zone.contains(fenetre.frameGeometry()),
                     qPrintable(texte(fenetre.frameGeometry())));
        QCOMPARE(fenetre.frameGeometry().size(), zone.size());

        // A window made after it, not shown yet, is placed with that frame.
        auto suivante = std::make_unique<QWidget>();
        QCOMPARE(PlacementFenetre::cadre(suivante.get()), cadre);
        fenetre.hide();
        QCOMPARE(PlacementFenetre::cadre(suivante.get()), cadre);
        PlacementFenetre::placer(suivante.get(), zone.size());
        QCOMPARE(suivante->size(), zone.size().shrunkBy(cadre));
    }

    void recaler_data()
    {
        QTest::addColumn<QRect>("client");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QRect>("zone");
        QTest::addColumn<QMargins>("cadre");
        QTest::addColumn<QRect>("attendu");
        const QRect ecran(0, 0, 1280, 1000);
        const QMargins gestionnaire(4, 30, 4, 4);
        QTest::newRow("déjà dedans") << QRect(100, 100, 800, 600) << QSize() << ecran
                                     << gestionnaire << QRect(100, 100, 800, 600);
        // Placed with no frame over the whole height: the title bar pushed it 30 down.
        QTest::newRow("toute la hauteur") << QRect(0, 0, 1280, 1000) << QSize() << ecran
                                          << gestionnaire << QRect(4, 30, 1272, 966);
        QTest::newRow("débord à droite, en bas") << QRect(700, 500, 800, 600) << QSize() << ecran
                                                 << gestionnaire << QRect(476, 396, 800, 600);
        // A minimum larger than the zone stays; the title bar and the left edge in view.
        QTest::newRow("minimum plus grand") << QRect(200, 200, 1400, 1100) << QSize(1400, 1100)
                                            << ecran << gestionnaire << QRect(4, 30, 1400, 1100);
        // A second screen, right of the first, under a 32-point panel.
        QTest::newRow("second écran")
            << QRect(1280, 0, 1280, 1000) << QSize() << QRect(1280, 32, 1280, 968) << gestionnaire
            << QRect(1284, 62, 1272, 934);
        QTest::newRow("sans cadre")
            << QRect(-20, 10, 800, 600) << QSize() << ecran << QMargins() << QRect(0, 10, 800, 600);
    }
    void recaler()
    {
        QFETCH(QRect, client);
        QFETCH(QSize, minimum);
        QFETCH(QRect, zone);
        QFETCH(QMargins, cadre);
        QFETCH(QRect, attendu);
        const QRect obtenu = PlacementFenetre::recaler(client, minimum, zone, cadre);
        QVERIFY2(obtenu == attendu, qPrintable(texte(obtenu)));
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_PlacementFenetre)
#include "tst_PlacementFenetre.moc"
