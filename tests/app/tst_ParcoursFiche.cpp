/*
 * Follows one contact from creation to reopening, and checks that the record typed in a new window
 * is the one the server stores, the search finds and the list opens. The id given by the server
 * links the halves: it is read from the server's state after saving, then compared with the search
 * result and the reopened window. Windows are reached through the shared registry, and waits
 * separate the steps because loading and saving finish later than the keystrokes that start them.
 * The last part changes the reopened record and closes it without saving.
 */
#include "EnvironnementEssai.h"
#include "ParcoursApp.h"

#include "app/Demarrage.h"
#include "commun/FenetresValeurs.h"
#include "commun/MenuChevron.h"
#include "commun/RegistreFenetres.h"
#include "fiche/FicheWindow.h"
#include "fiche/NouvelleFicheRepertoireWindow.h"
#include "fiche/PageFiche.h"
#include "gestion/GestionRootView.h"
#include "gestion/ChampRechercheBarre.h"
#include "gestion/GestionView.h"
#include "gestion/ZoneRecherche.h"
#include "infos/DonneesFicheView.h"
#include "repertoire/ListeRepertoire.h"
#include "session/GestionState.h"
#include "session/Nouveaute.h"

#include "BancApp.h"
#include "BoiteMessage.h"
#include "CaptureFenetre.h"
#include "Reglages.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>

using essai::entrerDansLaGestion;
using namespace Qt::StringLiterals;

// A user creates a contact from the directory and finds it again: log in, Ctrl+N on the
// directory tab, type a name, Ctrl+S, search the name, open it.
class tst_ParcoursFiche : public QObject
{
    Q_OBJECT

    BancApp banc;

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        // The reset comes first so that the list added below survives it. The existing lists are
        // read, completed and put back whole, which leaves the others as they were.
        banc.remettreAZero();
        QJsonObject listes = banc.serveur.etat(u"listes"_s).toObject();
        // The order matters: the test later expects "M." then "Mme" in the menu and picks index 1,
        // "Mme".
        listes.insert(u"Genre"_s, QJsonArray{QJsonObject{{"code", "1"}, {"libelle", "M."}},
                                             QJsonObject{{"code", "2"}, {"libelle", "Mme"}}});
        banc.serveur.definir(u"listes"_s, listes);
    }

    void nouvelleFicheRetrouvee()
    {
        Reglages::ecrire(GestionRootView::cleNouveautesVues, Nouveaute::buildActuel());
        auto demarrage = std::make_unique<Demarrage>();
        std::unique_ptr<QWidget> fenetre(demarrage->ouvrir());
        entrerDansLaGestion(fenetre.get());
        if (QTest::currentTestFailed())
            return;
        GestionState &gestion = demarrage->gestion();
        // Ctrl+N acts on the active tab, so the directory has to be in front for a contact to be
        // created.
        QCOMPARE(gestion.ongletActif(), u"Répertoire"_s);

        QTest::keyClick(fenetre.get(), Qt::Key_N, Qt::ControlModifier);
        QTRY_COMPARE(RegistreFenetres::shared().fenetres<FenetreNouvelleFicheRepertoire>().size(), 1);
        auto *nouvelle = qobject_cast<NouvelleFicheRepertoireWindow *>(
            RegistreFenetres::shared().fenetres<FenetreNouvelleFicheRepertoire>().first());
        QVERIFY(nouvelle);
        // The window appears before its record does; fiche() stays null until then and must not be
        // used earlier.
        QTRY_VERIFY_WITH_TIMEOUT(nouvelle->fiche(), 15000);
        // Taken before the save, since the window deletes itself on closing and the plain pointer
        // would then dangle.
        QPointer<QWidget> garde(nouvelle);
        nouvelle->activateWindow();
        // Keyboard shortcuts are matched against the active window, so the test waits for the
        // activation to take effect.
        QVERIFY(QTest::qWaitForWindowActive(nouvelle));
        auto *nom = nouvelle->fiche()->page()->findChild<QLineEdit *>(u"nom"_s);
        QVERIFY(nom);
        nom->setFocus();
        QTest::keyClicks(nom, u"Zorglub"_s);
        QTRY_COMPARE(nouvelle->windowTitle().endsWith(u" — Modifiée"_s), false);
        QTest::keyClick(nom, Qt::Key_S, Qt::ControlModifier);
        // Waits for the window to be destroyed, not just hidden.
        QTRY_VERIFY_WITH_TIMEOUT(!garde, 15000);

        // The server holds the record, validated.
        qint64 id = 0;
        // The id is not known beforehand, so the record is looked up by name; 0 remains when
        // nothing matches and fails the check below.
        for (const QJsonValue &v :
             banc.serveur.etat(u"fiches"_s).toObject().value(u"Répertoire").toArray())
            if (v.toObject().value(u"Nom").toString() == u"Zorglub")
                id = v.toObject().value(u"Id").toInteger();
        QVERIFY(id > 0);
        // One validation and no abandonment: closing the window after the save must not also
        // discard the draft.
        QCOMPARE(banc.nombre(u"tl/bloc/app|brouillon-valider"_s), 1);
        QCOMPARE(banc.nombre(u"tl/bloc/app|brouillon-abandonner"_s), 0);

        // Found by the search, reopened from the list with Return.
        fenetre->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fenetre.get()));
        auto *vue = fenetre->findChild<GestionView *>();
        // Typed in lower case on purpose: the search has to find "Zorglub" whatever the case.
        QTest::keyClicks(vue->zone()->champ(), u"zorglub"_s);
        QTRY_COMPARE_WITH_TIMEOUT(gestion.resultats().size(), 1, 15000);
        QCOMPARE(gestion.resultats().first().id, id);
        auto *liste = fenetre->findChild<ListeRepertoire *>();
        QVERIFY(liste);
        QTableView *table = liste->table();
        // The table is waited for separately, as its rows may follow the results a little later.
        QTRY_COMPARE(table->model()->rowCount(), 1);
        // Mouse events of an item view belong to its viewport, and visualRect gives coordinates in
        // that same frame. The click makes the row current, which is what Return then opens.
        const QPoint ligne = table->visualRect(table->model()->index(0, 0)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, ligne);
        QTest::keyClick(table, Qt::Key_Return);
        QTRY_COMPARE(RegistreFenetres::shared().fenetres<FenetreFicheContact>().size(), 1);
        auto *fiche = qobject_cast<FicheWindow *>(RegistreFenetres::shared().fenetres<FenetreFicheContact>().first());
        QVERIFY(fiche);
        QCOMPARE(fiche->idAffiche(), id);
        QTRY_COMPARE(fiche->windowTitle(), u"Répertoire : Zorglub"_s);
        QTRY_VERIFY_WITH_TIMEOUT(fiche->edition()->chargee, 15000);
        QVERIFY(!essai::capturer(fiche, u"parcours-fiche"_s).isEmpty());

        // The title comes from the server's list; Ctrl+I shows the record's Infos and Données.
        MenuChevron *genre = fiche->page()->menuGenre();
        // The extra parentheses keep the comma of the braced list from being read as a macro
        // argument separator.
        QTRY_COMPARE(genre->choix(), (QStringList{u"M."_s, u"Mme"_s}));
        genre->menu()->actions().value(1)->trigger();
        QCOMPARE(fiche->edition()->genre, u"Mme"_s);
        banc.serveur.definir(u"infos"_s, QJsonObject{{u"Répertoire"_s,
                                                      QJsonObject{{QString::number(id),
                                                                   QJsonObject{{"infos", "Couleur\tbleu"}}}}}});
        fiche->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fiche));
        QTest::keyClick(fiche, Qt::Key_I, Qt::ControlModifier);
        QTRY_VERIFY(fiche->findChild<DonneesFicheView *>());
        auto *feuille = fiche->findChild<DonneesFicheView *>();
        QTRY_COMPARE(feuille->lignesChargees().size(), 1);
        QCOMPARE(feuille->lignesChargees().first().cle, u"Couleur"_s);
        QVERIFY(!essai::capturer(feuille, u"parcours-fiche-donnees"_s).isEmpty());
        feuille->close();
        // The genre chosen above leaves the record modified, so closing asks a question. The close
        // is queued to run once the event loop turns, which lets repondre be called first and
        // answer the box.
        QTimer::singleShot(0, fiche, [fiche] { fiche->close(); });
        essai::repondre(u"Ne pas enregistrer"_s);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ParcoursFiche)
#include "tst_ParcoursFiche.moc"
