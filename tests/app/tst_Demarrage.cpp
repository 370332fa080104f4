#include "EnvironnementEssai.h"
#include "ParcoursApp.h"

#include "session/AuthViewModel.h"
#include "app/Demarrage.h"
#include "app/FenetreGestion.h"
#include "app/GestionCommands.h"
#include "app/GestionDemonstration.h"
#include "app/LoginMacView.h"
#include "app/TavorelApp.h"
#include "app/VerificationServeur.h"
#include "app/VueVerificationServeur.h"
#include "commun/MenuAvecHover.h"
#include "commun/RegistreFenetres.h"
#include "gestion/BarreOutilsGestion.h"
#include "gestion/GestionRootView.h"
#include "repertoire/FusionRepertoireView.h"
#include "repertoire/ListeRepertoire.h"
#include "repertoire/RemplacerView.h"
#include "repertoire/RepertoireViewModel.h"
#include "gestion/GestionView.h"
#include "gestion/OngletsGestion.h"
#include "onglets/ListePaniers.h"
#include "onglets/EtatPaniers.h"
#include "onglets/ModelePaniers.h"
#include "produits/CatalogueProduits.h"
#include "session/GestionState.h"
#include "session/Nouveaute.h"
#include "societe/SocieteMacView.h"

#include "BancApp.h"
#include "CaptureFenetre.h"
#include "HorlogeEssai.h"

#include "PingService.h"
#include "commun/Notifications.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <memory>

using essai::enfant;
using essai::entrerDansLaGestion;
using essai::racine;
using namespace Qt::StringLiterals;

// The application as it starts: the main window, its server gate, the login form, and what
// comes after it, driven with the keyboard and the mouse.
class tst_Demarrage : public QObject
{
    Q_OBJECT

    BancApp banc;

    // The gate of a window just opened keeps its four tries, 50 ms apart instead of 3 s: the
    // paths through its failure are the same, without the wait.
    static void porteRapide(QWidget *fenetre)
    {
        auto *verification = fenetre->findChild<VerificationServeur *>();
        QVERIFY(verification);
        VerificationServeur::Reglage r = verification->reglage();
        r.pause = std::chrono::milliseconds(50);
        verification->setReglage(r);
    }

    // The login form of a window just opened, once the gate let it through; null otherwise.
    static LoginMacView *formulaire(QWidget *fenetre)
    {
        const bool connexion = essai::attendreQue(
            [fenetre] {
                return racine(fenetre) &&
                       racine(fenetre)->ecran() == GestionRootView::Ecran::connexion;
            },
            15000);
        return connexion ? fenetre->findChild<LoginMacView *>() : nullptr;
    }

    // The first two products of the demonstration's list, by a click and a Ctrl+click.
    static void choisirDeuxProduits(GestionDemonstration *demo)
    {
        auto *table = enfant<QTableWidget>(demo, "tableProduits");
        QVERIFY(table->rowCount() >= 2);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(0, 1)).center());
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          table->visualRect(table->model()->index(1, 1)).center());
    }

    static bool barreDefilementVisible(QWidget *dans)
    {
        for (const QScrollBar *b : dans->findChildren<QScrollBar *>())
            if (b->isVisible())
                return true;
        return false;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init() { banc.remettreAZero(); }

    // Nothing stored: the gate lets the login form through; the identifier, Return, the
    // password, Return open the session; a company chosen, the management view's placeholder.
    void connexionJusquALaGestion()
    {
        auto demarrage = std::make_unique<Demarrage>();
        std::unique_ptr<QWidget> fenetre(demarrage->ouvrir());
        QVERIFY(fenetre);
        QVERIFY(QTest::qWaitForWindowExposed(fenetre.get()));
        QTRY_VERIFY_WITH_TIMEOUT(racine(fenetre.get()), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(racine(fenetre.get())->ecran(), GestionRootView::Ecran::connexion,
                                  15000);
        auto *form = fenetre->findChild<LoginMacView *>();
        QVERIFY(form);
        // The form has its 560 × 740; the menu bar comes on top of them, and nothing scrolls.
        auto *principale = qobject_cast<QMainWindow *>(fenetre.get());
        QVERIFY(principale);
        QTRY_COMPARE(principale->centralWidget()->size(), QSize(560, 740));
        QVERIFY(principale->menuBar()->height() > 0);
        QCOMPARE(fenetre->height(), 740 + principale->menuBar()->height());
        QTRY_COMPARE(form->size(), QSize(560, 740));
        QVERIFY(!barreDefilementVisible(form));
        QCOMPARE(fenetre->windowTitle(), QStringLiteral("Gestion"));
        QVERIFY(!essai::capturer(fenetre.get(), QStringLiteral("application-connexion")).isEmpty());

        auto *identifiant = enfant<QLineEdit>(form, "identifiant");
        QTRY_VERIFY(identifiant->hasFocus());
        QTest::keyClicks(identifiant, BancApp::marie);
        QTest::keyClick(identifiant, Qt::Key_Return);
        auto *motDePasse = enfant<QLineEdit>(form, "motDePasse");
        QVERIFY(motDePasse->hasFocus());
        QTest::keyClicks(motDePasse, BancApp::passeMarie);
        QTest::keyClick(motDePasse, Qt::Key_Return);

        // Two companies and none chosen yet: the chooser comes first; a double-click picks one.
        QTRY_COMPARE_WITH_TIMEOUT(racine(fenetre.get())->ecran(),
                                  GestionRootView::Ecran::choixSociete, 15000);
        auto *choix = fenetre->findChild<SocieteMacView *>();
        QVERIFY(choix);
        QTRY_VERIFY(choix->isVisible());
        QVERIFY(
            !essai::capturer(fenetre.get(), QStringLiteral("application-choix-societe")).isEmpty());
        auto *liste = enfant<QListWidget>(choix, "societes");
        QCOMPARE(liste->count(), 2);
        const QPoint ligne = liste->visualItemRect(liste->item(0)).center();
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, ligne);
        QTest::mouseDClick(liste->viewport(), Qt::LeftButton, {}, ligne);

        QTRY_COMPARE_WITH_TIMEOUT(racine(fenetre.get())->ecran(), GestionRootView::Ecran::gestion,
                                  15000);
        // The management view, with its tabs and the toolbar on the window.
        auto *vue = fenetre->findChild<GestionView *>();
        QVERIFY(vue);
        QTRY_VERIFY(vue->isVisible());
        QVERIFY(vue->barreOnglets()->bouton(QStringLiteral("Répertoire"))->isChecked());
        auto *barre = fenetre->findChild<QToolBar *>(QStringLiteral("gestion"));
        QVERIFY(barre->isVisible());
        // The toolbar takes its height from the 1440 × 900 under the menu bar.
        QTRY_COMPARE(principale->centralWidget()->size(), QSize(1440, 900 - barre->height()));
        QCOMPARE(barre->width(), 1440);
        QCOMPARE(banc.nombre(BancApp::pointLogin), 1);
        // The chosen company's directory loads behind the management view.
        const RepertoireViewModel &repertoire = demarrage->application().repertoireVM();
        QTRY_VERIFY_WITH_TIMEOUT(repertoire.snapshot() && !repertoire.isSyncing(), 15000);
        QCOMPARE(repertoire.societeId(),
                 std::optional(demarrage->application().authVM().societe()->id));
        QCOMPARE(repertoire.snapshot()->contacts.size(), 3);
        // The directory tab lists them, and the status line counts them.
        auto *listeContacts = fenetre->findChild<ListeRepertoire *>();
        QVERIFY(listeContacts);
        QTRY_COMPARE(listeContacts->table()->model()->rowCount(), 3);
        QTRY_VERIFY(vue->ligneInfo()->texteCompteur()->text().startsWith(QStringLiteral("3 ")));
        // The company in use is the window's subtitle, after its title.
        const QString societe =
            demarrage->application().authVM().titreSociete().value_or(QString());
        QVERIFY(societe.startsWith(QStringLiteral("Atelier Durand")));
        QCOMPARE(fenetre->windowTitle(), QStringLiteral("Gestion — ") + societe);
        QCOMPARE(fenetre->windowHandle()->title(), fenetre->windowTitle());
        // Release notes may be up over the management view: they do not block the capture.
        if (QDialog *notes = racine(fenetre.get())->feuilleNouveautes())
            notes->accept();
        QVERIFY(!essai::capturer(fenetre.get(), QStringLiteral("application-gestion")).isEmpty());
    }

    // No server answers: the gate gives up, "Changer de connexion" leads to the login form,
    // where a demonstration company opens without any server and makes a quote.
    void demonstrationSansServeur()
    {
        Reglages::ecrire(AuthViewModel::cleServeur, BancApp::adresseFermee());
        auto demarrage = std::make_unique<Demarrage>();
        std::unique_ptr<QWidget> fenetre(demarrage->ouvrir());
        porteRapide(fenetre.get());
        QVERIFY(QTest::qWaitForWindowExposed(fenetre.get()));
        auto *porte = fenetre->findChild<VueVerificationServeur *>();
        QVERIFY(porte);
        QTRY_VERIFY_WITH_TIMEOUT(porte->boutonChanger()->isVisible(), 30000);
        QTest::mouseClick(porte->boutonChanger(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(racine(fenetre.get()), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(racine(fenetre.get())->ecran(), GestionRootView::Ecran::connexion,
                                  15000);

        auto *form = fenetre->findChild<LoginMacView *>();
        QTest::mouseClick(enfant<QPushButton>(form, "demonstration"), Qt::LeftButton);
        QTest::mouseClick(enfant<QToolButton>(form, "demo-quentix"), Qt::LeftButton);
        QCOMPARE(racine(fenetre.get())->ecran(), GestionRootView::Ecran::demonstration);

        auto *demo = fenetre->findChild<GestionDemonstration *>();
        QVERIFY(demo);
        QTRY_VERIFY(demo->isVisible());
        QCOMPARE(demo->societe(), SocieteDemo(SocieteDemo::quentix));
        QCOMPARE(fenetre->windowTitle(),
                 QStringLiteral("Gestion — Quentix · Démonstration locale"));
        // What the test server heard so far is the previous case's: a list read of its
        // management view can land after this case began.
        banc.serveur.effacerJournal();
        choisirDeuxProduits(demo);
        QTest::mouseClick(enfant<QPushButton>(demo, "boutonCreerDevis"), Qt::LeftButton);
        QCOMPARE(demo->devis().size(), 1);
        QCOMPARE(demo->devis().first().produits.size(), 2);
        QVERIFY(demo->feuilleDetail());
        QTRY_VERIFY(demo->feuilleDetail()->isVisible());
        demo->fermerDetail();
        QVERIFY(
            !essai::capturer(fenetre.get(), QStringLiteral("application-demonstration")).isEmpty());
        // Nothing of this went to a server, and the test server heard nothing either.
        QStringList entendu;
        for (const RequeteRecue &r : banc.serveur.journal())
            entendu.append(r.point + u' ' + r.champ(QStringLiteral("action")));
        QVERIFY2(entendu.isEmpty(), qPrintable(entendu.join(u" | ")));

        // "Société…" opens the company window with no company to send to: it shows, read-only.
        QAction *societe = nullptr;
        for (QAction *menu : qobject_cast<QMainWindow *>(fenetre.get())->menuBar()->actions())
            if (menu->menu())
                for (QAction *a : menu->menu()->actions())
                    if (a->text() == u"Société…"_s)
                        societe = a;
        QVERIFY(societe && societe->isEnabled());
        societe->trigger();
        QPointer<QWidget> fiche;
        QTRY_VERIFY((fiche = RegistreFenetres::shared().fenetre(QStringLiteral("societe"))) &&
                    fiche->isVisible());
        auto *nom = fiche->findChild<QLineEdit *>(QStringLiteral("Nom"));
        QVERIFY(nom);
        QVERIFY(!nom->isEnabled() || nom->isReadOnly());
        QVERIFY(!fiche->findChild<QWidget *>(QStringLiteral("enregistrer"))->isEnabled());
        QVERIFY(!essai::capturer(fiche, QStringLiteral("demonstration-societe")).isEmpty());
        fiche->close();
        QTRY_VERIFY(!fiche);

        // Leaving the demonstration takes its subtitle away.
        demo->findChild<QAction *>(QStringLiteral("actionQuitterDemonstration"))->trigger();
        QTRY_COMPARE(racine(fenetre.get())->ecran(), GestionRootView::Ecran::connexion);
        QCOMPARE(fenetre->windowTitle(), QStringLiteral("Gestion"));
    }

    // The demonstration as a newcomer walks it, with the keyboard's focus where a user leaves
    // it: first something touched on the login form (the form goes with its focused field),
    // then two quotes in a row of each company (the quotes' buttons are replaced under the
    // focus), leaving and entering again.
    void demonstrationDeBoutEnBout_data()
    {
        QTest::addColumn<int>("societe");
        QTest::addColumn<QString>("avant");
        QTest::newRow("quentix") << int(SocieteDemo::quentix) << QString();
        QTest::newRow("sports, identifiant tapé") << int(SocieteDemo::sports) << u"identifiant"_s;
        QTest::newRow("nutrition, rester connecté")
            << int(SocieteDemo::nutrition) << u"resterConnecte"_s;
    }

    void demonstrationDeBoutEnBout()
    {
        QFETCH(int, societe);
        QFETCH(QString, avant);
        const SocieteDemo choisie = *SocieteDemo::depuisId(societe);
        auto demarrage = std::make_unique<Demarrage>();
        std::unique_ptr<QWidget> fenetre(demarrage->ouvrir());
        QVERIFY(QTest::qWaitForWindowActive(fenetre.get()));
        auto *form = formulaire(fenetre.get());
        QVERIFY(form);
        auto *identifiant = enfant<QLineEdit>(form, "identifiant");
        QTRY_VERIFY(identifiant->hasFocus());
        if (avant == u"identifiant")
            QTest::keyClicks(identifiant, u"m"_s);
        else if (avant == u"resterConnecte")
            QTest::mouseClick(enfant<QAbstractButton>(form, "resterConnecte"), Qt::LeftButton);

        const auto entrer = [&] {
            auto *f = fenetre->findChild<LoginMacView *>();
            QTest::mouseClick(enfant<QPushButton>(f, "demonstration"), Qt::LeftButton);
            QToolButton *tuile = enfant<QToolButton>(f, qPrintable(u"demo-"_s + choisie.code()));
            QTRY_VERIFY(tuile->isVisible());
            QTest::mouseClick(tuile, Qt::LeftButton);
            // The form is deleted before anything else happens, with whatever has the focus.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QTRY_COMPARE(racine(fenetre.get())->ecran(), GestionRootView::Ecran::demonstration);
        };
        const auto quitter = [&](GestionDemonstration *demo) {
            auto *action = demo->findChild<QAction *>(u"actionQuitterDemonstration"_s);
            QVERIFY(action);
            QWidget *bouton = nullptr;
            for (QToolBar *b : fenetre->findChildren<QToolBar *>())
                if (QWidget *w = b->widgetForAction(action); w && w->isVisible())
                    bouton = w;
            QVERIFY(bouton);
            QTest::mouseClick(bouton, Qt::LeftButton);
            QTRY_COMPARE(racine(fenetre.get())->ecran(), GestionRootView::Ecran::connexion);
        };

        entrer();
        QPointer<GestionDemonstration> demo = fenetre->findChild<GestionDemonstration *>();
        QVERIFY(demo);
        QTRY_VERIFY(demo->isVisible());
        QCOMPARE(demo->societe(), choisie);
        choisirDeuxProduits(demo);
        auto *creer = enfant<QPushButton>(demo, "boutonCreerDevis");
        auto *onglets = enfant<QTabBar>(demo, "ongletsDemonstration");
        for (int numero : {1, 2}) {
            if (numero > 1) {
                // Back to the products from the quotes' page.
                QTest::mouseClick(onglets, Qt::LeftButton, {}, onglets->tabRect(0).center());
                QTRY_VERIFY(creer->isVisible());
            }
            QTest::mouseClick(creer, Qt::LeftButton);
            // A window manager activates the sheet later: what was deleted with the click goes
            // first, the main window still active.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCOMPARE(demo->devis().size(), numero);
            QCOMPARE(demo->devis().constLast().id, numero);
            QCOMPARE(demo->devis().constLast().produits.size(), 2);
            QPointer<QDialog> feuille = demo->feuilleDetail();
            QVERIFY(feuille);
            QTRY_VERIFY(feuille->isVisible());
            // The first sheet closes by its button, the second by Escape.
            if (numero == 1)
                QTest::mouseClick(enfant<QPushButton>(feuille, "boutonFermer"), Qt::LeftButton);
            else
                QTest::keyClick(feuille, Qt::Key_Escape);
            QTRY_VERIFY(feuille.isNull());
            // The window manager gives the main window back its activation, and the focus
            // goes back to a quote's button of the list.
            fenetre->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(fenetre.get()));
            QCOMPARE(demo->onglet(), u"Devis"_s);
        }
        QCOMPARE(demo->devis().size(), 2);
        quitter(demo);
        QTRY_VERIFY(demo.isNull());

        // Entering again starts afresh; leaving again still leads to the form.
        entrer();
        demo = fenetre->findChild<GestionDemonstration *>();
        QVERIFY(demo);
        QVERIFY(demo->devis().isEmpty());
        QCOMPARE(demo->onglet(), u"Produits"_s);
        quitter(demo);
        QCOMPARE(fenetre->windowTitle(), u"Gestion"_s);
    }

    // A first start, nothing stored: the user reaches the server field while the gate still
    // tries the built-in address.
    void premierDemarrageVersLeServeur()
    {
        Reglages::ouvrir()->remove(AuthViewModel::cleServeur);
        auto demarrage = std::make_unique<Demarrage>();
        std::unique_ptr<QWidget> fenetre(demarrage->ouvrir());
        QVERIFY(QTest::qWaitForWindowExposed(fenetre.get()));
        auto *porte = fenetre->findChild<VueVerificationServeur *>();
        QVERIFY(porte);
        QVERIFY(porte->boutonChangerAttente()->isVisible());
        QVERIFY(!porte->boutonReessayer()->isVisible());
        QVERIFY(!essai::capturer(fenetre.get(), QStringLiteral("application-porte-attente"))
                     .isEmpty());
        QTest::mouseClick(porte->boutonChangerAttente(), Qt::LeftButton);
        QTRY_VERIFY(racine(fenetre.get()));
        QTRY_COMPARE(racine(fenetre.get())->ecran(), GestionRootView::Ecran::connexion);

        auto *form = fenetre->findChild<LoginMacView *>();
        QVERIFY(form);
        QTest::mouseClick(enfant<QPushButton>(form, "boutonServeur"), Qt::LeftButton);
        QVERIFY(form->serveurVisible());
        auto *champ = enfant<QLineEdit>(form, "serveur");
        QTRY_VERIFY(champ->isVisible());
        champ->selectAll();
        QTest::keyClicks(champ, banc.serveur.adresse());
        QCOMPARE(champ->text(), banc.serveur.adresse());
    }

    // The stored cookie is refused at the next start: the first screens' requests meet the
    // expired session together, and one re-login serves them all.
    void demarrageAvecSessionExpiree()
    {
        Reglages::ecrire(GestionRootView::cleNouveautesVues, Nouveaute::buildActuel());
        {
            essai::Application premiere;
            premiere.fenetre.reset(premiere.demarrage->ouvrir());
            essai::entrerDansLaGestion(premiere.fenetre.get());
        }
        banc.serveur.expirerSessions();
        banc.serveur.effacerJournal();
        essai::Application app;
        app.fenetre.reset(app.demarrage->ouvrir());
        QTRY_VERIFY_WITH_TIMEOUT(racine(app.fenetre.get()), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(racine(app.fenetre.get())->ecran(),
                                  GestionRootView::Ecran::gestion, 15000);
        // The re-login, then the directory's synchronisation that met the session and repeated.
        QTRY_VERIFY_WITH_TIMEOUT(banc.nombre(BancApp::pointLogin) >= 1, 15000);
        const RepertoireViewModel &repertoire = app.demarrage->application().repertoireVM();
        QTRY_VERIFY_WITH_TIMEOUT(repertoire.snapshot() && !repertoire.isSyncing(), 15000);
        QCOMPARE(banc.nombre(BancApp::pointLogin), 1);
    }

    // After a logout the application starts again on the login form with the remembered
    // connection whole: identifier, password, and "Se connecter" ready.
    void redemarrageApresDeconnexion()
    {
        {
            AuthViewModel premiere;
            premiere.setIdentifiant(BancApp::paul);
            premiere.setMotDePasse(BancApp::passePaul);
            QVERIFY(essai::attendre(premiere.connecter()).reussi());
            QVERIFY(essai::attendre(premiere.deconnecter()).reussi());
        }
        auto demarrage = std::make_unique<Demarrage>();
        std::unique_ptr<QWidget> fenetre(demarrage->ouvrir());
        QVERIFY(QTest::qWaitForWindowExposed(fenetre.get()));
        auto *form = formulaire(fenetre.get());
        QVERIFY(form);
        QTRY_VERIFY(!demarrage->application().authVM().isCheckingSession());
        QCOMPARE(enfant<QLineEdit>(form, "identifiant")->text(), BancApp::paul);
        QCOMPARE(enfant<QLineEdit>(form, "motDePasse")->text(), BancApp::passePaul);
        QVERIFY(enfant<QPushButton>(form, "seConnecter")->isEnabled());
    }

    // The gate's "Quitter" when the server stays silent: every window closes, the event loop
    // ends.
    void quitterDepuisLaPorte()
    {
        Reglages::ecrire(AuthViewModel::cleServeur, BancApp::adresseFermee());
        auto demarrage = std::make_unique<Demarrage>();
        QPointer<QWidget> fenetre = demarrage->ouvrir();
        porteRapide(fenetre);
        QVERIFY(QTest::qWaitForWindowExposed(fenetre));
        auto *porte = fenetre->findChild<VueVerificationServeur *>();
        QTRY_VERIFY_WITH_TIMEOUT(porte->boutonQuitter()->isVisible(), 30000);
        QPointer<QWidget> autre = RegistreFenetres::shared().ouvrir(QStringLiteral("banque"));
        QVERIFY(autre && autre->isVisible());

        QSignalSpy fin(qApp, &QCoreApplication::aboutToQuit);
        QCOMPARE(essai::executer(
                     [porte] { QTest::mouseClick(porte->boutonQuitter(), Qt::LeftButton); }),
                 0);
        QCOMPARE(fin.size(), 1);
        QVERIFY(!fenetre || !fenetre->isVisible());
        QVERIFY(!autre || !autre->isVisible());
        delete fenetre;
    }

    // In the management view, "Quitter Tavorel" and Ctrl+Q end the application, while the
    // window's own close button still only beeps.
    void quitterDepuisLaGestion_data()
    {
        QTest::addColumn<bool>("clavier");
        QTest::newRow("menu") << false;
        QTest::newRow("Ctrl+Q") << true;
    }

    void quitterDepuisLaGestion()
    {
        QFETCH(bool, clavier);
        {
            AuthViewModel premiere;
            premiere.setIdentifiant(BancApp::paul);
            premiere.setMotDePasse(BancApp::passePaul);
            QVERIFY(essai::attendre(premiere.connecter()).reussi());
        }
        // No release notes over the view.
        Reglages::ecrire(GestionRootView::cleNouveautesVues, Nouveaute::buildActuel());
        auto demarrage = std::make_unique<Demarrage>();
        QPointer<QWidget> fenetre = demarrage->ouvrir();
        QVERIFY(QTest::qWaitForWindowActive(fenetre));
        QTRY_VERIFY_WITH_TIMEOUT(racine(fenetre), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(racine(fenetre)->ecran(), GestionRootView::Ecran::gestion, 15000);
        QTRY_VERIFY(!qobject_cast<FenetreGestion *>(fenetre.data())->quitterALaFermeture());
        int refus = 0;
        qobject_cast<FenetreGestion *>(fenetre.data())->refuser = [&refus] { ++refus; };
        QVERIFY(!fenetre->close());
        QCOMPARE(refus, 1);
        QVERIFY(fenetre->isVisible());
        QPointer<QWidget> autre = RegistreFenetres::shared().ouvrir(QStringLiteral("banque"));
        QVERIFY(autre && autre->isVisible());
        fenetre->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fenetre));

        QSignalSpy fin(qApp, &QCoreApplication::aboutToQuit);
        QAction *quitter = demarrage->commandes().action(Commande::quitter);
        QCOMPARE(quitter->text(), QStringLiteral("Quitter Tavorel"));
        const int code = essai::executer([&] {
            if (clavier)
                QTest::keyClick(fenetre, Qt::Key_Q, Qt::ControlModifier);
            else
                quitter->trigger();
        });
        QCOMPARE(code, 0);
        QCOMPARE(fin.size(), 1);
        QVERIFY(!fenetre || !fenetre->isVisible());
        QVERIFY(!autre || !autre->isVisible());
        delete fenetre;
    }

    // In the demonstration, with a quote's detail open over it, Ctrl+Q and the main window's
    // close both end the application: the detail does not hold the window's commands.
    void quitterDepuisLaDemonstration_data()
    {
        QTest::addColumn<bool>("clavier");
        QTest::newRow("Ctrl+Q") << true;
        QTest::newRow("fermeture de la fenêtre") << false;
    }

    void quitterDepuisLaDemonstration()
    {
        QFETCH(bool, clavier);
        auto demarrage = std::make_unique<Demarrage>();
        QPointer<QWidget> fenetre = demarrage->ouvrir();
        // Gone before the application's shell, whichever way the case ends.
        const auto fin = qScopeGuard([&fenetre] { delete fenetre; });
        QVERIFY(QTest::qWaitForWindowActive(fenetre));
        QTRY_VERIFY_WITH_TIMEOUT(racine(fenetre), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(racine(fenetre)->ecran(), GestionRootView::Ecran::connexion,
                                  15000);
        auto *form = fenetre->findChild<LoginMacView *>();
        QTest::mouseClick(enfant<QPushButton>(form, "demonstration"), Qt::LeftButton);
        QToolButton *tuile = enfant<QToolButton>(form, "demo-quentix");
        QTRY_VERIFY(tuile->isVisible());
        QTest::mouseClick(tuile, Qt::LeftButton);
        QTRY_COMPARE(racine(fenetre)->ecran(), GestionRootView::Ecran::demonstration);
        auto *demo = fenetre->findChild<GestionDemonstration *>();
        QVERIFY(demo);
        QTRY_VERIFY(demo->isVisible());
        choisirDeuxProduits(demo);
        QTest::mouseClick(enfant<QPushButton>(demo, "boutonCreerDevis"), Qt::LeftButton);
        QPointer<QDialog> feuille = demo->feuilleDetail();
        QVERIFY(feuille);
        QVERIFY(QTest::qWaitForWindowActive(feuille));
        QCOMPARE(feuille->windowTitle(), u"Devis n° 1"_s);

        QSignalSpy sortie(qApp, &QCoreApplication::aboutToQuit);
        const int code = essai::executer([&] {
            if (clavier) {
                QTest::keyClick(feuille, Qt::Key_Q, Qt::ControlModifier);
            } else {
                // The platform drops a window manager's close of a window under a modal one.
                QVERIFY(!QApplication::activeModalWidget());
                fenetre->close();
            }
        });
        QCOMPARE(code, 0);
        QCOMPARE(sortie.size(), 1);
        QVERIFY(!fenetre || !fenetre->isVisible());
        QVERIFY(!feuille || !feuille->isVisible());
    }

    // Through the real application: log in, switch tabs by the bar and by the keyboard, change
    // company from the toolbar, then log out from it.
    // The user selects two contacts of the directory, merges them from the list's footer
    // keeping the second: the server merges and the kept one is selected.
    void fusionDepuisLeRepertoire()
    {
        Reglages::ecrire(GestionRootView::cleNouveautesVues, Nouveaute::buildActuel());
        auto demarrage = std::make_unique<Demarrage>();
        std::unique_ptr<QWidget> fenetre(demarrage->ouvrir());
        entrerDansLaGestion(fenetre.get());
        if (QTest::currentTestFailed())
            return;
        auto *liste = fenetre->findChild<ListeRepertoire *>();
        QVERIFY(liste);
        QTableView *table = liste->table();
        QTRY_COMPARE(table->model()->rowCount(), 3);
        const auto centre = [table](int ligne) {
            return table->visualRect(table->model()->index(ligne, 0)).center();
        };
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centre(0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier, centre(1));
        auto &gestion = demarrage->gestion();
        QTRY_COMPARE(gestion.selections().repertoire, (QSet<qint64>{101, 102}));

        auto *fusionner = enfant<QPushButton>(fenetre.get(), "fusionner");
        QTRY_VERIFY(fusionner->isEnabled());
        banc.serveur.effacerJournal();
        fusionner->click();
        FusionRepertoireView *feuille = nullptr;
        QTRY_VERIFY((feuille = fenetre->findChild<FusionRepertoireView *>()));
        // The records' links come first; the choice is made once they are in.
        QTRY_COMPARE_WITH_TIMEOUT(feuille->etat().liens().size(), 2, 15000);
        QTest::mouseClick(feuille->ligne(102), Qt::LeftButton);
        QCOMPARE(feuille->etat().garder(), 102);
        QVERIFY(feuille->boutonFusionner()->isEnabled());
        feuille->boutonFusionner()->click();

        const auto demandes = [this](const QString &point) {
            QList<RequeteRecue> l;
            for (const RequeteRecue &r : banc.serveur.journal()) {
                if (r.point == point)
                    l.append(r);
            }
            return l;
        };
        const QString fusion = QStringLiteral("tl/bloc/app|fusion");
        QTRY_VERIFY_WITH_TIMEOUT(!demandes(fusion).isEmpty() &&
                                     demandes(fusion).last().champ(QStringLiteral("action")) ==
                                         QStringLiteral("fusionner"),
                                 15000);
        const RequeteRecue envoi = demandes(fusion).last();
        QCOMPARE(envoi.champ(QStringLiteral("ids")), QStringLiteral("101,102"));
        QCOMPARE(envoi.champ(QStringLiteral("garder")), QStringLiteral("102"));
        // The kept record is the selection once the directory reloaded.
        QTRY_COMPARE_WITH_TIMEOUT(gestion.selections().repertoire, QSet<qint64>{102}, 15000);
    }

    // From the directory's search zone the user replaces a town in every shown record, then
    // undoes it: each step is confirmed, the server's records change and come back.
    void remplacerPuisAnnuler()
    {
        Reglages::ecrire(GestionRootView::cleNouveautesVues, Nouveaute::buildActuel());
        auto demarrage = std::make_unique<Demarrage>();
        std::unique_ptr<QWidget> fenetre(demarrage->ouvrir());
        entrerDansLaGestion(fenetre.get());
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE(demarrage->gestion().resultats().size(), 3);
        const auto villeServeur = [this](qint64 id) {
            const QJsonArray fiches = banc.serveur.etat(QStringLiteral("fiches"))
                                          .toObject()
                                          .value(QStringLiteral("Répertoire"))
                                          .toArray();
            for (const QJsonValue &v : fiches) {
                if (v.toObject().value(QStringLiteral("Id")).toInteger() == id)
                    return v.toObject().value(QStringLiteral("Ville")).toString();
            }
            return QString();
        };
        QCOMPARE(villeServeur(101), QStringLiteral("Lyon"));

        enfant<QAbstractButton>(fenetre.get(), "remplacer")->click();
        const auto trouver = [] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (!w->isVisible())
                    continue;
                if (auto *v = qobject_cast<RemplacerView *>(w))
                    return v;
                if (auto *v = w->findChild<RemplacerView *>())
                    return v;
            }
            return static_cast<RemplacerView *>(nullptr);
        };
        QTRY_VERIFY(trouver());
        RemplacerView *vue = trouver();
        QTRY_VERIFY_WITH_TIMEOUT(vue->choixChamp()->findText(QStringLiteral("Ville")) >= 0, 15000);
        const int ville = vue->choixChamp()->findText(QStringLiteral("Ville"));
        vue->choixChamp()->setCurrentIndex(ville);
        Q_EMIT vue->choixChamp()->activated(ville);
        vue->choixFiches()->setCurrentIndex(0);
        Q_EMIT vue->choixFiches()->activated(0);
        QTest::keyClicks(vue->champChercher(), QStringLiteral("Lyon"));
        QTest::keyClicks(vue->champRemplacer(), QStringLiteral("Villeurbanne"));
        QTRY_VERIFY_WITH_TIMEOUT(vue->boutonRemplacer()->isEnabled(), 15000);

        // Each step asks first; the test answers with the question's own button.
        const auto confirmer = [vue] {
            // The previous question may still be there, hidden, until it is deleted.
            const auto visible = [vue]() -> QMessageBox * {
                for (QMessageBox *b : vue->window()->findChildren<QMessageBox *>()) {
                    if (b->isVisible())
                        return b;
                }
                return nullptr;
            };
            QTRY_VERIFY(visible());
            QMessageBox *boite = visible();
            for (QAbstractButton *b : boite->buttons()) {
                if (boite->buttonRole(b) == QMessageBox::AcceptRole) {
                    b->click();
                    return;
                }
            }
            QFAIL("no confirming button");
        };
        vue->boutonRemplacer()->click();
        confirmer();
        QTRY_COMPARE_WITH_TIMEOUT(villeServeur(101), QStringLiteral("Villeurbanne"), 15000);
        QCOMPARE(villeServeur(102), QStringLiteral("Annecy"));
        QTRY_VERIFY(vue->boutonAnnuler()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!vue->etat().enCours(), 15000);
        QTRY_VERIFY(vue->boutonAnnuler()->isEnabled());

        vue->boutonAnnuler()->click();
        confirmer();
        QTRY_COMPARE_WITH_TIMEOUT(villeServeur(101), QStringLiteral("Lyon"), 15000);
        vue->window()->close();
    }

    // The "Paniers" tab of the orders' group shows the company's baskets.
    void paniersDansLaGestion()
    {
        Reglages::ecrire(GestionRootView::cleNouveautesVues, Nouveaute::buildActuel());
        auto demarrage = std::make_unique<Demarrage>();
        std::unique_ptr<QWidget> fenetre(demarrage->ouvrir());
        entrerDansLaGestion(fenetre.get());
        if (QTest::currentTestFailed())
            return;
        auto *vue = fenetre->findChild<GestionView *>();
        demarrage->gestion().setOngletActif(QStringLiteral("Paniers"));
        QTRY_VERIFY(qobject_cast<ListePaniers *>(vue->contenu()));
        auto *paniers = qobject_cast<ListePaniers *>(vue->contenu());
        QTRY_COMPARE(paniers->modele()->rowCount(), 3);
        QTRY_VERIFY(!paniers->etat().chargement());
        QCOMPARE(banc.requetes(QStringLiteral("tl/bloc/app|paniers")).last().champ(
                     QStringLiteral("societe")),
                 QStringLiteral("3"));
        paniers->table()->selectRow(0);
        QCOMPARE(paniers->etat().selection(), QSet<QString>{QStringLiteral("P-101")});
        QTRY_VERIFY(paniers->nombre()->width() >= paniers->nombre()->sizeHint().width());
        QVERIFY(paniers->isVisible());
        const QString chemin = essai::capturer(fenetre.get(), QStringLiteral("application-paniers"));
        QVERIFY(!chemin.isEmpty());
        QCOMPARE(QImage(chemin).size(), fenetre->size() * fenetre->devicePixelRatio());
    }

    void parcoursDeLaGestion()
    {
        // No release notes over the view.
        Reglages::ecrire(GestionRootView::cleNouveautesVues, Nouveaute::buildActuel());
        // The polling loop's ticks come from the test: a user at work, in front.
        HorlogeEssai horloge;
        SurveillanceChangements::Sources sources;
        sources.actif = [] { return true; };
        sources.inactivite = [] { return 0.0; };
        sources.pause = horloge.pause();
        auto demarrage = std::make_unique<Demarrage>();
        demarrage->definirSurveillance(sources);
        std::unique_ptr<QWidget> fenetre(demarrage->ouvrir());
        entrerDansLaGestion(fenetre.get());
        if (QTest::currentTestFailed())
            return;
        auto &auth = demarrage->application().authVM();
        QCOMPARE(auth.societe()->id, 3);
        auto *vue = fenetre->findChild<GestionView *>();
        QTRY_VERIFY(vue->isVisible());

        // By the bar: "Factures" and its list.
        QAbstractButton *factures = vue->barreOnglets()->bouton(QStringLiteral("Factures"));
        QVERIFY(factures);
        QTest::mouseClick(factures, Qt::LeftButton);
        QTRY_VERIFY(factures->isChecked());
        QCOMPARE(vue->contenu()->objectName(), QStringLiteral("listeOnglet"));

        // The invoices change on the server: a later tick of the loop pings them and tells the
        // lists to catch up (the cursor moved on: not a complete reload).
        const auto pingsFactures = [this] {
            int n = 0;
            for (const RequeteRecue &r : banc.requetes(QStringLiteral("tl/bloc/app|ping")))
                n += r.parametre(QStringLiteral("tables")) == QStringLiteral("Factures");
            return n;
        };
        // The tab's first ping, at once, answered and remembered.
        QTRY_COMPARE(pingsFactures(), 1);
        QTRY_VERIFY(PingService::shared().signatures().contains(
            PingService::cleSignature(3, QStringLiteral("Factures"))));
        QSignalSpy synchroniser(&Notifications::shared(), &Notifications::synchroniserListeRecue);
        QJsonObject signatures = banc.serveur.etat(QStringLiteral("signatures")).toObject();
        signatures.insert(QStringLiteral("Factures"), QStringLiteral("20261216090000|7"));
        banc.serveur.definir(QStringLiteral("signatures"), signatures);
        // Three ticks of 5 s while the user works; a tick left by the directory's run is
        // ended too and changes nothing.
        for (int tick = 0; tick < 6 && pingsFactures() == 1; ++tick) {
            QVERIFY(synchroniser.isEmpty());
            QVERIFY(horloge.avancer());
        }
        QTRY_COMPARE(pingsFactures(), 2);
        QTRY_COMPARE(synchroniser.size(), 1);
        QCOMPARE(synchroniser.at(0).at(0).toBool(), false);
        // By the keyboard: the "Activité" shortcut of "Devis", then the directory.
        fenetre->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fenetre.get()));
        QTest::keyClick(fenetre.get(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(vue->barreOnglets()->bouton(QStringLiteral("Devis"))->isChecked());
        QTest::keyClick(fenetre.get(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(vue->barreOnglets()->bouton(QStringLiteral("Répertoire"))->isChecked());
        QVERIFY(vue->ligneInfo());

        // The company item's menu: "Changer de société…" opens the chooser under it.
        auto *barre = fenetre->findChild<BarreOutilsGestion *>();
        QVERIFY(barre && barre->isVisible());
        QMenu menu;
        barre->remplirMenuSociete(menu);
        QAction *changer = menu.findChild<QAction *>(QStringLiteral("changerSociete"));
        QVERIFY(changer);
        changer->trigger();
        QTRY_VERIFY(barre->choixSociete() && barre->choixSociete()->isVisible());
        auto *choix = barre->choixSociete()->findChild<SocieteMacView *>();
        auto *societes = enfant<QListWidget>(choix, "societes");
        QTRY_COMPARE(societes->count(), 2);
        const QPoint seconde = societes->visualItemRect(societes->item(1)).center();
        QTest::mouseClick(societes->viewport(), Qt::LeftButton, {}, seconde);
        QTest::mouseDClick(societes->viewport(), Qt::LeftButton, {}, seconde);
        QTRY_COMPARE(auth.societe()->id, 5);
        QTRY_VERIFY(!barre->choixSociete());
        QTRY_VERIFY(fenetre->windowTitle().contains(QStringLiteral("Durand Négoce")));
        // Company 5 offers "Achats": the bar follows the new session's tabs.
        QTRY_VERIFY(vue->barreOnglets()->bouton(QStringLiteral("Achats")));

        // The logout item: back to the login form, the server told, the session's products
        // forgotten.
        const auto catalogue = essai::attendre(CatalogueProduits::shared().charger(5));
        QVERIFY(catalogue.reussi() && catalogue.valeur && !catalogue.valeur->has_value());
        QVERIFY(CatalogueProduits::shared().catalogue(5));
        auto *deconnexion = barre->findChild<MenuAvecHover *>(QStringLiteral("deconnexion"));
        QVERIFY(deconnexion);
        QTest::mouseClick(deconnexion, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(racine(fenetre.get())->ecran(), GestionRootView::Ecran::connexion,
                                  15000);
        QTRY_COMPARE(banc.nombre(BancApp::pointDeconnexion), 1);
        QVERIFY(!CatalogueProduits::shared().catalogue(5));
        QTRY_VERIFY(!fenetre->findChild<QToolBar *>(QStringLiteral("gestion")) ||
                    !fenetre->findChild<QToolBar *>(QStringLiteral("gestion"))->isVisible());
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_Demarrage)
#include "tst_Demarrage.moc"
