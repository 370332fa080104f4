/*
 * Drives a column-width grip with synthetic mouse events and checks the distances it hands to its
 * callback. A left press starts a drag, each move and the release report the distance from that
 * press, and the release ends the drag. Events are given in window coordinates and mapped to the
 * grip as they are sent, so a test can say where the pointer is even when the grip has moved. The
 * callback may be absent, may move the grip, or may delete it.
 */
#include "EnvironnementEssai.h"

#include "listes/PoigneeLargeurColonne.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>

namespace {

enum class Geste { presser, bouger, relacher, presserDroit };

// Sends a mouse event to the grip at the given abscissa of its window.
void envoyer(PoigneeLargeurColonne &poignee, Geste geste, qreal xFenetre)
{
    QWidget *fenetre = poignee.window();
    const QPointF scene(xFenetre, 10);
    // Mapped at each call because the grip can move between events: abscissa 150 is local 54 with
    // the grip at 96, while 160 is local 14 once it has moved to 146.
    const QPointF local = poignee.mapFrom(fenetre, scene);
    const QPointF global = fenetre->mapToGlobal(scene);
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton bouton = Qt::NoButton;
    // These defaults describe a move during a left drag: no button caused the event, but the left
    // one is held. The other gestures override them.
    Qt::MouseButtons boutons = Qt::LeftButton;
    switch (geste) {
    case Geste::presser:
        type = QEvent::MouseButtonPress;
        bouton = Qt::LeftButton;
        break;
    case Geste::presserDroit:
        type = QEvent::MouseButtonPress;
        bouton = Qt::RightButton;
        boutons = Qt::RightButton;
        break;
    case Geste::bouger:
        break;
    case Geste::relacher:
        type = QEvent::MouseButtonRelease;
        bouton = Qt::LeftButton;
        // On a release the button that caused the event no longer counts among those held.
        boutons = Qt::NoButton;
        break;
    }
    QMouseEvent e(type, local, scene, global, bouton, boutons, Qt::NoModifier);
    // Delivery is synchronous, so the reports are in by the time this returns. The callback may
    // have deleted the grip by then, so nothing touches it afterwards.
    QApplication::sendEvent(&poignee, &e);
}

} // namespace

// Lets the list of gestures travel through the QVariant cells of the test table.
Q_DECLARE_METATYPE(QList<Geste>)

class tst_PoigneeLargeurColonne : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void distancesDepuisLAppui_data()
    {
        QTest::addColumn<QList<Geste>>("gestes");
        QTest::addColumn<QList<qreal>>("abscisses");
        QTest::addColumn<QList<qreal>>("attendues");
        using G = Geste;
        // Each report is measured from the press, not from the previous event.
        QTest::newRow("30 à droite puis 10 en arrière")
            << QList<G>{G::presser, G::bouger, G::bouger, G::relacher}
            << QList<qreal>{100, 130, 120, 120} << QList<qreal>{30, 20, 20};
        // The release reports its own position, not the last move's: 85 - 100 = -15.
        QTest::newRow("vers la gauche, relâché ailleurs")
            << QList<G>{G::presser, G::bouger, G::relacher} << QList<qreal>{100, 90, 85}
            << QList<qreal>{-10, -15};
        QTest::newRow("mouvement sans appui") << QList<G>{G::bouger, G::relacher}
                                              << QList<qreal>{130, 140} << QList<qreal>{};
        QTest::newRow("bouton droit") << QList<G>{G::presserDroit, G::bouger, G::relacher}
                                      << QList<qreal>{100, 130, 140} << QList<qreal>{};
        // 140 - 100 = 40 for the first drag; the second press at 50 is the new origin, giving 60 -
        // 50 = 10 and 45 - 50 = -5.
        QTest::newRow("un second glissement repart de son appui")
            << QList<G>{G::presser, G::relacher, G::presser, G::bouger, G::relacher}
            << QList<qreal>{100, 140, 50, 60, 45} << QList<qreal>{40, 10, -5};
    }

    void distancesDepuisLAppui()
    {
        QFETCH(QList<Geste>, gestes);
        QFETCH(QList<qreal>, abscisses);
        QFETCH(QList<qreal>, attendues);

        QWidget fenetre;
        fenetre.resize(300, 40);
        auto *poignee = new PoigneeLargeurColonne(&fenetre);
        poignee->setGeometry(95, 0, 8, 40);
        QList<qreal> recues;
        poignee->setRedimensionner([&](qreal d) { recues.append(d); });
        fenetre.show();

        // The two lists run in parallel, one abscissa per gesture; a row needs as many of one as
        // of the other.
        for (qsizetype i = 0; i < gestes.size(); ++i)
            envoyer(*poignee, gestes[i], abscisses[i]);
        QCOMPARE(recues, attendues);
        QVERIFY(!poignee->enGlissement());
    }

    // The grip rides on the edge of the column it widens: moving it during the drag must not
    // change the distances reported.
    void laPoigneeSuitLaColonne()
    {
        QWidget fenetre;
        fenetre.resize(400, 40);
        auto *poignee = new PoigneeLargeurColonne(&fenetre);
        const int x0 = 96;
        poignee->setGeometry(x0, 0, 8, 40);
        QList<qreal> recues;
        poignee->setRedimensionner([&](qreal d) {
            recues.append(d);
            poignee->move(x0 + qRound(d), 0);
        });
        fenetre.show();

        envoyer(*poignee, Geste::presser, 100);
        envoyer(*poignee, Geste::bouger, 150);
        // The grip now sits at 146. Measured in its own coordinates the distance would be 14 - 4 =
        // 10; measured in the window's it is 160 - 100 = 60.
        envoyer(*poignee, Geste::bouger, 160);
        envoyer(*poignee, Geste::relacher, 155);
        QCOMPARE(recues, (QList<qreal>{50, 60, 55}));
        QCOMPARE(poignee->x(), x0 + 55);
    }

    void curseurEtSansAction()
    {
        QWidget fenetre;
        auto *poignee = new PoigneeLargeurColonne(&fenetre);
        QCOMPARE(poignee->cursor().shape(), Qt::SizeHorCursor);
        poignee->setGeometry(0, 0, 8, 20);
        fenetre.show();
        // Without its action a drag is harmless.
        envoyer(*poignee, Geste::presser, 4);
        // The drag state is kept even when there is no callback to report to.
        QVERIFY(poignee->enGlissement());
        envoyer(*poignee, Geste::bouger, 40);
        envoyer(*poignee, Geste::relacher, 40);
        QVERIFY(!poignee->enGlissement());
    }

    // The last report may remove the grip (a column that disappears once resized).
    void retireeParSonAction()
    {
        QWidget fenetre;
        // The guarded pointer turns null when the callback deletes the grip. The window then no
        // longer has it as a child, so it is not deleted twice.
        QPointer<PoigneeLargeurColonne> poignee = new PoigneeLargeurColonne(&fenetre);
        poignee->setGeometry(0, 0, 8, 20);
        int appels = 0;
        poignee->setRedimensionner([&](qreal) {
            // Counted before the delete, so no capture is read once the grip is gone.
            ++appels;
            delete poignee.data();
        });
        fenetre.show();
        envoyer(*poignee, Geste::presser, 4);
        // This release makes the only report, since a press makes none.
        envoyer(*poignee, Geste::relacher, 30);
        QCOMPARE(appels, 1);
        QVERIFY(poignee.isNull());
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_PoigneeLargeurColonne)
#include "tst_PoigneeLargeurColonne.moc"
