/*
 * Takes the company window through one long scenario in which each stage leaves data for later
 * ones: the new name appears in the next window's title, and the group created midway is the one
 * deleted at the end. Checks alternate between the state held by the windows and the state
 * recorded by banc.serveur. init() resets the server and alters an account before the application
 * starts, and cleanup() removes the windows before the application goes. The stages cannot be
 * reordered freely, since the row counts depend on what came before.
 */
#include "EnvironnementEssai.h"
#include "ParcoursApp.h"

#include "app/Demarrage.h"
#include "app/GestionCommands.h"
#include "commun/FenetresValeurs.h"
#include "commun/RegistreFenetres.h"
#include "gestion/BarreOutilsGestion.h"
#include "infos/BoutonsListe.h"
#include "societe/AjoutUtilisateurDialogue.h"
#include "societe/AutomatismeWindow.h"
#include "societe/GroupeWindow.h"
#include "societe/ListeSociete.h"
#include "societe/LogoSociete.h"
#include "societe/LogoSocieteView.h"
#include "societe/OngletIdentiteSociete.h"
#include "societe/SocieteWindow.h"

#include "BancApp.h"
#include "BoiteMessage.h"
#include "CaptureFenetre.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

using namespace Qt::StringLiterals;

// A member of the maker's staff walks through the company window: renames the company, opens
// the settings tab, creates a group and adds a contact to it, creates an automation, drops a
// logo, trashes the group.
class tst_ParcoursSociete : public QObject
{
    Q_OBJECT

    BancApp banc;
    // Held by the class, not by the test, so that cleanup() can delete the remaining windows first
    // even when a failed check leaves parcours() early.
    std::unique_ptr<essai::Application> app;

    // Fills a fresh menu through the toolbar and searches it by exact text, without opening it on
    // screen. The menu belongs to the main window, so it is still there when the caller triggers
    // the action. Returns null when no text matches, which the caller has to check.
    QAction *actionSociete(const QString &texte)
    {
        auto *barre = app->fenetre->findChild<BarreOutilsGestion *>();
        auto *menu = new QMenu(app->fenetre.get());
        barre->remplirMenuSociete(*menu);
        for (QAction *a : menu->actions())
            if (a->text() == texte)
                return a;
        return nullptr;
    }

    // Keyboard shortcuts and focus need an active window, so this is called before keys are typed
    // in a newly opened one. Returns false if the window does not become active in time.
    static bool activer(QWidget *w)
    {
        QApplication::setActiveWindow(w);
        w->activateWindow();
        return QTest::qWaitForWindowActive(w);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        // The reset comes first, so that it cannot undo the account change below; the launch comes
        // last, so that the login already finds the changed account.
        banc.remettreAZero();
        // Qt's JSON classes hand out copies. A change made in the inner object therefore has to be
        // put back level by level: into the account, into the array, then into the server.
        QJsonArray comptes = banc.serveur.etat(u"utilisateurs"_s).toArray();
        QJsonObject marie = comptes.at(0).toObject();
        QJsonObject utilisateur = marie.value(u"utilisateur"_s).toObject();
        utilisateur.insert(u"velcour"_s, true);
        marie.insert(u"utilisateur"_s, utilisateur);
        comptes.replace(0, marie);
        banc.serveur.definir(u"utilisateurs"_s, comptes);
        app = std::make_unique<essai::Application>();
        essai::lancerDansLaGestion(*app);
    }
    // Runs after a failed test too, so any of these windows may be open or absent. Deleting a null
    // pointer does nothing, which covers a company window that has already closed.
    void cleanup()
    {
        for (QWidget *w : RegistreFenetres::shared().fenetres<FenetreGroupe>())
            delete w;
        for (QWidget *w : RegistreFenetres::shared().fenetres<FenetreAutomatisme>())
            delete w;
        delete RegistreFenetres::shared().fenetre(u"societe"_s);
        app.reset();
    }

    void parcours()
    {
        // "Fiche Société…", rename, Ctrl+S: saved and closed.
        QAction *fiche = actionSociete(u"Fiche Société…"_s);
        QVERIFY(fiche);
        fiche->trigger();
        QPointer<SocieteWindow> w = qobject_cast<SocieteWindow *>(RegistreFenetres::shared().fenetre(u"societe"_s));
        QVERIFY(w);
        QTRY_VERIFY_WITH_TIMEOUT(!w->etat().chargement(), 10000);
        QCOMPARE(w->onglets()->currentIndex(), 0);
        QVERIFY(activer(w));
        auto *nom = w->findChild<OngletIdentiteSociete *>()->findChild<QLineEdit *>(u"Nom"_s);
        nom->setFocus();
        // Moves the cursor to the end and drops any selection, so the typed text is appended:
        // "Atelier Durand" becomes "Atelier Durand SA" instead of being replaced.
        nom->end(false);
        QTest::keyClicks(nom, u" SA"_s);
        QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
        // The save is asynchronous and the window closes once it is done, so the server's record
        // is read after the pointer has turned null.
        QTRY_VERIFY_WITH_TIMEOUT(!w, 10000);
        const QJsonArray saves = banc.serveur.etat(u"societesEnregistrees"_s).toArray();
        QCOMPARE(saves.size(), 1);
        QCOMPARE(saves.first().toObject().value(u"societe"_s).toInteger(), 3);
        QCOMPARE(saves.first().toObject().value(u"champs"_s).toObject().value(u"Nom"_s).toString(),
                 u"Atelier Durand SA"_s);

        // "Paramétrage…" opens the window on its settings tab.
        QAction *parametrage = nullptr;
        for (QAction *a : app->demarrage->commandes().findChildren<QAction *>())
            if (a->text() == u"Paramétrage…"_s)
                parametrage = a;
        QVERIFY(parametrage);
        parametrage->trigger();
        // The same QPointer now follows a second window, as the first was destroyed after its
        // save.
        w = qobject_cast<SocieteWindow *>(RegistreFenetres::shared().fenetre(u"societe"_s));
        QVERIFY(w);
        QTRY_COMPARE(w->onglets()->currentIndex(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!w->etat().chargement(), 10000);
        QCOMPARE(w->windowTitle(), u"Société : Atelier Durand SA"_s);

        // A new group from the groups list: named, saved, then a contact added with credentials.
        w->onglets()->setCurrentIndex(0);
        auto *groupes = w->findChild<ListeSociete *>(u"groupes"_s);
        QTest::mouseClick(groupes->boutons()->boutonAjout(), Qt::LeftButton);
        QList<QWidget *> ouvertes = RegistreFenetres::shared().fenetres<FenetreGroupe>();
        QCOMPARE(ouvertes.size(), 1);
        QPointer<GroupeWindow> g = qobject_cast<GroupeWindow *>(ouvertes.first());
        QVERIFY(g);
        QVERIFY(activer(g));
        QTest::keyClicks(g->findChild<QLineEdit *>(u"nom"_s), u"Logistique"_s);
        // Saves through the state object and waits for the outcome. The window stays open this
        // time, because the contact is added in it next.
        QCOMPARE(essai::attendre(g->etat().enregistrer(false)).valeur, std::optional<bool>(true));
        QCOMPARE(g->windowTitle(), u"Groupe Logistique"_s);
        // The company window must pick up the group created in another window: three groups
        // before, four now. The deletion at the end brings the count back to three.
        QTRY_COMPARE(w->etat().lignes(SocieteEtat::Membre::groupes).size(), 4);
        QTRY_VERIFY(g->boutonAjout()->isEnabled());
        QTest::mouseClick(g->boutonAjout(), Qt::LeftButton);
        QTRY_VERIFY(g->feuille() && g->feuille()->isVisible());
        // The contact is set straight in the state instead of being searched for in the sheet. The
        // pending addition is copied, completed and stored again, so its other fields keep their
        // values.
        EtatGroupe::Ajout a = *g->etat().ajout();
        Contact c;
        c.id = 101;
        c.nom = u"Martin"_s;
        a.contact = c;
        g->etat().setAjout(a);
        // The same button is used twice: this click brings up the login fields, and the second
        // one, after they are filled in, sends the addition.
        QTest::mouseClick(g->feuille()->boutonAjouter(), Qt::LeftButton);
        QTRY_VERIFY(g->feuille()->login()->isVisible());
        QTest::keyClicks(g->feuille()->login(), u"martin"_s);
        QTest::keyClicks(g->feuille()->motDePasse(), u"secret-1"_s);
        QTest::mouseClick(g->feuille()->boutonAjouter(), Qt::LeftButton);
        // The pending addition is cleared once it has gone through; the user list is then polled
        // for the new member.
        QTRY_VERIFY(!g->etat().ajout());
        QTRY_COMPARE(g->etat().utilisateurs().size(), 1);
        QVERIFY(!essai::capturer(g, u"parcours-societe-groupe"_s).isEmpty());
        g->close();
        QTRY_VERIFY(!g);

        // A new automation from its tab, saved with Ctrl+S and listed.
        w->onglets()->setCurrentIndex(3);
        auto *automatismes = w->findChild<ListeSociete *>(u"automatismes"_s);
        QTest::mouseClick(automatismes->boutons()->boutonAjout(), Qt::LeftButton);
        ouvertes = RegistreFenetres::shared().fenetres<FenetreAutomatisme>();
        QCOMPARE(ouvertes.size(), 1);
        QPointer<AutomatismeWindow> au = qobject_cast<AutomatismeWindow *>(ouvertes.first());
        QVERIFY(activer(au));
        QTest::keyClicks(au->findChild<QLineEdit *>(u"titre"_s), u"Inventaire"_s);
        QTest::keyClick(au, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!au, 10000);
        // The list held two automations before, and the new one is expected in the last row.
        QTRY_COMPARE(automatismes->modele()->rowCount(), 3);
        QCOMPARE(automatismes->modele()->lignes().last().texte(u"Titre"_s), u"Inventaire"_s);

        // A PNG dropped on the logo: uploaded, then shown from the server's address.
        w->onglets()->setCurrentIndex(0);
        QTemporaryDir dossier;
        // The unusual 6 by 3 size serves as a marker: finding it again in the view shows that this
        // very image was displayed.
        QImage image(6, 3, QImage::Format_ARGB32);
        image.fill(Qt::darkGreen);
        const QString chemin = dossier.filePath(u"logo.png"_s);
        QVERIFY(image.save(chemin, "PNG"));
        auto *zone = w->findChild<ZoneLogo *>();
        QMimeData donnees;
        donnees.setUrls({QUrl::fromLocalFile(chemin)});
        // The drag is imitated by sending the events directly to the zone, entry first and drop
        // second. The events keep a pointer to the MIME data without owning it, so donnees must
        // outlive both.
        QDragEnterEvent entree(QPoint(20, 20), Qt::CopyAction, &donnees, Qt::LeftButton, {});
        QApplication::sendEvent(zone, &entree);
        QVERIFY(zone->survol());
        QDropEvent depot(QPointF(20, 20), Qt::CopyAction, &donnees, Qt::LeftButton, {});
        QApplication::sendEvent(zone, &depot);
        QTRY_VERIFY_WITH_TIMEOUT(!w->etat().logo().isEmpty(), 10000);
        QTRY_VERIFY(banc.nombre(u"logo-societe/3"_s) >= 1);
        auto *logo = w->findChild<LogoSocieteView *>();
        QTRY_COMPARE(logo->logo().image().size(), QSize(6, 3));
        QVERIFY(!essai::capturer(w, u"parcours-societe-logo"_s).isEmpty());

        // The group trashed from its list with Delete.
        qint64 id = 0;
        for (const LigneBrute &l : w->etat().lignes(SocieteEtat::Membre::groupes))
            if (l.texte(u"Nom"_s) == u"Logistique"_s)
                id = l.id();
        QVERIFY(id > 0);
        // The row is selected through the state, then the table takes the focus so that Delete
        // acts on that selection.
        w->etat().definirChoisis(SocieteEtat::Membre::groupes, {id});
        groupes->vue()->setFocus();
        QTest::keyClick(groupes->vue(), Qt::Key_Delete);
        // Delete asks for confirmation first; the group goes once the "Supprimer" button has been
        // chosen.
        essai::repondre(u"Supprimer"_s);
        QTRY_COMPARE(w->etat().lignes(SocieteEtat::Membre::groupes).size(), 3);
        const QJsonArray suppressions = banc.serveur.etat(u"suppressions"_s).toArray();
        QCOMPARE(suppressions.size(), 1);
        QCOMPARE(suppressions.first().toObject().value(u"post"_s).toString(), u"Groupes"_s);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ParcoursSociete)
#include "tst_ParcoursSociete.moc"
