/*
 * Drives the settings view of a whole application with clicks and keys, then checks both what the
 * view holds and what the test server logged. The server is started once; each test run gets a
 * reset server and a new application, and the windows must go before that application does.
 * ouvrirParametrage() leads to the view, the two click helpers act on its list, and actions()
 * gives the logged requests in order. The log is cleared at chosen steps, so that a later check
 * cannot be met by an earlier request.
 */
#include "EnvironnementEssai.h"
#include "ParcoursApp.h"

#include "app/Demarrage.h"
#include "app/GestionCommands.h"
#include "app/Sortie.h"
#include "app/TavorelApp.h"
#include "commun/FenetresValeurs.h"
#include "commun/RegistreFenetres.h"
#include "gestion/BarreOutilsGestion.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/EnregistrementsEnVol.h"
#include "parametrage/FicheModeleMail.h"
#include "parametrage/FormulairesParametrage.h"
#include "parametrage/ParametrageWindow.h"
#include "parametrage/TableauEditable.h"
#include "session/AuthViewModel.h"
#include "societe/SocieteWindow.h"

#include "BancApp.h"
#include "CaptureFenetre.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// List reloads, setting saves and e-mail model saves are all logged under this one key; only their
// "action" field tells them apart.
const QString point = u"tl/bloc/app|parametrage"_s;

// Clicks the row that carries this code. visualRect() gives viewport coordinates, so the click
// must go to the viewport, not to the list itself. The static_cast requires the list to hold a
// ModeleListeParametrage directly, with no proxy in between.
void cliquerLigne(QListView &liste, const QString &code)
{
    auto *modele = static_cast<ModeleListeParametrage *>(liste.model());
    const QModelIndex i = modele->index(modele->ligneDe(code));
    // A failed check returns from this helper only, and the caller goes on. Without it, an unknown
    // code would give an empty rectangle and the click would land in the top-left corner, perhaps
    // on another row.
    QVERIFY(i.isValid());
    const QPoint centre = liste.visualRect(i).center();
    QTest::mouseClick(liste.viewport(), Qt::LeftButton, {}, centre);
}

// The row must already be in the list: parcours() waits for its code before calling this. A plain
// click comes first at the same point, so the row has been clicked once before the double click.
void doubleCliquerLigne(QListView &liste, const QString &code)
{
    auto *modele = static_cast<ModeleListeParametrage *>(liste.model());
    const QPoint centre = liste.visualRect(modele->index(modele->ligneDe(code))).center();
    QTest::mouseClick(liste.viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(liste.viewport(), Qt::LeftButton, {}, centre);
}

} // namespace

// A settings walk: a list setting edited in its grid and saved on leaving it, an e-mail model
// opened in its window, its subject changed and saved with Ctrl+S, the list reloaded; the main
// toolbar's typed entry turning the view to its type.
class tst_ParcoursParametrage : public QObject
{
    Q_OBJECT

    BancApp banc;
    // Built anew by init() and released at the end of cleanup(), once the windows that work with
    // it are gone.
    std::unique_ptr<essai::Application> app;

    // "Paramétrage…": the company window on its settings tab, once its list is in.
    ParametrageWindow *ouvrirParametrage()
    {
        QAction *parametrage = nullptr;
        // The entry is recognised by its displayed text, so a change of label makes this function
        // return null.
        for (QAction *a : app->demarrage->commandes().findChildren<QAction *>())
            if (a->text() == u"Paramétrage…"_s)
                parametrage = a;
        if (!parametrage)
            return nullptr;
        parametrage->trigger();
        auto *societe =
            qobject_cast<SocieteWindow *>(RegistreFenetres::shared().fenetre(u"societe"_s));
        ParametrageWindow *vue = nullptr;
        // The view is looked up again at each try, because the window can exist before it. Both
        // lists are required: the callers click a row, and parcours() also picks a type. After 10
        // seconds the result is null, even if a view was found without its lists.
        if (!societe || !essai::attendreQue(
                            [&] {
                                vue = qobject_cast<ParametrageWindow *>(societe->vueParametrage());
                                return vue && vue->isVisible() && !vue->etat().lignes().isEmpty() &&
                                       !vue->etat().types().isEmpty();
                            },
                            10000))
            return nullptr;
        return vue;
    }

    // One entry per logged request, in the order of banc.requetes(point), so a position found here
    // is valid there. With "liste" then "enregistrer" logged, indexOf("enregistrer") gives 1 and
    // requetes(point)[1] is the save.
    QStringList actions() const
    {
        QStringList r;
        for (const RequeteRecue &q : banc.requetes(point))
            r.append(q.champ(u"action"_s));
        return r;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        // The server is reset before the application is built, so that the new application starts
        // on the reset data.
        banc.remettreAZero();
        app = std::make_unique<essai::Application>();
        essai::lancerDansLaGestion(*app);
    }
    void cleanup()
    {
        for (QWidget *w : RegistreFenetres::shared().fenetres<FenetreModeleMail>())
            delete w;
        delete RegistreFenetres::shared().fenetre(u"societe"_s);
        // Saves still queued must end before the application is destroyed. On a timeout the macro
        // leaves cleanup() at once, and app then lives until the next init() replaces it.
        QTRY_VERIFY_WITH_TIMEOUT(!FileEnregistrements::shared().occupe(), 20000);
        app.reset();
    }

    void parcours()
    {
        // "Paramétrage…": the company window on its settings tab.
        ParametrageWindow *vue = ouvrirParametrage();
        QVERIFY(vue);
        // A QPointer becomes null if the window is destroyed, which lets the end of the walk check
        // that it is still there.
        QPointer<SocieteWindow> societe =
            qobject_cast<SocieteWindow *>(RegistreFenetres::shared().fenetre(u"societe"_s));
        QVERIFY(societe);

        // A cell of a type 6 item, typed in the grid.
        cliquerLigne(vue->liste(), u"P6A"_s);
        Parametrage::TableauEditable *tableau = nullptr;
        // The grid may appear some time after the click, so it is searched for at each try. The
        // inner parentheses hold an assignment whose result is the condition.
        QTRY_VERIFY((tableau = vue->detail()->findChild<Parametrage::TableauEditable *>()));
        tableau->setBrut(false);
        Parametrage::VueGrille &grille = tableau->vue();
        // Rows and columns count from zero: second row, third column. What is typed here is sent
        // as the second field of the second line, "Virement\t60" further down.
        const QModelIndex cellule = grille.model()->index(1, 2);
        grille.setFocus();
        grille.setCurrentIndex(cellule);
        QTest::keyClick(&grille, Qt::Key_F2);
        QLineEdit *editeur = nullptr;
        QTRY_VERIFY((editeur = grille.viewport()->findChild<QLineEdit *>()));
        editeur->selectAll();
        QTest::keyClicks(editeur, u"45"_s);
        // The edit already counts as pending while the cell editor is open, before Return commits
        // it.
        QVERIFY(vue->etat().grilleModifiee());

        // Ctrl+S of the company window, then the same cell typed again.
        // Return in the last row goes down to a new row.
        QTest::keyClick(editeur, Qt::Key_Return);
        QTRY_COMPARE(vue->etat().grille().lignes(), 3);
        // Qt only matches window shortcuts in the active window, so Ctrl+S would do nothing if the
        // company window were not active.
        QApplication::setActiveWindow(societe);
        societe->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(societe));
        QTest::keyClick(&grille, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(actions().contains(u"enregistrer"_s));
        // Both the logged request and the cleared flag are awaited before the log is emptied.
        // Otherwise the save of "45" could be taken for the save of "60" checked below.
        QTRY_VERIFY(!vue->etat().grilleModifiee());
        banc.serveur.effacerJournal();
        grille.setCurrentIndex(grille.model()->index(1, 2));
        QTest::keyClick(&grille, Qt::Key_F2);
        // The editor is found through the focus this time: the former one may still be a child of
        // the viewport, awaiting deletion, and findChild() could return it. The parent check makes
        // sure that the focus is in this grid.
        QTRY_VERIFY((editeur = qobject_cast<QLineEdit *>(QApplication::focusWidget())) &&
                    editeur->parentWidget() == grille.viewport());
        editeur->selectAll();
        QTest::keyClicks(editeur, u"60"_s);
        QVERIFY(vue->etat().grilleModifiee());

        // Another item: the edit goes without a question.
        cliquerLigne(vue->liste(), u"P6B"_s);
        QTRY_VERIFY(!banc.requetes(point).isEmpty() && actions().contains(u"enregistrer"_s));
        QVERIFY(!vue->findChild<QMessageBox *>());
        const RequeteRecue enregistre = banc.requetes(point)[actions().indexOf(u"enregistrer"_s)];
        QCOMPARE(enregistre.champ(u"code"_s), u"P6A"_s);
        // Cells are separated by a tab and each row ends with \r. The row added by Return was left
        // blank and is not in the text.
        QCOMPARE(enregistre.champ(u"texte"_s), u"Chèque\t0\rVirement\t60\r"_s);

        // The e-mail models, one opened in its window.
        auto *types = vue->findChildren<QComboBox *>().first();
        const int courriels = types->findData(27);
        QVERIFY(courriels >= 0);
        types->setCurrentIndex(courriels);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user, so the signal is emitted by hand.
        Q_EMIT types->activated(courriels);
        QTRY_VERIFY(vue->etat().ligne(u"M1"_s));
        doubleCliquerLigne(vue->liste(), u"M1"_s);
        QList<QWidget *> ouvertes;
        QTRY_VERIFY(!(ouvertes = RegistreFenetres::shared().fenetres<FenetreModeleMail>()).isEmpty());
        auto *fiche = qobject_cast<FicheModeleMail *>(ouvertes.first());
        QVERIFY(fiche);
        // The window opens before its model has arrived; its fields are only used after this.
        QTRY_VERIFY(fiche->etat().mail());
        QVERIFY(QTest::qWaitForWindowExposed(fiche));
        // The subject is the seventh line edit found in the editor. A field added before it shifts
        // this position, and the comparison with "Votre facture de decembre" then fails.
        QLineEdit *objet = fiche->editeur()->findChildren<QLineEdit *>().at(6);
        objet->setFocus();
        QTest::keyClick(objet, Qt::Key_End);
        QTest::keyClicks(objet, u" de decembre"_s);
        // The change of type may have logged a "liste" of its own; with the log emptied, the one
        // awaited below can only follow this save.
        banc.serveur.effacerJournal();
        QTest::keyClick(objet, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(actions().contains(u"mail-enregistrer"_s));
        QCOMPARE(banc.requetes(point)[actions().indexOf(u"mail-enregistrer"_s)].champ(u"objet"_s),
                 u"Votre facture de decembre"_s);
        // The view shows e-mail models: it reloads its list, then its item.
        QTRY_VERIFY(actions().contains(u"liste"_s));
        QTRY_VERIFY(!fiche->etat().modifie());
        // After close() the window may be destroyed or just hidden; the wait below accepts both.
        const QPointer<FicheModeleMail> garde(fiche);
        fiche->close();
        QTRY_VERIFY(!garde || !garde->isVisible());

        // The main toolbar's entry of a type turns the view to it.
        vue->etat().setType(6);
        QVERIFY(societe);
        auto *barre = app->fenetre->findChild<BarreOutilsGestion *>();
        QVERIFY(barre);
        QMenu menu;
        // The menu is filled again at each try until the entry is there. clear() first, or each
        // try would add its entries to those of the one before.
        QTRY_VERIFY([&] {
            menu.clear();
            barre->remplirMenuSociete(menu);
            for (QAction *a : menu.actions())
                if (a->text() == u"Courriels"_s)
                    return true;
            return false;
        }());
        for (QAction *a : menu.actions())
            if (a->text() == u"Courriels"_s)
                a->trigger();
        // The view was put on type 6 just before, so 27 can only come from the menu entry.
        QTRY_COMPARE(vue->etat().type(), 27);
    }

    // Quitting with a grid edit pending asks through the company window: "Enregistrer" sends
    // it before the application ends, "Ne pas enregistrer" sends nothing (the window going away
    // saves nothing), "Annuler" stops the quit with the edit on screen.
    void quitter_data()
    {
        // bouton is the object name of the button that answers the question, fin the exit code
        // expected from the event loop, envois the number of saves the server must have logged.
        QTest::addColumn<QString>("bouton");
        QTest::addColumn<int>("fin");
        QTest::addColumn<int>("envois");
        QTest::newRow("Enregistrer") << u"enregistrer"_s << 0 << 1;
        QTest::newRow("Ne pas enregistrer") << u"nePasEnregistrer"_s << 0 << 0;
        QTest::newRow("Annuler") << u"annuler"_s << 1 << 0;
    }
    // The edit is made, then handlers are set to answer the question and to end the event loop if
    // the quit is stopped. The loop runs next, and its exit code tells the two outcomes apart. The
    // log is read last, once the window is gone and the sends have ended.
    void quitter()
    {
        QFETCH(QString, bouton);
        QFETCH(int, fin);
        QFETCH(int, envois);
        ParametrageWindow *vue = ouvrirParametrage();
        QVERIFY(vue);
        QPointer<SocieteWindow> societe =
            qobject_cast<SocieteWindow *>(RegistreFenetres::shared().fenetre(u"societe"_s));
        cliquerLigne(vue->liste(), u"P6A"_s);
        Parametrage::TableauEditable *tableau = nullptr;
        QTRY_VERIFY((tableau = vue->detail()->findChild<Parametrage::TableauEditable *>()));
        tableau->setBrut(false);
        QAbstractItemModel *m = tableau->vue().model();
        // Set through the model, so no cell editor is open when the quit is asked for.
        QVERIFY(m->setData(m->index(1, 2), u"45"_s, Qt::EditRole));
        QTRY_VERIFY_WITH_TIMEOUT(!societe->etat().chargement(), 10000);
        QVERIFY(!essai::capturer(societe, u"parcours-parametrage-modifie"_s).isEmpty());
        banc.serveur.effacerJournal();

        ControleurFermetureFiche *garde = ControleurFermetureFiche::de(societe);
        QVERIFY(garde);
        int questions = 0;
        // The window is the context object, so the connection ends with it. That matters because
        // the handler holds a reference to the local counter.
        connect(garde, &ControleurFermetureFiche::etatChange, societe,
                [&questions, garde, bouton](ControleurFermetureFiche::Etat e) {
                    if (e != ControleurFermetureFiche::Etat::question)
                        return;
                    ++questions;
                    auto *b = garde->question()->findChild<QAbstractButton *>(bouton);
                    // The click waits for the next turn of the event loop, so that it does not
                    // re-enter the controller during its own state change. With the button as
                    // context, it is dropped if the button goes first.
                    QTimer::singleShot(0, b, [b] { b->click(); });
                });
        // A stopped quit does not end the event loop by itself, so this handler ends it with code
        // 1.
        connect(garde, &ControleurFermetureFiche::demandeTerminee, qApp, [](bool fermee) {
            if (!fermee)
                QCoreApplication::exit(1);
        });
        // 0: the application quit; 1: the quit stopped.
        const QPointer<QWidget> principale(app->fenetre.get());
        const int sortie = essai::executer([] { QVERIFY(!Sortie::quitter()); });
        // The main window closed on the way out has gone with its close.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The window destroyed itself, yet the unique_ptr still holds its address. release() gives
        // it up, or app would delete it a second time.
        if (!principale)
            (void)app->fenetre.release();
        QCOMPARE(sortie, fin);
        QCOMPARE(questions, 1);
        if (fin == 1) {
            QVERIFY(societe && societe->isVisible());
            QVERIFY(vue->etat().grilleModifiee());
        }
        // In the "Annuler" row this removes a window whose edit is still pending; the count of 0
        // below shows that its going sends nothing. If the window is already gone the pointer is
        // null and delete does nothing.
        delete societe;
        // Requests on their way must have reached the log before it is counted.
        QTRY_VERIFY_WITH_TIMEOUT(!EnregistrementsEnVol::shared().occupe(), 20000);
        QStringList textes;
        for (const RequeteRecue &q : banc.requetes(point))
            if (q.champ(u"action"_s) == u"enregistrer"_s)
                textes.append(q.champ(u"code"_s) + u' ' + q.champ(u"texte"_s));
        QCOMPARE(textes.size(), envois);
        if (envois)
            QCOMPARE(textes.first(), u"P6A Chèque\t0\rVirement\t45\r"_s);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ParcoursParametrage)
#include "tst_ParcoursParametrage.moc"
