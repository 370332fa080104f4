#include "EnvironnementEssai.h"

#include "session/AuthViewModel.h"
#include "app/Demarrage.h"
#include "app/FenetreGestion.h"
#include "app/GestionCommands.h"
#include "app/GestionDemonstration.h"
#include "app/LoginMacView.h"
#include "app/TavorelApp.h"
#include "app/VueVerificationServeur.h"
#include "commun/RegistreFenetres.h"
#include "gestion/GestionRootView.h"
#include "repertoire/RepertoireViewModel.h"
#include "session/Nouveaute.h"
#include "societe/SocieteMacView.h"

#include "BancApp.h"
#include "CaptureFenetre.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <memory>

// The application as it starts: the main window, its server gate, the login form, and what
// comes after it, driven with the keyboard and the mouse.
class tst_Demarrage : public QObject
{
    Q_OBJECT

    BancApp banc;

    template <typename T> static T *enfant(QWidget *dans, const char *nom)
    {
        T *w = dans->findChild<T *>(QLatin1String(nom));
        if (!w)
            qFatal("pas de %s", nom);
        return w;
    }

    static GestionRootView *racine(QWidget *fenetre)
    {
        return fenetre->findChild<GestionRootView *>();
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
        auto *titre = enfant<QLabel>(fenetre.get(), "titreGestion");
        QVERIFY(titre->isVisible());
        QVERIFY(enfant<QLabel>(fenetre.get(), "texteBientot")->isEnabled());
        QVERIFY(titre->text().startsWith(QStringLiteral("Atelier Durand")));
        QTRY_COMPARE(principale->centralWidget()->size(), QSize(1440, 900));
        QCOMPARE(banc.nombre(BancApp::pointLogin), 1);
        // The chosen company's directory loads behind the management view.
        const RepertoireViewModel &repertoire = demarrage->application().repertoireVM();
        QTRY_VERIFY_WITH_TIMEOUT(repertoire.snapshot() && !repertoire.isSyncing(), 15000);
        QCOMPARE(repertoire.societeId(),
                 std::optional(demarrage->application().authVM().societe()->id));
        QCOMPARE(repertoire.snapshot()->contacts.size(), 2);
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
        auto *table = enfant<QTableWidget>(demo, "tableProduits");
        QVERIFY(table->rowCount() >= 2);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(0, 1)).center());
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          table->visualRect(table->model()->index(1, 1)).center());
        QTest::mouseClick(enfant<QPushButton>(demo, "boutonCreerDevis"), Qt::LeftButton);
        QCOMPARE(demo->devis().size(), 1);
        QCOMPARE(demo->devis().first().produits.size(), 2);
        QVERIFY(demo->feuilleDetail());
        QTRY_VERIFY(demo->feuilleDetail()->isVisible());
        demo->fermerDetail();
        QVERIFY(
            !essai::capturer(fenetre.get(), QStringLiteral("application-demonstration")).isEmpty());
        // Nothing of this went to a server, and the test server heard nothing either.
        QCOMPARE(banc.serveur.journal().size(), 0);

        // Leaving the demonstration takes its subtitle away.
        demo->findChild<QAction *>(QStringLiteral("actionQuitterDemonstration"))->trigger();
        QTRY_COMPARE(racine(fenetre.get())->ecran(), GestionRootView::Ecran::connexion);
        QCOMPARE(fenetre->windowTitle(), QStringLiteral("Gestion"));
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
        QTRY_VERIFY_WITH_TIMEOUT(racine(fenetre.get()), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(racine(fenetre.get())->ecran(), GestionRootView::Ecran::connexion,
                                  15000);
        auto *form = fenetre->findChild<LoginMacView *>();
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
};

TAVOREL_ESSAI_MAIN_IHM(tst_Demarrage)
#include "tst_Demarrage.moc"
