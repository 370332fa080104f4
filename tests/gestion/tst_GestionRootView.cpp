/*
 * Runs the main window's root view through its screens, from the launch check to logout, with a
 * real session model talking to a test server. The tests act on the model or on the view, then
 * check the screen shown, the size the window takes and whether closing it quits or is refused.
 * Label placeholders stand for the screens, and a test replaces just the ones it exercises. Screen
 * changes are often checked at once, while effects on the window are awaited, since they may need
 * the event loop. The models are declared before the window, so the window and the view inside it
 * are destroyed first.
 */
#include "EnvironnementEssai.h"

#include "BancApp.h"
#include "CaptureFenetre.h"

#include "session/AuthViewModel.h"
#include "app/Demarrage.h"
#include "app/FenetreGestion.h"
#include "session/InfosApplication.h"
#include "app/LoginMacView.h"
#include "gestion/GestionRootView.h"
#include "repertoire/RepertoireViewModel.h"
#include "CacheStore.h"
#include "session/GestionState.h"
#include "societe/SocieteMacView.h"

#include <QChildEvent>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalSpy>

using Ecran = GestionRootView::Ecran;

// Holds the first resize animation started on a window at its very start, whenever the test
// looks: the animation's first step is queued behind the pause.
class RetenueAjustement : public QObject
{
public:
    // Becomes null by itself if the animation is deleted, so a test can still look at it after the
    // resize has ended.
    QPointer<QPropertyAnimation> animation;

protected:
    bool eventFilter(QObject *, QEvent *evenement) override
    {
        // Qt sends ChildAdded from the base QObject constructor, when the child is not yet a
        // QPropertyAnimation and the cast would fail. The check is therefore queued until the
        // object is fully built.
        if (evenement->type() == QEvent::ChildAdded) {
            // The child may be deleted before the queued call runs; the guarded pointer then gives
            // null and the cast below yields null too.
            QPointer<QObject> enfant = static_cast<QChildEvent *>(evenement)->child();
            QMetaObject::invokeMethod(
                this,
                [this, enfant] {
                    auto *a = qobject_cast<QPropertyAnimation *>(enfant.data());
                    // Just the first animation is held; one started later, such as the resize to
                    // the management size, runs freely.
                    if (a && !animation) {
                        animation = a;
                        a->pause();
                    }
                },
                Qt::QueuedConnection);
        }
        // The event is only observed: returning false lets the window handle it as usual.
        return false;
    }
};

// The main window's content driven through the session model against the test server.
class tst_GestionRootView : public QObject
{
    Q_OBJECT

    BancApp banc;

    // A stored session of "marie" (two companies) with no company in use.
    static bool sessionSansSociete()
    {
        AuthViewModel premiere;
        premiere.setIdentifiant(BancApp::marie);
        premiere.setMotDePasse(BancApp::passeMarie);
        if (!essai::attendre(premiere.connecter()).reussi())
            return false;
        // Written once the login is over, so that the next AuthViewModel built by the test finds
        // an open session with no company and starts on the company choice.
        Reglages::ecrire(AuthViewModel::cleSociete, 0);
        return true;
    }

    // The factories ignore their arguments and return labels whose text tells which screen was
    // built. The window hook is the real one, so sizes and closing behave as in the application.
    static GestionRootView::Vues vues()
    {
        GestionRootView::Vues v;
        v.connexion = [](std::function<void(SocieteDemo)>) { return new QLabel(u"connexion"_qs); };
        v.gestion = [] { return new QLabel(u"gestion"_qs); };
        v.choixSociete = [] { return new QLabel(u"choix"_qs); };
        v.demonstration = [](SocieteDemo, std::function<void()>) { return new QLabel(u"demo"_qs); };
        v.fenetre = &FenetreGestion::suivreConnexion;
        return v;
    }

private Q_SLOTS:
    // A failure here makes Qt Test skip every test function, since none of them can work without
    // the server.
    void initTestCase() { QVERIFY(banc.demarrer()); }
    // Runs before each test function and each data row, so a session stored by one test does not
    // decide the first screen of the next.
    void init() { banc.remettreAZero(); }

    // The rows fix the order of precedence: demonstration, then the running check, then the
    // session, where a company still to choose comes before the management view. The first row
    // sets all four flags and still expects the demonstration.
    void precedence_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<bool>("verification");
        QTest::addColumn<bool>("authentifie");
        QTest::addColumn<bool>("choisir");
        QTest::addColumn<Ecran>("ecran");
        QTest::newRow("démonstration d'abord") << true << true << true << true << Ecran::demonstration;
        QTest::newRow("démonstration sans session") << true << false << false << false << Ecran::demonstration;
        QTest::newRow("vérification") << false << true << true << false << Ecran::ouvertureSession;
        QTest::newRow("gestion") << false << false << true << false << Ecran::gestion;
        QTest::newRow("choix de société") << false << false << true << true << Ecran::choixSociete;
        QTest::newRow("connexion") << false << false << false << false << Ecran::connexion;
    }

    void precedence()
    {
        QFETCH(bool, demo);
        QFETCH(bool, verification);
        QFETCH(bool, authentifie);
        QFETCH(bool, choisir);
        QFETCH(Ecran, ecran);
        QCOMPARE(GestionRootView::ecranPour(demo, verification, authentifie, choisir), ecran);
    }

    // One continuous story on a single window: each step starts from the screen left by the one
    // before, and the two counters add up over the whole test.
    void parcoursDeSession()
    {
        AuthViewModel auth;
        GestionState gestion;
        FenetreGestion fenetre;
        int refus = 0, sorties = 0;
        // Both outcomes of a close are replaced by counters, so a close that would quit is
        // recorded and the test goes on.
        fenetre.refuser = [&] { ++refus; };
        fenetre.quitter = [&] { ++sorties; };
        GestionRootView::Vues v = vues();
        v.connexion = [&auth](std::function<void(SocieteDemo)> demo) -> QWidget * {
            return new LoginMacView(true, &auth, std::move(demo));
        };
        auto *racine = new GestionRootView(auth, gestion, v);
        fenetre.setCentralWidget(racine);

        // Nothing stored: the launch's check is still to run.
        QCOMPARE(racine->ecran(), Ecran::ouvertureSession);
        // The window is not shown yet, so it is given the login form's size by hand for the
        // capture.
        fenetre.resize(560, 740);
        QVERIFY(!essai::capturer(&fenetre, u"racine-ouverture-session"_qs).isEmpty());

        fenetre.show();
        QTRY_COMPARE(racine->ecran(), Ecran::connexion);
        QTRY_VERIFY(fenetre.quitterALaFermeture());
        QTRY_COMPARE(fenetre.size(), QSize(560, 740));
        QVERIFY(!essai::capturer(&fenetre, u"racine-connexion"_qs).isEmpty());
        fenetre.close();
        QCOMPARE(sorties, 1);
        // The close was passed on as a request to quit and did not hide the window, which the
        // following steps still use.
        QVERIFY(fenetre.isVisible());

        // A demonstration wins over the login form, with the management layout; its close
        // still quits.
        racine->ouvrirDemonstration(SocieteDemo::quentix);
        QCOMPARE(racine->ecran(), Ecran::demonstration);
        QVERIFY(!racine->afficheConnexion());
        QTRY_VERIFY(fenetre.quitterALaFermeture());
        racine->quitterDemonstration();
        QCOMPARE(racine->ecran(), Ecran::connexion);

        // Release notes newer than the stored build show once the session is open.
        InfosApplication::definirPourEssai(u"1.0.7"_qs, u"1000726"_qs);
        // Set before the login, because opening the session is what compares the builds: 1000700
        // stored against 1000726 running means there are notes to show.
        Reglages::ecrire(GestionRootView::cleNouveautesVues, 1000700);

        auth.setIdentifiant(BancApp::paul);
        auth.setMotDePasse(BancApp::passePaul);
        QVERIFY(essai::attendre(auth.connecter()).reussi());
        QTRY_COMPARE(racine->ecran(), Ecran::gestion);
        QCOMPARE(qobject_cast<QLabel *>(racine->vueCourante())->text(), u"gestion"_qs);
        QTRY_VERIFY(!fenetre.quitterALaFermeture());
        // The running build is recorded as soon as the notes are due, before the sheet is
        // accepted.
        QCOMPARE(Reglages::entier(GestionRootView::cleNouveautesVues), qint64(1000726));
        // The notes may be empty for this build, in which case no sheet is expected. Otherwise
        // accepting the sheet must also empty the list.
        if (!racine->nouveautes().isEmpty()) {
            QVERIFY(racine->feuilleNouveautes());
            racine->feuilleNouveautes()->accept();
            QVERIFY(racine->nouveautes().isEmpty());
        }
        InfosApplication::restaurerPourEssai();

        // With the management view showing, a close is refused: refus goes to 1 and sorties stays
        // at the 1 counted on the login form.
        fenetre.close();
        QCOMPARE(refus, 1);
        QCOMPARE(sorties, 1);

        // The demonstration wins over the management view too.
        racine->ouvrirDemonstration(SocieteDemo::sports);
        QCOMPARE(racine->ecran(), Ecran::demonstration);
        QTRY_VERIFY(fenetre.quitterALaFermeture());
        racine->quitterDemonstration();
        QTRY_VERIFY(!fenetre.quitterALaFermeture());

        // Attached before the logout so that a reset emitted during it is counted. More than one
        // is accepted.
        QSignalSpy remise(&gestion, &GestionState::reinitialise);
        QVERIFY(essai::attendre(auth.deconnecter()).reussi());
        QCOMPARE(racine->ecran(), Ecran::connexion);
        QVERIFY(remise.size() >= 1);
        QTRY_VERIFY(fenetre.quitterALaFermeture());
    }

    // A stored session opens at once, then the server refuses it: back to the login form.
    void sessionRefuseeParLeServeur()
    {
        AuthViewModel premiere;
        premiere.setIdentifiant(BancApp::paul);
        premiere.setMotDePasse(BancApp::passePaul);
        // Without a kept password the expired session cannot be reopened silently, so the refusal
        // reaches the user.
        premiere.setResterConnecte(false);
        QVERIFY(essai::attendre(premiere.connecter()).reussi());
        // The session stays stored on this side and is ended on the server alone, which is the
        // state the second model starts from.
        banc.serveur.expirerSessions();

        AuthViewModel auth;
        GestionState gestion;
        FenetreGestion fenetre;
        auto *racine = new GestionRootView(auth, gestion, vues());
        fenetre.setCentralWidget(racine);
        // Checked before the window is shown: the stored session is enough to open the management
        // view, and the server's refusal comes later.
        QCOMPARE(racine->ecran(), Ecran::gestion);
        fenetre.show();
        QTRY_COMPARE(racine->ecran(), Ecran::connexion);
        QCOMPARE(auth.texteErreur(), AuthViewModel::messageSessionExpiree);
    }

    // Logged in without a company in use: the company choice fills the window until one is
    // chosen, then the management view comes; logging out from it returns to the login form.
    void choixDeSociete()
    {
        // Must come before the model below is built, as the company choice is expected before any
        // exchange with the server.
        QVERIFY(sessionSansSociete());

        AuthViewModel auth;
        GestionState gestion;
        FenetreGestion fenetre;
        GestionRootView::Vues v = vues();
        v.choixSociete = [&auth] { return new SocieteMacView(&auth, true); };
        auto *racine = new GestionRootView(auth, gestion, v);
        fenetre.setCentralWidget(racine);
        QCOMPARE(racine->ecran(), Ecran::choixSociete);
        // The company choice counts as part of the login layout, which is why the window takes
        // 560×740 here too.
        QVERIFY(racine->afficheConnexion());
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        QTRY_COMPARE(fenetre.size(), QSize(560, 740));
        auto *choix = racine->findChild<SocieteMacView *>();
        QVERIFY(choix);
        QTRY_VERIFY(choix->isVisible());
        // The choice keeps to a column of at most 440 and does not stretch over the 560 of the
        // window.
        QVERIFY(choix->width() <= 440);
        QCOMPARE(choix->filtrees().size(), 2);
        QVERIFY(!essai::capturer(&fenetre, u"racine-choix-societe"_qs).isEmpty());

        choix->definirSelection(5);
        QTest::mouseClick(choix->findChild<QPushButton *>(u"valider"_qs), Qt::LeftButton);
        QCOMPARE(racine->ecran(), Ecran::gestion);
        QCOMPARE(auth.societe()->id, qint64(5));
        // Awaited because the window reaches its new size through an animation, while the screen
        // itself has already changed.
        QTRY_COMPARE(fenetre.size(), QSize(1440, 900));
        if (racine->feuilleNouveautes())
            racine->feuilleNouveautes()->accept();

        QVERIFY(essai::attendre(auth.deconnecter()).reussi());
        QCOMPARE(racine->ecran(), Ecran::connexion);
    }

    // The session opens while the window is still on its way to the login form's size (a
    // stored session read quickly at start-up): the management view takes its own size, not
    // the one the earlier resize was heading for.
    void sessionPendantLeRedimensionnement()
    {
        QVERIFY(sessionSansSociete());

        AuthViewModel auth;
        GestionState gestion;
        FenetreGestion fenetre;
        auto *racine = new GestionRootView(auth, gestion, vues());
        fenetre.setCentralWidget(racine);
        QCOMPARE(racine->ecran(), Ecran::choixSociete);
        // Starting at the management size gives the window a real distance to shrink, so a resize
        // towards the login size has to begin.
        fenetre.resize(1440, 900);
        RetenueAjustement retenue;
        // Installed before the window is shown, or the start of the animation could be missed.
        fenetre.installEventFilter(&retenue);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        // Held at its start, where the window is still large.
        QTRY_VERIFY(retenue.animation);
        fenetre.removeEventFilter(&retenue);
        QPointer<QPropertyAnimation> versConnexion = retenue.animation;
        // Makes sure the animation held is the one heading for the login size, before the session
        // changes under it.
        QCOMPARE(versConnexion->endValue().toRect().size(), QSize(560, 740));
        QVERIFY(fenetre.width() > 800);

        auth.choisirSociete({5, u"Durand Négoce"_qs});
        QCOMPARE(racine->ecran(), Ecran::gestion);
        // Compares the geometry the window is heading for, as its current size may still be on the
        // way.
        QTRY_COMPARE(geometrieVisee(&fenetre).size(), QSize(1440, 900));
        // If the earlier animation still exists it is let go again: were it still in charge, it
        // would pull the window back to 560×740. It may also have been deleted already, leaving
        // the pointer null.
        if (versConnexion)
            versConnexion->resume();
        // With no animation left under the window, nothing can change the size any more and the
        // next line can compare it directly.
        QTRY_VERIFY(!fenetre.findChild<QPropertyAnimation *>());
        QCOMPARE(fenetre.size(), QSize(1440, 900));
        if (racine->feuilleNouveautes())
            racine->feuilleNouveautes()->accept();
    }

    // The contact list follows the session: loaded for its company once the management view
    // shows; a lost session found by it ends the session and empties it.
    void repertoireDeLaSession()
    {
        // Emptied first so that the contacts counted below come from this session's own load and
        // not from an earlier run.
        CacheStore::shared().tables().effacerDossier();
        AuthViewModel auth;
        GestionState gestion;
        RepertoireViewModel repertoire;
        FenetreGestion fenetre;
        GestionRootView::Vues v = vues();
        // Has to complete the set of factories before the root view receives it.
        Demarrage::brancherRepertoire(v, repertoire);
        auto *racine = new GestionRootView(auth, gestion, v);
        fenetre.setCentralWidget(racine);
        fenetre.show();
        QTRY_COMPARE(racine->ecran(), Ecran::connexion);

        auth.setIdentifiant(BancApp::paul);
        auth.setMotDePasse(BancApp::passePaul);
        auth.setResterConnecte(false); // no password kept: a re-login is refused
        QVERIFY(essai::attendre(auth.connecter()).reussi());
        QTRY_COMPARE(racine->ecran(), Ecran::gestion);
        // Both conditions are needed: a snapshot may be there while a load is still running, and
        // the request checked below must be the finished one.
        QTRY_VERIFY(repertoire.snapshot() && !repertoire.isSyncing());
        QCOMPARE(repertoire.societeId(), std::optional(auth.societe()->id));
        QCOMPARE(repertoire.snapshot()->contacts.size(), 3);
        QCOMPARE(banc.requetes(u"tl/bloc/app|repertoire"_qs).last().parametre(u"societe"_qs),
                 QString::number(auth.societe()->id));
        if (racine->feuilleNouveautes())
            racine->feuilleNouveautes()->accept();

        banc.serveur.expirerSessions();
        // The lost session does not make this wait fail; it shows through the return to the login
        // form and the message on the session model.
        QVERIFY(essai::attendre(repertoire.synchroniser(true)).reussi());
        QTRY_COMPARE(racine->ecran(), Ecran::connexion);
        QCOMPARE(auth.texteErreur(), AuthViewModel::messageSessionExpiree);
        // The loss has been dealt with by now: the flag is down again, and neither the contacts
        // nor the company of the ended session remain.
        QVERIFY(!repertoire.sessionPerdue());
        QCOMPARE(repertoire.snapshot(), std::nullopt);
        QCOMPARE(repertoire.societeId(), std::nullopt);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_GestionRootView)
#include "tst_GestionRootView.moc"
