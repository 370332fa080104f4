/*
 * Opens the statistics window and the dashboard from buttons under the invoice list, then switches
 * company while they are open. Both tests check that the old figures vanish at the switch, before
 * new ones arrive, and that the server's journal shows the expected requests. The journal is
 * cleared just before the steps to be counted, otherwise requests from the initial load would be
 * mixed in. Loading is asynchronous, so a wait covers both the presence of data and the end of the
 * loading state.
 */
#include "EnvironnementEssai.h"
#include "ParcoursApp.h"

#include "app/Demarrage.h"
#include "app/TavorelApp.h"
#include "commun/RegistreFenetres.h"
#include "session/AuthViewModel.h"
#include "commun/ChoixSegmente.h"
#include "stats/CarteDepartements.h"
#include "stats/GraphiqueStats.h"
#include "repertoire/ChoixClient.h"
#include "stats/StatistiquesWindow.h"
#include "stats/TableauBordWindow.h"

#include "BancApp.h"
#include "CaptureFenetre.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// A hidden button bearing the same text is passed over, so the click lands on one the user could
// see. Returns null when there is none.
QPushButton *boutonPied(QWidget *fenetre, const QString &texte)
{
    for (QPushButton *b : fenetre->findChildren<QPushButton *>())
        if (b->text() == texte && b->isVisible())
            return b;
    return nullptr;
}

} // namespace

// The statistics from the invoices' footer: the year's evolution shows, a month is pointed at,
// then another company's figures replace the first one's.
class tst_ParcoursStatistiques : public QObject
{
    Q_OBJECT

    BancApp banc;

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init() { banc.remettreAZero(); }
    // Runs once the test function has returned, hence after its local Application has been
    // destroyed. Either window may be absent, in which case deleting null does nothing.
    void cleanup()
    {
        for (const QString &id : {u"statistiques"_s, u"tableau-bord"_s})
            delete RegistreFenetres::shared().fenetre(id);
    }

    void statistiques()
    {
        essai::Application app;
        essai::lancerDansLaGestion(app);
        QVERIFY(essai::ouvrirListe(app, u"Factures"_s, 1));
        QPushButton *bouton = boutonPied(app.fenetre.get(), u"Statistiques"_s);
        QVERIFY(bouton);
        banc.serveur.effacerJournal();
        QTest::mouseClick(bouton, Qt::LeftButton);
        StatistiquesWindow *w = nullptr;
        // The assignment sits inside the polled condition, so the registry is asked again at each
        // try until the window exists.
        QTRY_VERIFY((w = qobject_cast<StatistiquesWindow *>(
                         RegistreFenetres::shared().fenetre(u"statistiques"_s))));
        QTRY_VERIFY_WITH_TIMEOUT(w->etat().evolution().has_value() && !w->etat().chargement(), 10000);
        GraphiqueStats *g = w->graphique(StatistiquesEtat::Onglet::evolution);
        QTRY_VERIFY(g->isVisible() && g->width() > 0);
        // The target is 5 pixels inside the left edge of the plot area, at mid-height, which falls
        // in the first month: the hovered index must be 0.
        const QRectF z = g->zoneTrace();
        const QPointF pos(z.left() + 5, z.center().y());
        // The move event is built by hand and sent to the chart, so the result does not depend on
        // where the real pointer is.
        QMouseEvent bouge(QEvent::MouseMove, pos, g->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(g, &bouge);
        QTRY_COMPARE(g->survol(), std::optional<qsizetype>(0));

        // The départements' tab: Gironde under the pointer names itself with its turnover.
        QAbstractButton *geo = nullptr;
        for (QAbstractButton *b : w->choixOnglet()->findChildren<QAbstractButton *>())
            if (b->text() == u"Géographie"_s)
                geo = b;
        QVERIFY(geo);
        QTest::mouseClick(geo, Qt::LeftButton);
        // A tab stays in perimes() while its figures are out of date. Waiting for the end of
        // loading alone could succeed before the new tab's request has started.
        QTRY_VERIFY_WITH_TIMEOUT(!w->etat().perimes().contains(StatistiquesEtat::Onglet::geographie) &&
                                     !w->etat().chargement(),
                                 10000);
        CarteDepartements *carte = w->carte();
        QTRY_VERIFY(carte->isVisible());
        QVERIFY(carte->chiffres().chiffres.value(u"33"_s) > 0);
        const CarteDepartements::Zone *gironde = nullptr;
        for (const auto &z : CarteDepartements::carte().zones)
            if (z.code == u"33"_s)
                gironde = &z;
        QVERIFY(gironde);
        // The outline is in the map's own coordinates, and transformation() converts them to the
        // widget's. The centre of the bounding box does as a target because it lies within this
        // département; for a hollow or curved outline it might fall outside.
        const QPointF dedans = carte->transformation().map(gironde->chemin.boundingRect().center());
        QMouseEvent survol(QEvent::MouseMove, dedans, carte->mapToGlobal(dedans), Qt::NoButton,
                           Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(carte, &survol);
        QCOMPARE(carte->survol(), u"33"_s);
        QCOMPARE(carte->bulle().first().texte, u"33 Gironde"_s);
        // A copy of company 3's figures, kept to prove further down that the map has really
        // changed.
        const QHash<QString, double> chiffres3 = carte->chiffres().chiffres;
        QVERIFY(!essai::capturer(w, u"parcours-statistiques-carte"_s).isEmpty());

        AuthViewModel &auth = app.demarrage->application().authVM();
        banc.serveur.effacerJournal();
        auth.choisirSociete({5, u"Durand Négoce"_s});
        // Checked straight after the call, with no wait: the old company's figures must be dropped
        // at once, not when the answer comes.
        QVERIFY(w->etat().geographie().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!w->etat().geographie().isEmpty() && !w->etat().chargement(), 10000);
        QStringList societes;
        for (const RequeteRecue &q : banc.serveur.journal())
            if (q.point == u"tl/bloc/app|statistiques"_s)
                societes.append(q.champ(u"action"_s) + u' ' + q.champ(u"societe"_s));
        // The order matters here: "init" goes out before "geo". No other statistics request is
        // sent, so the evolution, whose tab is not showing, stays empty.
        QCOMPARE(societes, (QStringList{u"init 5"_s, u"geo 5"_s}));
        QVERIFY(!w->etat().evolution().has_value());
        QVERIFY(carte->chiffres().chiffres != chiffres3);
        QVERIFY(!essai::capturer(w, u"parcours-statistiques"_s).isEmpty());
    }

    // The dashboard from the same footer: a month back, "Cumulé", a client of the directory;
    // then another company's figures without the first one's client.
    void tableauDeBord()
    {
        essai::Application app;
        essai::lancerDansLaGestion(app);
        QVERIFY(essai::ouvrirListe(app, u"Factures"_s, 1));
        QPushButton *bouton = boutonPied(app.fenetre.get(), u"Tableau de bord"_s);
        QVERIFY(bouton);
        QTest::mouseClick(bouton, Qt::LeftButton);
        TableauBordWindow *w = nullptr;
        QTRY_VERIFY((w = qobject_cast<TableauBordWindow *>(
                         RegistreFenetres::shared().fenetre(u"tableau-bord"_s))));
        QTRY_VERIFY_WITH_TIMEOUT(!w->etat().v().isEmpty() && !w->etat().enCours(), 10000);
        // Drops the requests made while the window opened, so that the journal holds those of the
        // three changes below.
        banc.serveur.effacerJournal();
        QTest::mouseClick(w->precedent(), Qt::LeftButton);
        QTest::mouseClick(w->cumule(), Qt::LeftButton);
        ChoixClient *client = w->choixClient();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        client->setFocus();
        QTest::keyClicks(client, u"Boulang"_s);
        QTRY_VERIFY_WITH_TIMEOUT(client->ouvert(), 10000);
        // Noted before Return is pressed, while the suggestions are still open; its id is needed
        // to check both the state and the request.
        const Contact choisi = client->propositionsCourantes().first();
        QTest::keyClick(client, Qt::Key_Return);
        // Until the choice is taken in, the optional may be empty; value_or gives a blank contact
        // to compare instead of reading a missing value.
        QTRY_COMPARE(w->etat().tiers().value_or(Contact()).id, choisi.id);
        QTRY_VERIFY(!w->etat().enCours());
        // Rebuilds the list from the journal at each call, so that it can be polled. An entry
        // reads as month, cumulative flag and client, for example "11 0 0" for month 11, not
        // cumulative, no client.
        const auto envoisRecus = [this] {
            QStringList r;
            for (const RequeteRecue &q : banc.serveur.journal())
                if (q.point == u"tl/bloc/app|tableau-bord"_s)
                    r.append(q.champ(u"mois"_s) + u' ' + q.champ(u"cumule"_s) + u' ' +
                             q.champ(u"tiers"_s));
            return r;
        };
        // Each change sends at once; the server may take them in any order, and the superseded
        // ones may reach it after the newest one's answer was installed (on a new connection).
        QStringList envois;
        QTRY_VERIFY((envois = envoisRecus()).size() >= 3);
        // Sorting removes the arrival order. The full comparison also rejects a fourth request,
        // which the wait for at least three would let through.
        envois.sort();
        QCOMPARE(envois, (QStringList{u"11 0 0"_s, u"11 1 0"_s,
                                      u"11 1 "_s + QString::number(choisi.id)}));

        AuthViewModel &auth = app.demarrage->application().authVM();
        auth.choisirSociete({5, u"Durand Négoce"_s});
        QVERIFY(w->etat().v().isEmpty());
        // The client belongs to the previous company's directory, so the switch must clear it
        // along with the figures.
        QVERIFY(!w->etat().tiers());
        QTRY_VERIFY_WITH_TIMEOUT(!w->etat().v().isEmpty() && !w->etat().enCours(), 10000);
        QVERIFY(w->etat().v().value(u"facHT"_s).nombre() >= 5'000'000);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ParcoursStatistiques)
#include "tst_ParcoursStatistiques.moc"
