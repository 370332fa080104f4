/*
 * Walks through products in a whole application: one function carries the same product from the
 * list to its window, its save and its media tab, then handles a new one. Each stage waits for the
 * state it needs before acting, since lists, records and computed prices arrive from the test
 * server after the call that asks for them. The results are read on screen and in the server's
 * log, where envois() counts the requests. The windows are held by QPointer, because a window that
 * closes is expected to be destroyed and not merely hidden.
 */
#include "EnvironnementEssai.h"
#include "ParcoursApp.h"

#include "app/Demarrage.h"
#include "commun/FenetresValeurs.h"
#include "commun/RegistreFenetres.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/GestionView.h"
#include "gestion/OngletsGestion.h"
#include "impression/EditeurHTML.h"
#include "impression/EditeurTexte.h"
#include "produits/DescriptifProduit.h"
#include "commun/BoutonAvecHover.h"
#include "listes/ModeleListe.h"
#include "onglets/ListeOngletView.h"
#include "produits/FenetreProduitVue.h"
#include "session/GestionState.h"
#include "session/Nouveaute.h"

#include "BoiteMessage.h"
#include "CaptureFenetre.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QTableView>
#include <QUuid>

#include <memory>

using essai::entrerDansLaGestion;
using namespace Qt::StringLiterals;

// A user's walk through products: see a product online in the "Produits" list, open it, type
// its price before tax, see the price with tax come back, type its description, save; drop an
// image on its media tab; create a product and close it untouched.
class tst_ParcoursProduits : public QObject
{
    Q_OBJECT

    BancApp banc;

    // Counts the requests logged for a point; with a phase given, only those that carry it. The
    // product window uses one point for several phases, so "page" and "page-enregistrer" are
    // counted apart there.
    int envois(const QString &point, const QString &phase = {})
    {
        int n = 0;
        // The condition is a bool added as 0 or 1. An empty phase makes it true for every request.
        for (const RequeteRecue &r : banc.requetes(point))
            n += phase.isEmpty() || r.champ(u"phase"_s) == phase;
        return n;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init() { banc.remettreAZero(); }

    void parcoursProduits()
    {
        // Written before the application opens, with the current build as the one already seen, so
        // that the news does not come up over the walk.
        Reglages::ecrire(GestionRootView::cleNouveautesVues, Nouveaute::buildActuel());
        auto demarrage = std::make_unique<Demarrage>();
        // Declared after demarrage, so destroyed before it: the window never outlives the object
        // that opened it.
        std::unique_ptr<QWidget> fenetre(demarrage->ouvrir());
        entrerDansLaGestion(fenetre.get());
        // A check that fails inside a helper only returns from that helper, so the walk has to
        // stop itself here.
        if (QTest::currentTestFailed())
            return;
        auto *vue = fenetre->findChild<GestionView *>();
        // The map is read, changed and written back whole, which keeps the filters of the other
        // tabs. This is done before the click, so that the tab opens with no filter.
        GestionState::FiltresParOnglet filtres = demarrage->gestion().filtresParOnglet();
        filtres.insert(u"Produits"_s, FiltresListe{});
        demarrage->gestion().definirFiltresParOnglet(filtres);
        QAbstractButton *produits = vue->barreOnglets()->bouton(u"Produits"_s);
        QVERIFY(produits);
        QTest::mouseClick(produits, Qt::LeftButton);
        ListeOngletView *liste = nullptr;
        // findChild() searches below an object and never returns the object itself, so the case
        // where the content is the list view has its own test.
        QTRY_VERIFY((liste = vue->contenu()->findChild<ListeOngletView *>()) ||
                    (liste = qobject_cast<ListeOngletView *>(vue->contenu())));
        // Every date for this walk.
        demarrage->gestion().setFiltresActifs(FiltresListe{});
        // A snapshot alone is not enough: it may be the one from before the filter change, with
        // the new load still running.
        QTRY_VERIFY_WITH_TIMEOUT(liste->etat()->snapshot() && !liste->etat()->chargement(), 15000);

        // The list shows the product online in its "En ligne" column.
        const qint64 id = 1;
        auto *modele = qobject_cast<ModeleListe *>(liste->table()->model());
        QVERIFY(modele);
        // The column is looked up by its key and not by a fixed position, so moving columns does
        // not break the walk; -1 means not found.
        int enLigne = -1;
        for (int c = 0; c < modele->columnCount(); ++c)
            if (modele->headerData(c, Qt::Horizontal, ModeleListe::RoleCle).toString() == u"Online"_s)
                enLigne = c;
        QVERIFY(enLigne >= 0);
        QCOMPARE(modele->headerData(enLigne, Qt::Horizontal).toString(), u"En ligne"_s);
        QCOMPARE(modele->index(modele->rangDe(id), enLigne).data().toString(), u"\u2713"_s);

        // Opening a row of the list (what its double click does) opens its product.
        liste->ouvrir({id});
        QTRY_COMPARE(RegistreFenetres::shared().fenetres<FenetreProduit>().size(), 1);
        QPointer<FenetreProduitVue> fiche =
            qobject_cast<FenetreProduitVue *>(RegistreFenetres::shared().fenetres<FenetreProduit>().first());
        QVERIFY(fiche);
        // The window exists before its product has arrived. Each opening in this walk waits for
        // this face before it touches a field.
        QTRY_COMPARE_WITH_TIMEOUT(fiche->face(), 2, 15000);
        QCOMPARE(fiche->etat().idCourant, id);
        QCOMPARE(fiche->barreOnglets()->count(), 4);
        QVERIFY(fiche->barreOnglets()->isVisible());
        QVERIFY(fiche->barreOnglets()->height() > 0);

        // The price before tax typed; the price with tax comes back from the server.
        QLineEdit *ht = fiche->champ(u"Prix Vente HT"_s);
        // The window is made active so that the field can take the keyboard focus. Selecting
        // everything then makes the typed price replace the old one instead of adding to it.
        fiche->activateWindow();
        ht->setFocus();
        ht->selectAll();
        QTest::keyClicks(ht, u"100"_s);
        QTRY_COMPARE_WITH_TIMEOUT(fiche->champ(u"Prix Vente TTC"_s)->text(), u"120,00"_s, 10000);
        // Three characters were typed, but a single calculation was asked for: 100 before tax came
        // back as 120,00.
        QCOMPARE(envois(u"tl/bloc/app|page"_s, u"page"_s), 1);
        QVERIFY(fiche->windowTitle().endsWith(u" — Modifié"_s));
        // The window shows it online too.
        QVERIFY(fiche->caseACocher(u"Online"_s)->isChecked());

        // A description typed in the detail tab's editor.
        QTRY_VERIFY(fiche->descriptif() && fiche->descriptif()->editeur());
        EditeurTexte *descriptif = fiche->descriptif()->editeur()->texte();
        descriptif->setFocus();
        QTest::keyClicks(descriptif, u"Livre monte"_s);
        // The typed text is in the record's state at once, before any save.
        QCOMPARE(fiche->etat().valeur(u"Descriptif"_s), u"Livre monte"_s);
        QVERIFY(!essai::capturer(fiche, u"parcours-produit"_s).isEmpty());

        // Saved from the toolbar, the window closes.
        fiche->barreOutils()->boutonEnregistrer()->click();
        // The pointer turns null only when the window is destroyed, so hiding it would not pass.
        QTRY_VERIFY_WITH_TIMEOUT(!fiche, 10000);
        QCOMPARE(envois(u"tl/bloc/app|page"_s, u"page-enregistrer"_s), 1);
        // The last request is the save. The price typed as "100" is sent with two decimals,
        // "100,00".
        QCOMPARE(banc.requetes(u"tl/bloc/app|page"_s).last().champ(u"Prix Vente HT"_s), u"100,00"_s);
        QCOMPARE(banc.requetes(u"tl/bloc/app|page"_s).last().champ(u"Descriptif"_s), u"Livre monte"_s);

        // An image dropped on the media tab shows in the preview, then is removed.
        QPointer<FenetreProduitVue> medias =
            qobject_cast<FenetreProduitVue *>(RegistreFenetres::shared().ouvrir(FenetreProduit{id, {}}));
        QVERIFY(medias);
        QTRY_COMPARE_WITH_TIMEOUT(medias->face(), 2, 15000);
        // The tab is found by its title, so its position among the four may change.
        for (int i = 0; i < medias->barreOnglets()->count(); ++i)
            if (medias->barreOnglets()->tabText(i) == u"Médias"_s)
                medias->barreOnglets()->setCurrentIndex(i);
        QTRY_VERIFY(medias->vueMedias().zone && medias->vueMedias().zone->isVisible());
        QCOMPARE(medias->vueMedias().zone->texte()->text(), u"Pas de média"_s);
        QTemporaryDir dossier;
        const QString chemin = dossier.filePath(u"Vitrine.png"_s);
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(chemin));
        QMimeData donnees;
        // The drop carries the address of a local file, as a drag from a file manager does, not
        // the image data.
        donnees.setUrls({QUrl::fromLocalFile(chemin)});
        // The events are sent straight to the zone, with no real drag running. The enter event
        // comes first, as in Qt, where a widget gets a drop only after it has accepted the drag.
        QDragEnterEvent entree(QPoint(40, 40), Qt::CopyAction, &donnees, Qt::LeftButton, {});
        QApplication::sendEvent(medias->vueMedias().zone, &entree);
        QDropEvent depot(QPointF(40, 40), Qt::CopyAction, &donnees, Qt::LeftButton, {});
        QApplication::sendEvent(medias->vueMedias().zone, &depot);
        QTRY_COMPARE_WITH_TIMEOUT(medias->vueMedias().liste->count(), 1, 10000);
        QCOMPARE(medias->vueMedias().liste->item(0)->text(), u"Vitrine.png"_s);
        // The name can be in the list before the preview is drawn, so the image has its own wait.
        QTRY_VERIFY_WITH_TIMEOUT(medias->vueMedias().zone->image()->isVisible(), 10000);
        QVERIFY(!medias->vueMedias().zone->image()->pixmap().isNull());
        QVERIFY(!essai::capturer(medias, u"parcours-produit-media"_s).isEmpty());
        medias->vueMedias().retirer->click();
        // click() returns with the confirmation still open, so the answer is given after it.
        essai::repondre(u"Supprimer"_s);
        QTRY_COMPARE_WITH_TIMEOUT(medias->vueMedias().liste->count(), 0, 10000);
        QCOMPARE(medias->vueMedias().zone->texte()->text(), u"Pas de média"_s);
        // Adding and removing a medium does not mark the product as modified, so the close below
        // has nothing to save.
        QVERIFY(!medias->etat().modifiee());
        medias->close();
        QTRY_VERIFY(!medias);

        // A new product is a draft; closed untouched, it is released.
        QPointer<FenetreProduitVue> nouveau = qobject_cast<FenetreProduitVue *>(
            RegistreFenetres::shared().ouvrir(FenetreProduit{0, QUuid::createUuid()}));
        QVERIFY(nouveau);
        QTRY_COMPARE_WITH_TIMEOUT(nouveau->face(), 2, 15000);
        // Opening with id 0 and a fresh unique id asks the server for one draft.
        QCOMPARE(envois(u"tl/bloc/app|brouillon"_s), 1);
        QVERIFY(nouveau->etat().brouillonNonValide());
        nouveau->close();
        QTRY_VERIFY(!nouveau);
        QTRY_COMPARE(envois(u"tl/bloc/app|brouillon-liberer"_s), 1);
        // Read after the release has been logged, so that the close has already had its effect on
        // the server. An untouched draft is released and not abandoned.
        QCOMPARE(envois(u"tl/bloc/app|brouillon-abandonner"_s), 0);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ParcoursProduits)
#include "tst_ParcoursProduits.moc"
