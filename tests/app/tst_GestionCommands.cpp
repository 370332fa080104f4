/*
 * Drives the menu commands through their actions and through key presses, then checks what is
 * enabled, what opens and what closes. One BancApp, started once and reset before each test,
 * serves the whole class. The static rules for titles, tabs and the right to create are checked
 * first, without a session. The other tests build their own AuthViewModel, GestionState and
 * GestionCommands, then name the window in front with forcerFenetreCle, because the commands
 * follow what that window publishes. Windows opened by a command are looked up in the shared
 * RegistreFenetres and closed by the test that opened them.
 */
#include "EnvironnementEssai.h"

#include "BancApp.h"

#include "session/AuthViewModel.h"
#include "app/GestionCommands.h"
#include "app/Scenes.h"
#include "commun/FenetresValeurs.h"
#include "commun/Notifications.h"
#include "commun/RegistreFenetres.h"
#include "commun/ValeursFocalisees.h"
#include "session/GestionState.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/FermetureEchap.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QSignalSpy>

// The menu bar against the window in front and the session.
class tst_GestionCommands : public QObject
{
    Q_OBJECT

    BancApp banc;

    // Looks the action up by its data, which holds the tab's name, because a displayed title can
    // differ from it ("Détail" is shown as "Détail facturé"). The tests use the result without a
    // null check, so ask only for a tab that the session lists.
    static QAction *activite(GestionCommands &c, const QString &onglet)
    {
        for (auto *a : c.actionsActivite())
            if (a->data().toString() == onglet)
                return a;
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Scenes are declared once, in the registry shared by the process; enSession needs them
        // for its commands to open quote, payment and company windows. Only the management window
        // is given a builder here, and a plain label is enough for it.
        QVERIFY(banc.demarrer());
        ContexteScenes c;
        c.fenetreGestion = [] { return new QLabel(QStringLiteral("gestion")); };
        declarerScenes(RegistreFenetres::shared(), c);
    }
    void init() { banc.remettreAZero(); }

    void libelles_data()
    {
        // "creable" is the answer expected when both flags are true and the count of creations is
        // 0. Title and right to create are separate: "Agenda" has a title of its own yet creates
        // nothing, and "SAV" gets the bare "Nouveau".
        QTest::addColumn<QString>("onglet");
        QTest::addColumn<QString>("titre");
        QTest::addColumn<bool>("creable");
        QTest::newRow("Factures") << u"Factures"_qs << u"Nouvelle facture"_qs << true;
        QTest::newRow("Réglements Achats") << u"Réglements Achats"_qs << u"Nouveau paiement fournisseur"_qs << true;
        QTest::newRow("Agenda") << u"Agenda"_qs << u"Nouvel événement"_qs << false;
        QTest::newRow("autre") << u"SAV"_qs << u"Nouveau"_qs << false;
        QTest::newRow("Plan comptable") << u"Plan comptable"_qs << u"Nouveau compte"_qs << true;
    }

    void libelles()
    {
        QFETCH(QString, onglet);
        QFETCH(QString, titre);
        QFETCH(bool, creable);
        QCOMPARE(GestionCommands::libelleNouveau(onglet), titre);
        // The first call takes its answer from the tab alone. The next two switch off one flag at
        // a time, and either one is enough to refuse a tab that could otherwise create, such as
        // "Factures".
        QCOMPARE(GestionCommands::peutCreer(true, onglet, true, 0), creable);
        QCOMPARE(GestionCommands::peutCreer(false, onglet, true, 0), false);
        QCOMPARE(GestionCommands::peutCreer(true, onglet, false, 0), false);
    }

    void creationEnCoursBloqueLesDocuments()
    {
        // With a count of 1, "Factures" is refused while "Produits" is still accepted, so the
        // count must not be applied to every tab alike.
        QCOMPARE(GestionCommands::peutCreer(true, u"Factures"_qs, true, 1), false);
        QCOMPARE(GestionCommands::peutCreer(true, u"Produits"_qs, true, 1), true);
    }

    void ordreDesOnglets()
    {
        // The result ignores the order of the input and drops "Formation": eight names go in,
        // seven come out.
        QCOMPARE(GestionCommands::ongletsVisibles({u"Répertoire"_qs, u"Achats"_qs, u"Devis"_qs,
                                                   u"Liens"_qs, u"Produits"_qs, u"Formation"_qs,
                                                   u"Factures"_qs, u"Comptabilité"_qs}),
                 (QStringList{u"Répertoire"_qs, u"Produits"_qs, u"Devis"_qs, u"Factures"_qs,
                              u"Achats"_qs, u"Comptabilité"_qs, u"Liens"_qs}));
        // The order also depends on which tabs are present: "Factures" comes before "Produits"
        // here, but after it in the longer list above.
        QCOMPARE(GestionCommands::ongletsVisibles({u"Produits"_qs, u"Factures"_qs}),
                 (QStringList{u"Factures"_qs, u"Produits"_qs}));
        QCOMPARE(GestionCommands::ongletsActivite(std::nullopt), QStringList{u"Répertoire"_qs});
        QCOMPARE(GestionCommands::titreOnglet(u"Détail"_qs), u"Détail facturé"_qs);
    }

    // Logged out: only what needs no session is enabled.
    void horsSession()
    {
        // Nobody logs in, so the view model keeps its initial state for the whole test.
        AuthViewModel auth;
        GestionState gestion;
        GestionCommands c(auth, gestion, RegistreFenetres::shared());
        QLabel autre(u"À propos"_qs);
        // The window in front publishes nothing. That is enough for "Fermer", but leaves saving,
        // preview, printing and mail without anything to run.
        ValeursFocalisees::forcerFenetreCle(&autre);
        c.actualiser();
        QVERIFY(!c.action(Commande::nouveau)->isEnabled());
        QCOMPARE(c.action(Commande::nouveau)->text(), u"Nouveau répertoire"_qs);
        QVERIFY(!c.actionDeconnexion()->isEnabled());
        // The directory's item stays in the menu without a session; it is disabled rather than
        // removed.
        QCOMPARE(c.actionsActivite().size(), 1);
        QVERIFY(!activite(c, u"Répertoire"_qs)->isEnabled());
        QVERIFY(c.action(Commande::fermer)->isEnabled());
        QVERIFY(c.action(Commande::gestion)->isEnabled());
        QVERIFY(c.actionApropos()->isEnabled());
        for (auto cmd : {Commande::enregistrer, Commande::apercu, Commande::imprimer, Commande::mail})
            QVERIFY(!c.action(cmd)->isEnabled());
        // Shortcuts from the one table.
        QCOMPARE(c.action(Commande::retours)->shortcut(), Raccourcis::sequence(Commande::retours));
    }

    // Escape while a combo box's list is open closes the list only: the window and what the
    // user chose in it stay.
    void echapFermeLaListeOuverte()
    {
        AuthViewModel auth;
        GestionState gestion;
        GestionCommands c(auth, gestion, RegistreFenetres::shared());
        QMainWindow principale;
        // The commands are installed on the main window, while the keys below are pressed in
        // another top-level window. The test therefore also covers shortcuts reaching beyond the
        // window that carries them.
        c.installer(&principale);
        principale.show();
        QWidget fenetre;
        auto *choix = new QComboBox(&fenetre);
        choix->addItems({u"Chèque"_qs, u"Virement"_qs, u"Espèces"_qs});
        // A choice other than the first, so that a list falling back to its first entry on Escape
        // would be noticed.
        choix->setCurrentIndex(1);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowActive(&fenetre));
        ValeursFocalisees::forcerFenetreCle(&fenetre);
        choix->showPopup();
        QTRY_VERIFY(QApplication::activePopupWidget());
        // The open list is a popup of its own and has the keyboard, so the key goes to it and not
        // to the combo box.
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QVERIFY(fenetre.isVisible());
        QCOMPARE(choix->currentIndex(), 1);

        // With no list open, Escape is "Fermer", which closes the window in front as its close
        // button would, guarded or not.
        QTest::keyClick(choix, Qt::Key_Escape);
        QTRY_VERIFY(!fenetre.isVisible());
    }

    // "Fermer" closes a window that publishes nothing and carries no guard (the About window,
    // the release notes…), never the management window.
    void fermerUneFenetreSansGarde()
    {
        AuthViewModel auth;
        GestionState gestion;
        GestionCommands c(auth, gestion, RegistreFenetres::shared());
        QMainWindow principale;
        c.installer(&principale);
        // This published value is what marks the window as the management window; without it the
        // window would be closed like the label further down.
        ValeursFenetre::de(&principale)->publierFenetreActive(FenetreActive::gestion);
        principale.show();
        QVERIFY(QTest::qWaitForWindowActive(&principale));
        ValeursFocalisees::forcerFenetreCle(&principale);
        QTest::keyClick(&principale, Qt::Key_Escape);
        // Lets a close that was merely queued take place before the check. A QTRY_VERIFY would
        // prove nothing here, since the window is still visible at its first look.
        QCoreApplication::processEvents();
        QVERIFY(principale.isVisible());

        QLabel apropos(u"À propos"_qs);
        apropos.show();
        QVERIFY(QTest::qWaitForWindowActive(&apropos));
        ValeursFocalisees::forcerFenetreCle(&apropos);
        QTest::keyClick(&apropos, Qt::Key_Escape);
        QTRY_VERIFY(!apropos.isVisible());
        QVERIFY(principale.isVisible());
    }

    // A sheet over the management window (its release notes) takes that window's input, not the
    // application's: the commands' keys go on working in the other windows.
    void commandesSousUneFeuilleDeLaGestion()
    {
        AuthViewModel auth;
        GestionState gestion;
        GestionCommands c(auth, gestion, RegistreFenetres::shared());
        QMainWindow principale;
        c.installer(&principale);
        ValeursFenetre::de(&principale)->publierFenetreActive(FenetreActive::gestion);
        principale.show();
        QVERIFY(QTest::qWaitForWindowActive(&principale));
        QDialog feuille(&principale);
        // Window modality blocks the parent window only. An application-modal dialog would also
        // take the input of the label shown next, and Escape would not reach it.
        feuille.setWindowModality(Qt::WindowModal);
        feuille.open();
        QVERIFY(QTest::qWaitForWindowExposed(&feuille));

        QLabel apropos(u"À propos"_qs);
        apropos.show();
        QVERIFY(QTest::qWaitForWindowActive(&apropos));
        ValeursFocalisees::forcerFenetreCle(&apropos);
        QTest::keyClick(&apropos, Qt::Key_Escape);
        QTRY_VERIFY(!apropos.isVisible());
        QVERIFY(principale.isVisible());
        // Escape closed the window in front alone: neither the sheet nor the window beneath it
        // moved.
        QVERIFY(feuille.isVisible());
    }

    void valeursDeLaFenetreDevant()
    {
        AuthViewModel auth;
        GestionState gestion;
        GestionCommands c(auth, gestion, RegistreFenetres::shared());

        // These labels are never shown. Forcing the window in front is enough for the commands to
        // read its values, so there is no activation to wait for.
        QLabel principale(u"gestion"_qs);
        ValeursFenetre::de(&principale)->publierFenetreActive(FenetreActive::gestion);
        ValeursFocalisees::forcerFenetreCle(&principale);
        QVERIFY(!c.action(Commande::fermer)->isEnabled());
        QVERIFY(!c.action(Commande::enregistrer)->isEnabled());

        QLabel fiche(u"fiche"_qs);
        int enregistrements = 0;
        ActionsTraitement t;
        // Saving is the only treatment filled in, so preview, printing and mail must stay
        // disabled: each item depends on its own callback.
        t.enregistrer = [&] { ++enregistrements; };
        ValeursFenetre::de(&fiche)->publierTraitements(t);
        ValeursFocalisees::forcerFenetreCle(&fiche);
        QVERIFY(c.action(Commande::fermer)->isEnabled());
        QVERIFY(c.action(Commande::enregistrer)->isEnabled());
        QVERIFY(!c.action(Commande::apercu)->isEnabled());
        QVERIFY(!c.action(Commande::imprimer)->isEnabled());
        QVERIFY(!c.action(Commande::mail)->isEnabled());
        c.action(Commande::enregistrer)->trigger();
        QCOMPARE(enregistrements, 1);

        // The window's own "Nouveau", disabled: no fallback to the tab's command.
        ValeursFenetre::de(&fiche)->publierNouveauLocal(NouveauLocal{u"Nouvelle ligne"_qs, false, [] {}});
        // The title comes from the window even while its command is disabled.
        QCOMPARE(c.action(Commande::nouveau)->text(), u"Nouvelle ligne"_qs);
        QVERIFY(!c.action(Commande::nouveau)->isEnabled());
        int lignes = 0;
        // Publishing again replaces the earlier value, and the action follows at once, with the
        // same window in front and no call to actualiser.
        ValeursFenetre::de(&fiche)->publierNouveauLocal(NouveauLocal{u"Nouvelle ligne"_qs, true, [&] { ++lignes; }});
        QVERIFY(c.action(Commande::nouveau)->isEnabled());
        c.action(Commande::nouveau)->trigger();
        QCOMPARE(lignes, 1);

        // Withdrawn values disable the items again.
        ValeursFenetre::de(&fiche)->publierTraitements(std::nullopt);
        QVERIFY(!c.action(Commande::enregistrer)->isEnabled());
        // The forced window outlives the test, whereas the label is destroyed on return; clearing
        // it leaves no pointer to a dead widget.
        ValeursFocalisees::forcerFenetreCle(nullptr);
    }

    void enSession()
    {
        AuthViewModel auth;
        auth.setIdentifiant(BancApp::paul);
        auth.setMotDePasse(BancApp::passePaul);
        // Logging in is asynchronous: attendre waits for the outcome. The commands are built
        // afterwards, so they start with the session already open.
        QVERIFY(essai::attendre(auth.connecter()).reussi());
        QVERIFY(auth.isAuthenticated());
        QVERIFY(auth.societe());

        GestionState gestion;
        GestionCommands c(auth, gestion, RegistreFenetres::shared());
        QLabel principale(u"gestion"_qs);
        ValeursFenetre::de(&principale)->publierFenetreActive(FenetreActive::gestion);
        ValeursFocalisees::forcerFenetreCle(&principale);

        QVERIFY(c.actionDeconnexion()->isEnabled());
        QStringList titres;
        for (auto *a : c.actionsActivite())
            titres.append(a->text());
        QCOMPARE(titres, (QStringList{u"Répertoire"_qs, u"Factures"_qs}));
        QVERIFY(activite(c, u"Factures"_qs)->isEnabled());
        QCOMPARE(activite(c, u"Factures"_qs)->shortcut(), QKeySequence(u"Ctrl+Shift+F"_qs));

        // Control goes from the menu item to the state's active tab, and from there to the title
        // and availability of "Nouveau".
        activite(c, u"Factures"_qs)->trigger();
        QCOMPARE(gestion.ongletActif(), u"Factures"_qs);
        QCOMPARE(c.action(Commande::nouveau)->text(), u"Nouvelle facture"_qs);
        QVERIFY(c.action(Commande::nouveau)->isEnabled());
        c.action(Commande::nouveau)->trigger();
        // A new invoice opens a FenetreDevis, titled "Devis": this window type serves for invoices
        // too.
        const auto devis = RegistreFenetres::shared().fenetres<FenetreDevis>();
        QCOMPARE(devis.size(), 1);
        QCOMPARE(devis.first()->windowTitle(), u"Devis"_qs);
        // Each "Nouveau" opens a window of its own.
        c.nouveau();
        QCOMPARE(RegistreFenetres::shared().fenetres<FenetreDevis>().size(), 2);
        for (auto *f : RegistreFenetres::shared().fenetres<FenetreDevis>())
            f->close();

        // The tab is set straight on the state, although this account's menu lists only
        // "Répertoire" and "Factures"; creation follows the active tab, not the menu.
        gestion.setOngletActif(u"Réglements Achats"_qs);
        c.nouveau();
        QVERIFY(RegistreFenetres::shared().fenetre(u"paiements"_qs));
        RegistreFenetres::shared().fenetre(u"paiements"_qs)->close();

        // The main window's toolbar creates first when it can; the menu's creation otherwise.
        int parLaBarre = 0;
        bool barrePeut = true;
        // The hook's return value says whether it took care of the creation. The counter adds that
        // same value, so it stays at 1 after the second call, where the hook refuses and the
        // payments window opens instead.
        c.creerDansLaGestion = [&] {
            parLaBarre += barrePeut;
            return barrePeut;
        };
        // Started after the earlier windows were created, so it counts only what the calls below
        // open.
        QSignalSpy creees(&RegistreFenetres::shared(), &RegistreFenetres::fenetreCreee);
        c.nouveau();
        QCOMPARE(parLaBarre, 1);
        QCOMPARE(creees.size(), 0);
        barrePeut = false;
        c.nouveau();
        QCOMPARE(parLaBarre, 1);
        QTRY_VERIFY(RegistreFenetres::shared().fenetre(u"paiements"_qs));
        RegistreFenetres::shared().fenetre(u"paiements"_qs)->close();
        // The hook refers to locals declared after the commands, which are therefore destroyed
        // before them; it is emptied while they still exist.
        c.creerDansLaGestion = {};

        QSignalSpy onglet(&Notifications::shared(), &Notifications::societeOngletRecue);
        for (auto *a : c.menus().first()->actions())
            if (a->text() == u"Paramétrage…"_qs)
                a->trigger();
        // The item must do two things: send the notification once and open the company window. If
        // no item carried that text, the count would stay at 0 and fail here.
        QCOMPARE(onglet.size(), 1);
        QVERIFY(RegistreFenetres::shared().fenetre(u"societe"_qs));
        RegistreFenetres::shared().fenetre(u"societe"_qs)->close();

        c.actionDeconnexion()->trigger();
        // Logging out is asynchronous too. Once it is done, the actions must have been disabled
        // without a call to actualiser.
        QTRY_VERIFY(!auth.isAuthenticated());
        QVERIFY(!c.actionDeconnexion()->isEnabled());
        QVERIFY(!c.action(Commande::nouveau)->isEnabled());
        ValeursFocalisees::forcerFenetreCle(nullptr);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_GestionCommands)
#include "tst_GestionCommands.moc"
