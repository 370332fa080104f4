/*
 * Runs the gate that checks the stored server before the application's content is let through,
 * against a local test server that can be told to fail. A typical case builds an AuthViewModel, an
 * update controller and a gate on both, runs verifier(), then reads the verdict from etat() and
 * the number of tries from the server's journal. The bench is shared by the whole class and reset
 * before each case, so faults and stored settings are put in place inside the case, before the
 * check starts. The last case drives the same gate through its widget.
 */
#include "BancApp.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"

#include "session/AuthViewModel.h"
#include "app/ControleurMiseAJour.h"
#include "app/VerificationServeur.h"
#include "app/VueVerificationServeur.h"
#include "commun/IndicateurActivite.h"

#include "AuthService.h"
#include "UrlServeur.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

namespace tst_VerificationServeur_ns {

namespace {

using Etat = VerificationServeur::Etat;

// Short pauses and time-outs: the loop is the same, the test does not wait for minutes.
VerificationServeur::Reglage reglageCourt()
{
    VerificationServeur::Reglage r;
    r.pause = std::chrono::milliseconds(50);
    r.delaiRequete = std::chrono::milliseconds(2000);
    return r;
}

} // namespace

class tst_VerificationServeur : public QObject
{
    Q_OBJECT

    BancApp banc;

    // The tries are the HEAD requests of the journal, so a login or another call logged beside
    // them does not change the count. The exact counts expected below rely on init() having reset
    // the bench.
    qsizetype essais() const
    {
        qsizetype n = 0;
        for (const RequeteRecue &q : banc.serveur.journal())
            n += q.methode == QLatin1String("HEAD") ? 1 : 0;
        return n;
    }

    // With `fois` left at -1 the fault outlasts all four tries of injoignable(); with 1 it hits
    // the first request and the second gets the normal answer.
    void panne(int statut, int fois = -1)
    {
        Panne p;
        p.statut = statut;
        p.fois = fois;
        banc.serveur.panne(p);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init() { banc.remettreAZero(); }

    // A status of 0 means that no fault is set and the server answers normally. The refusals and
    // the redirection count as reachable too: whatever they say, a server has answered.
    void joignable_data()
    {
        QTest::addColumn<int>("statut");
        QTest::newRow("200") << 0;
        QTest::newRow("401") << 401;
        QTest::newRow("403") << 403;
        QTest::newRow("404") << 404;
        QTest::newRow("redirection") << 302;
    }

    void joignable()
    {
        QFETCH(int, statut);
        if (statut)
            panne(statut);
        AuthViewModel auth;
        ControleurMiseAJour maj(QStringLiteral("1.0.0"));
        VerificationServeur gate(auth, maj);
        gate.setReglage(reglageCourt());
        QVERIFY(essai::attendre(gate.verifier()).reussi());
        QCOMPARE(gate.etat(), Etat::ok);
        QCOMPARE(essais(), 1);
        // The try carries neither a point nor a Cookie header: it asks whether the host answers,
        // not whether the session is still good.
        const RequeteRecue q = banc.serveur.journal().first();
        QCOMPARE(q.point, QString());
        QCOMPARE(q.entete(QStringLiteral("Cookie")), QString());
    }

    void injoignable_data()
    {
        QTest::addColumn<int>("statut");
        QTest::addColumn<bool>("fermee");
        QTest::newRow("500") << 500 << false;
        QTest::newRow("503") << 503 << false;
        QTest::newRow("personne n'écoute") << 0 << true;
    }

    // A server error and a closed port must end alike, after several tries and with one verdict.
    void injoignable()
    {
        QFETCH(int, statut);
        QFETCH(bool, fermee);
        // The closed address replaces the stored one, so that row's tries go past the test server
        // and leave nothing in its journal; this is why the count below is skipped for it.
        if (fermee)
            Reglages::ecrire(AuthViewModel::cleServeur, BancApp::adresseFermee());
        else
            panne(statut);
        AuthViewModel auth;
        ControleurMiseAJour maj(QStringLiteral("1.0.0"));
        VerificationServeur gate(auth, maj);
        gate.setReglage(reglageCourt());
        // Connected before verifier() so that no change is missed. The single signal expected is
        // the final verdict: failed tries in between announce nothing.
        QSignalSpy etats(&gate, &VerificationServeur::etatChange);
        // The task succeeds even though the server is unreachable: reussi() tells that the check
        // ran to its end, and etat() holds its result.
        QVERIFY(essai::attendre(gate.verifier()).reussi());
        QCOMPARE(gate.etat(), Etat::injoignable);
        QCOMPARE(etats.size(), 1);
        if (!fermee)
            QCOMPARE(essais(), 4);
        QCOMPARE(maj.verificationAutoLancee(), false);
    }

    // A server that answers on the second try opens the gate; the updater's background look
    // starts once in the life of the controller, whatever the number of gates.
    void secondEssaiEtMiseAJour()
    {
        panne(503, 1);
        AuthViewModel auth;
        ControleurMiseAJour maj(QStringLiteral("1.0.0"));
        // Without this setting an open gate starts no look for updates, as
        // sansVerificationAutomatique() shows.
        maj.setAutomaticallyChecksForUpdates(true);
        VerificationServeur gate(auth, maj);
        auto reglage = reglageCourt();
        // Longer than the usual 50 ms, so that the pause stands out from the time the two requests
        // take; with the timer's 5 % allowance, the check below accepts 285 ms or more.
        reglage.pause = std::chrono::milliseconds(300);
        gate.setReglage(reglage);
        QElapsedTimer chrono;
        chrono.start();
        QVERIFY(essai::attendre(gate.verifier()).reussi());
        QCOMPARE(gate.etat(), Etat::ok);
        QCOMPARE(essais(), 2);
        // The pause between two tries was kept (a coarse timer, which may fire up to 5 % early).
        QVERIFY(chrono.elapsed() >= 300 * 95 / 100);
        QCOMPARE(maj.verificationAutoLancee(), true);

        // Created once the first gate has finished, so it hears only what the second one causes on
        // the same controller.
        QSignalSpy enCours(&maj, &ControleurMiseAJour::verificationEnCoursChange);
        VerificationServeur autre(auth, maj);
        autre.setReglage(reglageCourt());
        QVERIFY(essai::attendre(autre.verifier()).reussi());
        QCOMPARE(autre.etat(), Etat::ok);
        QCOMPARE(enCours.size(), 0);
    }

    // A gate that opens while automatic checks are off must not use up the controller's single
    // start: once they are on again, the next gate still launches it.
    void sansVerificationAutomatique()
    {
        AuthViewModel auth;
        ControleurMiseAJour maj(QStringLiteral("1.0.0"));
        maj.setAutomaticallyChecksForUpdates(false);
        {
            // The default pauses do no harm here, since the server answers the first try.
            VerificationServeur gate(auth, maj);
            QVERIFY(essai::attendre(gate.verifier()).reussi());
            QCOMPARE(gate.etat(), Etat::ok);
            QCOMPARE(maj.verificationAutoLancee(), false);
        }
        maj.setAutomaticallyChecksForUpdates(true);
        VerificationServeur nouvelle(auth, maj);
        QVERIFY(essai::attendre(nouvelle.verifier()).reussi());
        QCOMPARE(maj.verificationAutoLancee(), true);
    }

    // The host and both texts are static and follow the stored address at each call: removing the
    // setting is enough to bring the default host back.
    void hote()
    {
        QCOMPARE(VerificationServeur::hote(), QStringLiteral("127.0.0.1"));
        Reglages::supprimer(AuthViewModel::cleServeur);
        QCOMPARE(VerificationServeur::hote(), hoteServeurParDefaut());
        QCOMPARE(VerificationServeur::texteVerification(),
                 QStringLiteral("Connexion à ") + hoteServeurParDefaut() + QStringLiteral("…"));
        QCOMPARE(VerificationServeur::texteInjoignable(),
                 hoteServeurParDefaut() +
                     QStringLiteral(" est injoignable : vérifiez la connexion internet ou "
                                    "réessayez dans quelques instants."));
    }

    // "Changer de connexion": the stored session is forgotten without a word to the server and
    // the content comes through, without a check nor an update look.
    void changerDeConnexion()
    {
        // The login needs the live server, so it comes before the stored address is replaced by
        // the closed one.
        QVERIFY(essai::attendre(AuthService::shared().connecter(banc.serveur.adresse(),
                                                                BancApp::paul, BancApp::passePaul,
                                                                true))
                    .reussi());
        AuthViewModel auth;
        QVERIFY(auth.isAuthenticated());
        Reglages::ecrire(AuthViewModel::cleServeur, BancApp::adresseFermee());
        ControleurMiseAJour maj(QStringLiteral("1.0.0"));
        VerificationServeur gate(auth, maj);
        gate.setReglage(reglageCourt());
        QVERIFY(essai::attendre(gate.verifier()).reussi());
        QCOMPARE(gate.etat(), Etat::injoignable);
        // Emptied after the login, so that the zero expected at the end covers only what
        // choisirAutreConnexion() causes.
        banc.serveur.effacerJournal();

        QVERIFY(essai::attendre(gate.choisirAutreConnexion()).reussi());
        QCOMPARE(gate.etat(), Etat::ok);
        QCOMPARE(auth.isAuthenticated(), false);
        QCOMPARE(BancApp::secret(QStringLiteral("tl_session_cookies")), std::nullopt);
        QCOMPARE(AuthViewModel::utilisateurEnregistre(), std::nullopt);
        QCOMPARE(banc.serveur.journal().size(), 0);
        QCOMPARE(maj.verificationAutoLancee(), false);
    }

    // "Changer de connexion" during the tries lets the login form through at once, and the
    // tries still running change nothing afterwards.
    void changerPendantLaVerification()
    {
        Reglages::ecrire(AuthViewModel::cleServeur, BancApp::adresseFermee());
        AuthViewModel auth;
        ControleurMiseAJour maj(QStringLiteral("1.0.0"));
        VerificationServeur gate(auth, maj);
        gate.setReglage(reglageCourt());
        // The task is kept rather than awaited: the check is still under way when the other
        // connection is chosen, and it is awaited afterwards to show that its end leaves the state
        // at ok.
        auto verification = gate.verifier();
        QCOMPARE(gate.etat(), Etat::verification);
        QVERIFY(essai::attendre(gate.choisirAutreConnexion()).reussi());
        QCOMPARE(gate.etat(), Etat::ok);
        QVERIFY(essai::attendre(std::move(verification)).reussi());
        QCOMPARE(gate.etat(), Etat::ok);
        QCOMPARE(maj.verificationAutoLancee(), false);
    }

    // Closing the window stops the loop after the try in progress.
    void annulation()
    {
        panne(503);
        AuthViewModel auth;
        ControleurMiseAJour maj(QStringLiteral("1.0.0"));
        VerificationServeur gate(auth, maj);
        gate.setReglage(reglageCourt());
        auto tache = gate.verifier();
        // Called before the event loop has brought the 503 back, so the first try is the one in
        // progress. It still gives its verdict, and the journal holds one HEAD instead of the four
        // of injoignable().
        gate.annuler();
        QTRY_COMPARE(gate.etat(), Etat::injoignable);
        QCOMPARE(essais(), 1);
    }

    // The view: spinner, then the three buttons; the content is built once, on success.
    void vue()
    {
        Reglages::ecrire(AuthViewModel::cleServeur, BancApp::adresseFermee());
        AuthViewModel auth;
        ControleurMiseAJour maj(QStringLiteral("1.0.0"));
        // On the heap because the view becomes its parent and deletes it. The view is destroyed
        // before `maj` and `auth`, which were declared earlier, so the gate goes before the
        // objects it refers to.
        auto *gate = new VerificationServeur(auth, maj);
        gate->setReglage(reglageCourt());
        int construits = 0;
        VueVerificationServeur vue(*gate, [&construits] {
            ++construits;
            return new QLabel(QStringLiteral("Contenu"));
        });
        gate->setParent(&vue);
        QSignalSpy quitter(gate, &VerificationServeur::quitterDemande);
        vue.resize(560, 740);
        vue.show();
        QCOMPARE(gate->etat(), Etat::verification);
        // The view started the check by itself. Four tries of at most 2 s with 50 ms between them
        // take a little over 8 s, which 15 s leaves room for.
        QTRY_COMPARE_WITH_TIMEOUT(gate->etat(), Etat::injoignable, 15000);
        QVERIFY(vue.boutonReessayer()->isVisible());
        QVERIFY(vue.boutonReessayer()->isDefault());
        QCOMPARE(construits, 0);
        QVERIFY(!essai::capturer(&vue, QStringLiteral("verification-injoignable")).isEmpty());

        // The button only emits the request to quit; the view stays open and the case goes on with
        // it.
        QTest::mouseClick(vue.boutonQuitter(), Qt::LeftButton);
        QCOMPARE(quitter.size(), 1);

        QTest::mouseClick(vue.boutonReessayer(), Qt::LeftButton);
        QCOMPARE(gate->etat(), Etat::verification);
        QVERIFY(!vue.boutonReessayer()->isVisible());
        // The wait shows a turning wheel above the host, no bar.
        auto *roue = vue.findChild<IndicateurActivite *>(QStringLiteral("roue"));
        QVERIFY(roue && roue->isVisible() && roue->tourne());
        QVERIFY(!vue.findChild<QProgressBar *>());
        QVERIFY(!essai::capturer(&vue, QStringLiteral("verification-attente")).isEmpty());
        QCOMPARE(roue->size(), QSize(32, 32));
        // In a view 560 wide the centre is at x = 279; a wheel of 32 has its own centre at 15, so
        // its left edge must be at 264.
        QCOMPARE(roue->mapTo(&vue, roue->rect().center()).x(), vue.rect().center().x());
        QTRY_COMPARE_WITH_TIMEOUT(gate->etat(), Etat::injoignable, 15000);

        QTest::mouseClick(vue.boutonChanger(), Qt::LeftButton);
        QTRY_COMPARE(gate->etat(), Etat::ok);
        QCOMPARE(construits, 1);
        QVERIFY(vue.contenu() && vue.contenu()->isVisible());
    }
};

} // namespace tst_VerificationServeur_ns

using tst_VerificationServeur_ns::tst_VerificationServeur;

TAVOREL_ESSAI_MAIN_IHM(tst_VerificationServeur)
#include "tst_VerificationServeur.moc"
