/*
 * Steps the ping loop of SurveillanceChangements by hand and counts the pings that reach the test
 * server. The two pure rules, whether a tick pings and which table a tab watches, are checked as
 * tables without any loop. The signed-in loop tests set a tab and a signature, clear the server's
 * journal, start the loop, advance the clock tick by tick, then stop and release the pauses still
 * pending. A changed signature must show up either as a posted reload or as a call of the
 * directory refresh, never as both.
 */
#include "Attente.h"
#include "BancApp.h"
#include "EnvironnementEssai.h"
#include "HorlogeEssai.h"

#include "commun/Notifications.h"
#include "gestion/SurveillanceChangements.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include "PingService.h"

#include <QCoroSignal>
#include <QJsonObject>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

const QString pointPing = u"tl/bloc/app|ping"_s;

// The rhythm's clock, driven by the test; the application's state and idle time set by it.
class Horloge : public HorlogeEssai
{
public:
    // With these defaults the user is at work, so the loop tests run at the fastest rhythm.
    bool actif = true;
    double inactivite = 0;

    // The functions read the fields at each call, so a test may change them while the loop runs.
    // They hold a pointer to this clock, which must outlive the loop: the tests declare it first.
    SurveillanceChangements::Sources sources()
    {
        SurveillanceChangements::Sources s;
        s.actif = [this] { return actif; };
        s.inactivite = [this] { return inactivite; };
        s.pause = pause();
        return s;
    }
};

} // namespace

class tst_SurveillanceChangements : public QObject
{
    Q_OBJECT

    BancApp banc;

    // Succeeds only in company 3, because the identities and pings checked below carry that
    // number. A company already settled by the sign-in is kept.
    bool connecter(AuthViewModel &auth)
    {
        auth.setServeur(banc.serveur.adresse());
        auth.setIdentifiant(BancApp::marie);
        auth.setMotDePasse(BancApp::passeMarie);
        if (!essai::attendre(auth.connecter()).reussi())
            return false;
        // Marie works for two companies: the first one is chosen.
        if (!auth.societe() && !auth.societesDisponibles().isEmpty())
            auth.choisirSociete(auth.societesDisponibles().first());
        return auth.societe() && auth.societe()->id == 3;
    }

    // A directory refresh that notes its complete-reload flag.
    static SurveillanceChangements::SynchroniserRepertoire noter(QList<bool> &refresh)
    {
        // A coroutine that ends without suspending, so the loop's wait on it is over at once. The
        // list is held by reference and must still exist at the last call.
        return [&refresh](bool complet) -> QCoro::Task<> {
            refresh.append(complet);
            co_return;
        };
    }

    // The whole object is read, changed and written back, so the signatures of the other tables
    // stay as they were.
    void signer(const QString &table, const QString &signature)
    {
        QJsonObject s = banc.serveur.etat(u"signatures"_s).toObject();
        s.insert(table, signature);
        banc.serveur.definir(u"signatures"_s, s);
    }

    // The tables of the pings the server received.
    QStringList tablesPingees() const
    {
        // Kept in order of arrival with duplicates, so a comparison also catches a ping too many.
        QStringList t;
        for (const RequeteRecue &r : banc.requetes(pointPing))
            t.append(r.parametre(u"tables"_s));
        return t;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init() { banc.remettreAZero(); }

    // The tick decision at the edges of each rule: elapsed counts the ticks before this one.
    void etapeSynchronisation_data()
    {
        // A tick is worth 5 s and is added to the elapsed time before the limit is tested: 10
        // elapsed makes 15 and pings, 5 makes 10 and does not. The limit is 15 s at work, 60 s
        // once idle for more than 180 s, and 300 s in the background.
        QTest::addColumn<bool>("actif");
        QTest::addColumn<double>("inactivite");
        QTest::addColumn<bool>("actifAvant");
        QTest::addColumn<double>("inactiviteAvant");
        QTest::addColumn<double>("ecoule");
        QTest::addColumn<bool>("ping");

        QTest::newRow("actif, 10 s") << true << 0.0 << true << 0.0 << 5.0 << false;
        QTest::newRow("actif, 15 s") << true << 0.0 << true << 0.0 << 10.0 << true;
        QTest::newRow("inactif 180 s : encore 15 s") << true << 180.0 << true << 175.0 << 10.0 << true;
        QTest::newRow("inactif 181 s, 15 s") << true << 181.0 << true << 176.0 << 10.0 << false;
        QTest::newRow("inactif 181 s, 55 s") << true << 181.0 << true << 176.0 << 50.0 << false;
        QTest::newRow("inactif 181 s, 60 s") << true << 181.0 << true << 176.0 << 55.0 << true;
        // A return pings whatever the elapsed time, here 0. It takes an idle time above 60 s at
        // the previous tick and below 5 s now; the next two rows sit exactly on each bound and do
        // not ping.
        QTest::newRow("retour après 61 s") << true << 4.9 << true << 61.0 << 0.0 << true;
        QTest::newRow("retour après 60 s pile") << true << 0.0 << true << 60.0 << 0.0 << false;
        QTest::newRow("retour, 5 s pile") << true << 5.0 << true << 61.0 << 0.0 << false;
        // Coming back to the foreground is enough by itself, even with 400 s of idle time.
        QTest::newRow("revenu au premier plan") << true << 400.0 << false << 400.0 << 0.0 << true;
        QTest::newRow("arrière-plan, 295 s") << false << 0.0 << false << 0.0 << 290.0 << false;
        QTest::newRow("arrière-plan, 300 s") << false << 0.0 << false << 0.0 << 295.0 << true;
        // Leaving the foreground triggers nothing: the 15 s reached here are already measured
        // against the 300 s limit.
        QTest::newRow("passé en arrière-plan") << false << 0.0 << true << 0.0 << 10.0 << false;
    }
    void etapeSynchronisation()
    {
        QFETCH(bool, actif);
        QFETCH(double, inactivite);
        QFETCH(bool, actifAvant);
        QFETCH(double, inactiviteAvant);
        QFETCH(double, ecoule);
        QFETCH(bool, ping);
        QCOMPARE(SurveillanceChangements::etapeSynchronisation(actif, inactivite, actifAvant,
                                                               inactiviteAvant, ecoule),
                 ping);
    }

    void tablePingee_data()
    {
        QTest::addColumn<QString>("onglet");
        QTest::addColumn<QString>("table");
        QTest::newRow("Répertoire") << u"Répertoire"_s << u"Répertoire"_s;
        // Two tabs watch a table that does not bear their name; a tab without such a rule watches
        // its own.
        QTest::newRow("Paniers") << u"Paniers"_s << u"Répertoire"_s;
        QTest::newRow("Détail") << u"Détail"_s << u"Lignes Factures"_s;
        QTest::newRow("Factures") << u"Factures"_s << u"Factures"_s;
    }
    void tablePingee()
    {
        QFETCH(QString, onglet);
        QFETCH(QString, table);
        QCOMPARE(SurveillanceChangements::tablePingee(onglet), table);
    }

    // Without a company the loop never pings.
    void sansSociete()
    {
        AuthViewModel auth;
        GestionState gestion;
        Horloge horloge;
        SurveillanceChangements boucle(auth, gestion, horloge.sources());
        boucle.demarrer();
        // 0 stands for no company, and the tab is the one a new GestionState starts with.
        QCOMPARE(boucle.identite(), u"ping-0-Répertoire"_s);
        // No pause pending means that the loop is not even waiting for a later tick.
        QCOMPARE(horloge.enAttente(), 0);
        QCOMPARE(banc.nombre(pointPing), 0);
    }

    // The first ping goes at once; then one every third tick while the user works. A change of
    // a list's table posts the reload, completely when a change asks for it.
    void rythmeEtNotification()
    {
        AuthViewModel auth;
        QVERIFY(connecter(auth));
        GestionState gestion;
        gestion.setOngletActif(u"Factures"_s);
        Horloge horloge;
        SurveillanceChangements boucle(auth, gestion, horloge.sources());
        QList<bool> refresh;
        boucle.definirSynchroniserRepertoire(noter(refresh));
        QSignalSpy rechargements(&Notifications::shared(), &Notifications::synchroniserListeRecue);
        signer(u"Factures"_s, u"20260101000000|a"_s);
        // Clears what the sign-in left in the journal before the pings are counted.
        banc.serveur.effacerJournal();

        boucle.demarrer();
        QTRY_COMPARE(banc.nombre(pointPing), 1);
        QCOMPARE(tablesPingees(), QStringList{u"Factures"_s});
        QVERIFY(horloge.avancer());
        QVERIFY(horloge.avancer());
        // Once the loop is back in its pause, the second tick has been fully handled, so the
        // unchanged count below is not just read too early.
        QTRY_COMPARE(horloge.enAttente(), 1);
        QCOMPARE(banc.nombre(pointPing), 1);

        // An incremental change: same second part, the cursor moved on.
        signer(u"Factures"_s, u"20260102000000|a"_s);
        // Third tick since the first ping: 5, 10, then 15 s, which reaches the limit.
        QVERIFY(horloge.avancer());
        QTRY_COMPARE(banc.nombre(pointPing), 2);
        QTRY_COMPARE(rechargements.size(), 1);
        QCOMPARE(rechargements.at(0).at(0).toBool(), false);

        // Nothing changed: nothing posted.
        for (int i = 0; i < 3; ++i)
            QVERIFY(horloge.avancer());
        QTRY_COMPARE(banc.nombre(pointPing), 3);
        // The loop pauses again only after dealing with the answer, so a reload wrongly posted
        // would have been seen by now.
        QTRY_COMPARE(horloge.enAttente(), 1);
        QCOMPARE(rechargements.size(), 1);

        // The second part changed: a complete reload.
        signer(u"Factures"_s, u"20260102000000|b"_s);
        for (int i = 0; i < 3; ++i)
            QVERIFY(horloge.avancer());
        QTRY_COMPARE(rechargements.size(), 2);
        QCOMPARE(rechargements.at(1).at(0).toBool(), true);
        // An invoice change must not touch the directory.
        QVERIFY(refresh.isEmpty());

        boucle.arreter();
        // The stopped run is still held in its pause; releasing it lets it end, and the total
        // stays at one first ping plus three timed ones.
        QVERIFY(horloge.liberer());
        QCOMPARE(horloge.enAttente(), 0);
        QCOMPARE(banc.nombre(pointPing), 4);
    }

    // A change of tab or company starts a new run that pings the new table at once; a change of
    // the directory's table refreshes the directory, awaited, instead of posting.
    void relanceEtRepertoire()
    {
        AuthViewModel auth;
        QVERIFY(connecter(auth));
        GestionState gestion;
        gestion.setOngletActif(u"Devis"_s);
        Horloge horloge;
        SurveillanceChangements boucle(auth, gestion, horloge.sources());
        QList<bool> refresh;
        boucle.definirSynchroniserRepertoire(noter(refresh));
        QSignalSpy rechargements(&Notifications::shared(), &Notifications::synchroniserListeRecue);
        signer(u"Répertoire"_s, u"20260101000000|a"_s);
        banc.serveur.effacerJournal();

        boucle.demarrer();
        QTRY_COMPARE(banc.nombre(pointPing), 1);
        // The first run must be in its pause before the tab changes, so that a cancelled pause is
        // left over for the steps below.
        QTRY_COMPARE(horloge.enAttente(), 1);
        gestion.setOngletActif(u"Paniers"_s);
        // The identity joins company and tab, and follows the tab without waiting for the event
        // loop.
        QCOMPARE(boucle.identite(), u"ping-3-Paniers"_s);
        QTRY_COMPARE(banc.nombre(pointPing), 2);
        QCOMPARE(tablesPingees(), QStringList({u"Devis"_s, u"Répertoire"_s}));

        signer(u"Répertoire"_s, u"20260102000000|a"_s);
        // The pause of the cancelled run ends without a ping; the new run's third tick pings.
        QTRY_COMPARE(horloge.enAttente(), 2);
        // Four steps: one is used up by the cancelled run's pause, three bring the new run to 15
        // s.
        for (int i = 0; i < 4; ++i)
            QVERIFY(horloge.avancer());
        QTRY_COMPARE(refresh, QList<bool>{false});
        QCOMPARE(rechargements.size(), 0);
        QCOMPARE(banc.nombre(pointPing), 3);

        // value() gives a default company when the list is too short, so the next check fails
        // cleanly instead of reading out of range.
        const auto autre = auth.societesDisponibles().value(1);
        QCOMPARE(autre.id, qint64(5));
        auth.choisirSociete(autre);
        QCOMPARE(boucle.identite(), u"ping-5-Paniers"_s);
        QTRY_COMPARE(banc.nombre(pointPing), 4);
        QCOMPARE(banc.requetes(pointPing).last().parametre(u"societe"_s), u"5"_s);

        boucle.arreter();
        QVERIFY(horloge.liberer());
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_SurveillanceChangements)
#include "tst_SurveillanceChangements.moc"
