/*
 * Drives the management window with clicks and keys against a test server, then checks the rows,
 * menus, windows and PDF that result, and the requests the server logged. A test that needs
 * particular data edits the server's state first, because the application it then starts logs in
 * and loads from that state. The server's answers arrive while the test runs, so most expected
 * effects are polled for rather than read once. RegistreFenetres and StatutsClients are shared by
 * the whole process and outlive the application a test holds as a local, so leftovers in them
 * could reach the next test.
 */
#include "BoiteMessage.h"
#include "EnvironnementEssai.h"
#include "ParcoursApp.h"

#include "app/Demarrage.h"
#include "app/TavorelApp.h"
#include "commun/FenetresValeurs.h"
#include "commun/MenuAvecHover.h"
#include "commun/RegistreFenetres.h"
#include "documents/DevisWindow.h"
#include "gestion/BarreOutilsGestion.h"
#include "gestion/GestionView.h"
#include "gestion/ZoneRecherche.h"
#include "listes/BarreTotaux.h"
#include "listes/ModeleListe.h"
#include "onglets/ListeOngletView.h"
#include "repertoire/ListeRepertoire.h"
#include "repertoire/ModeleRepertoire.h"
#include "repertoire/RepertoireViewModel.h"
#include "repertoire/StatutsClients.h"
#include "session/GestionState.h"

#include "APIClient.h"
#include "APIEndpoint.h"
#include "BancApp.h"
#include "Ouvertures.h"
#include "PdfEssai.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QSignalSpy>
#include <QTableView>

#include <algorithm>
#include <functional>

using essai::lancerDansLaGestion;
using essai::ouvrirListe;
using namespace Qt::StringLiterals;

// Walks through the management window's lists: a creation by Ctrl+N on a tab only the toolbar
// creates on, a purchase's source document from its menu, the directory's selection printed,
// its contact types and status icons.
class tst_ParcoursListes : public QObject
{
    Q_OBJECT

    BancApp banc;

    // Changes what the server says of Marie at her next login.
    void modifierMarie(const std::function<void(QJsonObject &)> &modifier)
    {
        // A copy: nothing changes on the server until the edited array is handed back by definir
        // below.
        QJsonArray comptes = banc.serveur.etat(u"utilisateurs"_s).toArray();
        // The element type is a reference proxy, so assigning to compte writes into comptes even
        // though the loop variable is taken by value.
        for (QJsonValueRef compte : comptes) {
            QJsonObject c = compte.toObject();
            if (c[u"login"_s] != BancApp::marie)
                continue;
            // Each toObject gives a detached copy, so the change must climb back level by level: u
            // into c, then c into the array. Leave out either assignment and the modification is
            // lost without an error.
            QJsonObject u = c[u"utilisateur"_s].toObject();
            modifier(u);
            c[u"utilisateur"_s] = u;
            compte = c;
        }
        banc.serveur.definir(u"utilisateurs"_s, comptes);
    }

    // Marie also sees these tabs in her first company.
    void ajouterOnglets(const QStringList &ajouts)
    {
        // Capturing ajouts by reference holds because modifierMarie calls the lambda before it
        // returns.
        modifierMarie([&ajouts](QJsonObject &u) {
            // The new tabs go after those she already has; a name already present would be listed
            // twice.
            QJsonArray onglets = u[u"onglets"_s].toArray();
            for (const QString &o : ajouts)
                onglets.append(o);
            u[u"onglets"_s] = onglets;
        });
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    // Qt Test runs this before each test function, so the reset comes ahead of the edits the test
    // makes to the server's state.
    void init() { banc.remettreAZero(); }
    void cleanup()
    {
        // Runs after a failed test too. The windows filed in the registry are not owned by the
        // test's local application, and one left open would falsify the next test's count of
        // windows.
        for (QWidget *w : RegistreFenetres::shared().fenetres<FenetreRemise>())
            delete w;
        for (QWidget *w : RegistreFenetres::shared().fenetres<FenetreDevis>())
            delete w;
    }

    // On "Remises" only the toolbar creates: Ctrl+N in the main window reaches its Ajouter.
    void nouveauSurRemises()
    {
        // Must come before the application logs in, since the tabs are part of what the login
        // answers.
        ajouterOnglets({u"Remises"_s});
        essai::Application app;
        lancerDansLaGestion(app);
        // A failed check inside a helper leaves only that helper, so the test has to look at the
        // result itself and stop before using a window that is not ready.
        if (QTest::currentTestFailed())
            return;
        // "Remises" goes with the products: its button is beside their list.
        QVERIFY(ouvrirListe(app, u"Produits"_s, 1));
        QAbstractButton *remises = nullptr;
        // The search is repeated at each poll, since the button may appear late. Hidden buttons
        // with the same text are passed over, and the last visible match is kept.
        QTRY_VERIFY(([&] {
            for (QAbstractButton *b : app.fenetre->findChildren<QAbstractButton *>())
                if (b->text() == u"Remises"_s && b->isVisible())
                    remises = b;
            return remises != nullptr;
        }()));
        QTest::mouseClick(remises, Qt::LeftButton);
        QTRY_COMPARE(app.demarrage->gestion().ongletActif(), u"Remises"_s);
        auto *vue = app.fenetre->findChild<GestionView *>();
        // findChild looks at descendants only, so the cast covers the case where the content
        // widget is itself the list.
        QTRY_VERIFY(vue->contenu()->findChild<ListeOngletView *>() ||
                    qobject_cast<ListeOngletView *>(vue->contenu()));
        QWidget *fenetre = app.fenetre.get();
        // Qt matches a window's shortcuts only while that window is active, so the key press has
        // to wait for the activation.
        fenetre->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fenetre));
        // Establishes that no such window exists yet, so the one counted below comes from the key
        // press.
        QVERIFY(RegistreFenetres::shared().fenetres<FenetreRemise>().isEmpty());
        QTest::keyClick(fenetre, Qt::Key_N, Qt::ControlModifier);
        QTRY_COMPARE(RegistreFenetres::shared().fenetres<FenetreRemise>().size(), 1);
    }

    // Logged in with a dollar format, the invoices' totals row writes the user's dollars under
    // its amount columns, as the list loads and after a search.
    void totauxEnMonnaieDeLaSession()
    {
        // The format ends with a space and a dollar sign, the suffix looked for in the totals
        // below.
        modifierMarie([](QJsonObject &u) { u[u"monnaie"_s] = u"# ##0.00 $"_s; });
        essai::Application app;
        lancerDansLaGestion(app);
        if (QTest::currentTestFailed())
            return;
        ListeOngletView *liste = ouvrirListe(app, u"Factures"_s, 1);
        QVERIFY(liste);
        // Keeps the amounts alone: blank cells and the "Total" label carry no currency and would
        // make the suffix test fail.
        const auto textes = [liste] {
            QStringList r;
            for (const BarreTotaux::Case &c : liste->totaux()->cases())
                if (!c.texte.isEmpty() && c.texte != u"Total"_s)
                    r.append(c.texte);
            return r;
        };
        const auto enDollars = [&textes] {
            const QStringList t = textes();
            // all_of is true of an empty range, so without the isEmpty test a totals row still
            // waiting for its data would pass.
            return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](const QString &x) {
                return x.endsWith(u" $"_s);
            });
        };
        QTRY_VERIFY2(enDollars(), qPrintable(textes().join(u" | "_s)));
        app.demarrage->gestion().setTexte(u"caron"_s);
        // Waits for the search to shorten the list; otherwise the next check could be met by the
        // totals already shown before it.
        QTRY_VERIFY(liste->table()->model()->rowCount() < 30);
        QTRY_VERIFY2(enDollars(), qPrintable(textes().join(u" | "_s)));
        QVERIFY(liste->totaux()->isVisible());
    }

    // A purchase converted from an order: its context menu offers the order it came from,
    // which opens in its own window.
    void achatEtSonOrigine()
    {
        ajouterOnglets({u"Achats"_s});
        const QString aujourdhui = QDate::currentDate().toString(Qt::ISODate);
        // Builds one row of the tab. achat(951, "A-51", "C-12") gets the code "A951" and a
        // "ConvertiDe" of "C-12"; achat(952, "12", "") gets no "Données" at all, so it has no
        // origin.
        const auto achat = [&](int id, const QString &numero, const QString &origine) {
            QJsonObject o{{u"Id"_s, id},
                          {u"Code"_s, u"A%1"_s.arg(id)},
                          {u"Numéro"_s, numero},
                          {u"Date"_s, aujourdhui},
                          {u"Id Fournisseur"_s, 101},
                          {u"Montant TTC"_s, 120.0},
                          {u"Modification"_s, u"20261215090000"_s}};
            if (!origine.isEmpty())
                o.insert(u"Données"_s, QJsonObject{{u"ConvertiDe"_s, origine}});
            return o;
        };
        // The whole object is read, changed and put back, so the other tabs keep their lists.
        QJsonObject onglets = banc.serveur.etat(u"listesOnglets"_s).toObject();
        onglets.insert(u"Achats"_s, QJsonArray{achat(951, u"A-51"_s, u"C-12"_s),
                                               achat(952, u"12"_s, QString())});
        banc.serveur.definir(u"listesOnglets"_s, onglets);

        essai::Application app;
        lancerDansLaGestion(app);
        if (QTest::currentTestFailed())
            return;
        ListeOngletView *liste = ouvrirListe(app, u"Achats"_s, 2);
        QVERIFY(liste);
        QTableView *table = liste->table();
        // The row is found by its id, so the test does not depend on how the list is sorted; -1
        // stands for not found.
        int rang = -1;
        for (int r = 0; r < table->model()->rowCount(); ++r)
            if (liste->modele()->id(r) == 951)
                rang = r;
        QVERIFY(rang >= 0);
        // visualRect answers in viewport coordinates, which is why the click goes to the viewport,
        // and the same point serves for the menu request.
        const QPoint point = table->visualRect(table->model()->index(rang, 1)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, point);
        QTRY_COMPARE(app.demarrage->gestion().selections().liste, QSet<qint64>{951});
        // The supplier is the one mailed to on this tab.
        const QList<EnvoiMail::Document> documents = liste->etat()->documentsMail({952, 951});
        QCOMPARE(documents.size(), 2);
        // 951 comes first although the call names 952 first. The 101 is the "Id Fournisseur" given
        // to the row above.
        QCOMPARE(documents.at(0), (EnvoiMail::Document{951, u"N° A-51"_s, 101}));

        // Emitting the signal stands in for a right click. The connected slot has to show its menu
        // without blocking, or the lines that look for the popup would not run while it is open.
        Q_EMIT table->customContextMenuRequested(point);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QStringList textes;
        QAction *origine = nullptr;
        for (QAction *a : menu->actions()) {
            textes.append(a->text());
            if (a->text() == u"Ouvrir la commande d'origine 12"_s)
                origine = a;
        }
        // Only the first two entries are compared, in order, so entries further down can change
        // freely. The 12 in the label comes from "C-12".
        QCOMPARE(textes.mid(0, 2),
                 (QStringList{u"Ouvrir l'achat"_s, u"Ouvrir la commande d'origine 12"_s}));
        QVERIFY(origine);
        // Triggering an action from code does not close its menu, hence the explicit close that
        // follows.
        origine->trigger();
        menu->close();
        QTRY_COMPARE(RegistreFenetres::shared().fenetres<FenetreDevis>().size(), 1);
        // Asking for document 952 leaves the count at one, so the window the menu opened already
        // had this value: the row whose "Numéro" is 12.
        QWidget *ouverte =
            RegistreFenetres::shared().ouvrir(FenetreDevis{952, std::nullopt, u"Achats"_s});
        QCOMPARE(RegistreFenetres::shared().fenetres<FenetreDevis>().size(), 1);
        QVERIFY(qobject_cast<DevisWindow *>(ouverte));
    }

    // Two contacts previewed from the toolbar: one PDF of both, in the list's order, with the
    // table's print model; the type picker offers the directory's types; the status icons
    // follow the counts.
    void repertoire()
    {
        // Gives the directory a single print model and leaves its other choices empty; the entries
        // of other tables are kept.
        QJsonObject popups = banc.serveur.etat(u"popups"_s).toObject();
        popups.insert(u"Répertoire"_s,
                      QJsonObject{{u"table"_s, 1},
                                  {u"impressionsWP"_s, QJsonArray{u"Fiche client"_s}},
                                  {u"impressionsScripts"_s, QJsonArray()},
                                  {u"impressionsEtats"_s, QJsonArray()},
                                  {u"mails"_s, QJsonArray()},
                                  {u"mailings"_s, QJsonArray()},
                                  {u"scripts"_s, QJsonArray()},
                                  {u"recherches"_s, QJsonArray()},
                                  {u"tris"_s, QJsonArray()},
                                  {u"go"_s, false}});
        banc.serveur.definir(u"popups"_s, popups);
        // One page per preview, so two contacts must give exactly two pages.
        banc.serveur.definir(u"apercuPages"_s, 1);
        Ouvertures ouvertures;
        essai::Application app;
        lancerDansLaGestion(app);
        if (QTest::currentTestFailed())
            return;
        QWidget *fenetre = app.fenetre.get();
        GestionState &gestion = app.demarrage->gestion();
        auto *liste = fenetre->findChild<ListeRepertoire *>();
        QVERIFY(liste);
        QTableView *table = liste->table();
        QTRY_COMPARE(table->model()->rowCount(), 3);

        // The contact types of the directory, in the search zone's picker.
        RepertoireViewModel &repertoire = app.demarrage->application().repertoireVM();
        // Comparing before the types have loaded would set the picker against an empty list.
        QTRY_VERIFY(!repertoire.types().isEmpty());
        QComboBox *types = fenetre->findChild<GestionView *>()->zone()->typeContact();
        QVERIFY(types);
        QStringList offerts;
        // The list is emptied at each attempt, or entries would pile up from one poll to the next.
        // More than one entry means that something besides "Tous" has arrived.
        QTRY_VERIFY(([&] {
            offerts.clear();
            for (int i = 0; i < types->count(); ++i)
                offerts.append(types->itemText(i));
            return offerts.size() > 1;
        }()));
        QCOMPARE(offerts, QStringList{u"Tous"_s} + repertoire.types());

        // New counts redraw the names' icons.
        QSignalSpy redessin(liste->modele(), &QAbstractItemModel::dataChanged);
        // The signal is emitted by hand, so no new count is needed from the server. One
        // dataChanged is expected for the three rows together, starting at column 0.
        Q_EMIT StatutsClients::shared().statutsChange();
        QCOMPARE(redessin.size(), 1);
        QCOMPARE(redessin.first().at(0).toModelIndex().column(), 0);

        const auto centre = [table](int ligne) {
            return table->visualRect(table->model()->index(ligne, 1)).center();
        };
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centre(0));
        // Ctrl adds the second row to the selection; a plain click would replace the first.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier, centre(1));
        QTRY_COMPARE(gestion.selections().repertoire.size(), 2);
        // The codes are noted in the order of the results, to be matched with the PDF's pages by
        // position.
        const QStringList codes{gestion.resultats().at(0).code, gestion.resultats().at(1).code};

        // The toolbar's Aperçu, once the table's print choices are in.
        MenuAvecHover *apercu = nullptr;
        // The button existing is not enough: it must be enabled and the directory's print choices
        // must have arrived, or the click would come too early.
        QTRY_VERIFY_WITH_TIMEOUT((apercu = fenetre->findChild<MenuAvecHover *>(u"apercu"_s)) &&
                                     apercu->isEnabled() &&
                                     gestion.popups().contains(u"Répertoire"_s),
                                 15000);
        QTest::mouseClick(apercu, Qt::LeftButton);
        QTRY_VERIFY(essai::boiteOuverte());
        essai::repondre(u"Groupé"_s);
        QInputDialog *nom = nullptr;
        QTRY_VERIFY((nom = essai::visible<QInputDialog>()));
        // Accepts the name the dialog proposes, without typing one.
        nom->accept();

        QTRY_COMPARE_WITH_TIMEOUT(ouvertures.urls.size(), 1, 15000);
        const QString chemin = ouvertures.urls.first().toLocalFile();
        QVERIFY(chemin.startsWith(QDir::homePath() + u"/Tavorel/Documents/PDF/"_s));
        QFile fichier(chemin);
        QVERIFY(fichier.open(QIODevice::ReadOnly));
        // One page per contact, in the list's order (the test server's PDF spells the table in
        // its own single-byte encoding).
        const QStringList pages = pdfEssai::textesPages(fichier.readAll());
        QCOMPARE(pages.size(), 2);
        // Only the end of the page text is compared, because the table's name before it is in the
        // server's own encoding. Both pages say "page 1", each being the first page of its own
        // preview.
        for (int i = 0; i < 2; ++i)
            QVERIFY2(pages.at(i).endsWith(u" "_s + codes.at(i) + u" Fiche client page 1"_s),
                     qPrintable(pages.at(i)));
        const auto envois = banc.requetes(u"tl/bloc/app|apercu"_s);
        // Two requests but a single file opened: each contact is previewed separately, and the
        // pages are joined on the application's side.
        QCOMPARE(envois.size(), 2);
        QCOMPARE(envois.first().parametre(u"table"_s), u"Répertoire"_s);
    }

    // The counts per client are asked for the company, not at every refresh of its directory.
    void statutsParSociete()
    {
        essai::Application app;
        lancerDansLaGestion(app);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(app.fenetre->findChild<ListeRepertoire *>());
        StatutsClients &statuts = StatutsClients::shared();
        // Waits until the first counts are in and none is still being asked for, so that a late
        // request is not blamed on the refresh below.
        QTRY_VERIFY_WITH_TIMEOUT(!statuts.statuts().isEmpty() && !statuts.enCours(), 15000);
        RepertoireViewModel &repertoire = app.demarrage->application().repertoireVM();
        QTRY_VERIFY(!repertoire.isSyncing());
        banc.serveur.effacerJournal();
        // Proves that the refresh really published a new directory; without it, a count of zero
        // requests could simply mean that nothing had happened.
        QSignalSpy listes(&repertoire, &RepertoireViewModel::snapshotChange);
        essai::attendre(repertoire.synchroniser(true));
        QVERIFY(!listes.isEmpty());
        QVERIFY(!statuts.enCours());
        QCOMPARE(banc.nombre(u"tl/bloc/app|liste"_s), 0);
    }

    // Logging out from a list sends nothing without a company: the list the view makes again
    // for the session that ended asks for nothing.
    void rienSansSocieteALaDeconnexion()
    {
        essai::Application app;
        lancerDansLaGestion(app);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(ouvrirListe(app, u"Factures"_s, 1));
        // Drops the traffic of the login and of the list, leaving in the journal what follows from
        // the logout.
        banc.serveur.effacerJournal();
        auto *deconnexion = app.fenetre->findChild<MenuAvecHover *>(u"deconnexion"_s);
        QVERIFY(deconnexion);
        QTest::mouseClick(deconnexion, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(essai::racine(app.fenetre.get())->ecran(),
                                  GestionRootView::Ecran::connexion, 15000);
        QTRY_COMPARE(banc.nombre(BancApp::pointDeconnexion), 1);
        // Carries out the pending deleteLater calls now, so whatever the destruction of those
        // objects sets off happens before the journal is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A request of the test's own, sent after: what the logout sent has reached the server
        // by its answer.
        (void)essai::attendre(APIClient::shared().envoyer(APIEndpoint::session()));
        QStringList sansSociete;
        for (const RequeteRecue &r : banc.serveur.journal()) {
            // The company may travel as a form field or as a parameter; the field wins when both
            // are there.
            const QString societe =
                r.aChamp(u"societe"_s) ? r.champ(u"societe"_s) : r.parametre(u"societe"_s);
            // A request that names no company is not counted, only one that names an invalid one.
            // "0", an empty value or text that is not a number all convert to 0 and are reported,
            // while "3" passes. The session point is exempt, which also covers the test's own
            // request.
            if (r.point != BancApp::pointSession &&
                (r.aChamp(u"societe"_s) || r.aParametre(u"societe"_s)) && societe.toLongLong() < 1)
                sansSociete.append(r.point + u' ' + r.champ(u"action"_s));
        }
        QVERIFY2(sansSociete.isEmpty(), qPrintable(sansSociete.join(u", "_s)));
    }

    // The documents counted per client are forgotten when the session ends.
    void statutsOubliesALaDeconnexion()
    {
        essai::Application app;
        lancerDansLaGestion(app);
        if (QTest::currentTestFailed())
            return;
        // The counts must be there first, or finding them empty after the logout would prove
        // nothing.
        QTRY_VERIFY_WITH_TIMEOUT(!StatutsClients::shared().statuts().isEmpty(), 15000);
        auto *deconnexion = app.fenetre->findChild<MenuAvecHover *>(u"deconnexion"_s);
        QVERIFY(deconnexion);
        QTest::mouseClick(deconnexion, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(essai::racine(app.fenetre.get())->ecran(),
                                  GestionRootView::Ecran::connexion, 15000);
        // Checked once, without polling: the counts and their company must already be cleared when
        // the login screen shows.
        QVERIFY(StatutsClients::shared().statuts().isEmpty());
        QCOMPARE(StatutsClients::shared().societe(), qint64(0));
    }
};

// The class uses Q_OBJECT inside a .cpp, so its generated .moc has to be included below the class
// for its slots to be found and run.
TAVOREL_ESSAI_MAIN_IHM(tst_ParcoursListes)
#include "tst_ParcoursListes.moc"
