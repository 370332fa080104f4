#include "EnvironnementEssai.h"

#include "commun/FenetreAccesseur.h"

#include <QPropertyAnimation>

#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>

// The window helpers: the state handed to the window's action once per change, and the resize
// centred on the screen that leaves a window within 2 points alone.
class tst_FenetreAccesseur : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A, A, B, A: the action runs for A, B and A, each time with the view's window.
    void suiteDEtats()
    {
        QWidget fenetre;
        auto *vue = new QWidget(&fenetre);
        QList<int> recus;
        QList<QWidget *> fenetres;
        FenetreAccesseur<int> accesseur([&](QWidget *f, const int &etat) {
            recus.append(etat);
            fenetres.append(f);
        });
        for (int etat : {1, 1, 2, 1})
            accesseur.transmettreMaintenant(vue, etat);
        QCOMPARE(recus, (QList<int>{1, 2, 1}));
        QCOMPARE(fenetres, (QList<QWidget *>{&fenetre, &fenetre, &fenetre}));
        QCOMPARE(accesseur.dernier(), std::optional<int>(1));
    }

    // The queued step runs once the event loop turns, and not at all for a view gone meanwhile.
    void etapeDifferee()
    {
        QList<bool> recus;
        FenetreAccesseur<bool> accesseur([&](QWidget *, const bool &etat) { recus.append(etat); });
        QWidget fenetre;
        accesseur.transmettre(&fenetre, true);
        QVERIFY(recus.isEmpty());
        QTRY_COMPARE(recus, QList<bool>{true});

        auto *partie = new QWidget;
        accesseur.transmettre(partie, false);
        delete partie;
        QTest::qWait(20);
        QCOMPARE(recus, QList<bool>{true});
    }

    void ajuster_data()
    {
        QTest::addColumn<QSize>("demandee");
        QTest::addColumn<bool>("change");
        QTest::newRow("identique") << QSize(560, 740) << false;
        QTest::newRow("deux points de plus") << QSize(562, 738) << false;
        QTest::newRow("trois points en largeur") << QSize(563, 740) << true;
        QTest::newRow("trois points en hauteur") << QSize(560, 737) << true;
        QTest::newRow("gestion") << QSize(1440, 900) << true;
    }
    void ajuster()
    {
        QFETCH(QSize, demandee);
        QFETCH(bool, change);
        QWidget fenetre;
        fenetre.setGeometry(10, 20, 560, 740);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        const QRect avant = fenetre.geometry();
        ajusterFenetre(&fenetre, demandee);
        if (!change) {
            // Within two points nothing is started: no animation that could move it later.
            QVERIFY(!fenetre.findChild<QPropertyAnimation *>());
            QCOMPARE(fenetre.geometry(), avant);
            return;
        }
        // Centred on the screen's available area, never larger than it, frame included.
        const QRect zone = fenetre.screen()->availableGeometry();
        const QSize attendue =
            demandee.boundedTo(zone.size().shrunkBy(fenetre.windowHandle()->frameMargins()));
        QTRY_COMPARE(fenetre.size(), attendue);
        QTRY_VERIFY2(zone.contains(fenetre.frameGeometry()),
                     qPrintable(QStringLiteral("%1,%2").arg(fenetre.x()).arg(fenetre.y())));
        QTRY_VERIFY2((fenetre.frameGeometry().center() - zone.center()).manhattanLength() <= 4,
                 qPrintable(QStringLiteral("%1,%2 %3x%4 dans %5x%6")
                                .arg(fenetre.frameGeometry().x())
                                .arg(fenetre.frameGeometry().y())
                                .arg(fenetre.frameGeometry().width())
                                .arg(fenetre.frameGeometry().height())
                                .arg(zone.width())
                                .arg(zone.height())));
    }

    // A second size asked while the first resize is on its way wins, even the size the window
    // had before: the first resize never lands after it.
    void dernierAjustement_data()
    {
        QTest::addColumn<QSize>("seconde");
        QTest::newRow("la taille de départ") << QSize(560, 740);
        QTest::newRow("une autre") << QSize(900, 700);
    }
    void dernierAjustement()
    {
        QFETCH(QSize, seconde);
        QWidget fenetre;
        fenetre.setGeometry(10, 20, 560, 740);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        ajusterFenetre(&fenetre, QSize(1440, 900));
        QCOMPARE(geometrieVisee(&fenetre).size(), QSize(1440, 900));
        ajusterFenetre(&fenetre, seconde);
        QCOMPARE(fenetre.findChildren<QPropertyAnimation *>().size(), seconde == QSize(560, 740) ? 0 : 1);
        QCOMPARE(geometrieVisee(&fenetre).size(), seconde);
        QTRY_VERIFY(!fenetre.findChild<QPropertyAnimation *>());
        QCOMPARE(fenetre.size(), seconde);
    }

    // The size asked is the content's: a main window's menu bar comes on top of it. A window
    // without one (none made by asking for it) is sized as asked.
    void barreDeMenus()
    {
        QMainWindow fenetre;
        fenetre.setCentralWidget(new QWidget);
        fenetre.menuBar()->addMenu(QStringLiteral("&Fichier"));
        const int barre = tailleFenetre(&fenetre, QSize(560, 740)).height() - 740;
        QVERIFY(barre > 0);
        QCOMPARE(tailleFenetre(&fenetre, QSize(560, 740)).width(), 560);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        ajusterFenetre(&fenetre, QSize(560, 740));
        QTRY_COMPARE(fenetre.centralWidget()->size(), QSize(560, 740));
        QCOMPARE(fenetre.menuBar()->height(), barre);

        QMainWindow sansBarre;
        QCOMPARE(tailleFenetre(&sansBarre, QSize(560, 740)), QSize(560, 740));
        QVERIFY(!sansBarre.menuWidget());
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_FenetreAccesseur)
#include "tst_FenetreAccesseur.moc"
