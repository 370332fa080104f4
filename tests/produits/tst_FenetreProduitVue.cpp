#include "BancApp.h"
#include "BoiteMessage.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"
#include "FenetreProduitEssai.h"
#include "HorlogeEssai.h"
#include "Ouvertures.h"
#include "PdfEssai.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/DefilementHorizontal.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/ZoneTexte.h"
#include "impression/ApercuPDF.h"
#include "impression/EditeurHTML.h"
#include "impression/ImpressionService.h"
#include "infos/BoutonsListe.h"
#include "infos/EncadreInfos.h"
#include "produits/ChoixProduit.h"
#include "produits/CompositionProduit.h"
#include "produits/DescriptifProduit.h"
#include "produits/DetailStockView.h"
#include "produits/EditeurTarifAchat.h"
#include "produits/Encadre.h"
#include "produits/FenetreProduitVue.h"
#include "produits/ProduitsAssocies.h"
#include "produits/QuantiteComposant.h"
#include "produits/TableauTexte.h"
#include "produits/TarifsAchats.h"
#include "repertoire/ChoixClient.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include "commun/BoutonAvecHover.h"
#include "commun/ValeursFocalisees.h"
#include "commun/VueIndisponible.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPdfDocument>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The product window drawn offscreen against the test server: its faces, the general block and
// the tabs, typing a price, saving.
class TestFenetreProduitVue : public QObject, public FenetreProduitEssai
{
    Q_OBJECT


    // The window's load has ended and the events it posted have run: nothing it showed was taken
    // for an edit, and no exchange waits to be sent.
    bool auRepos(FenetreProduitVue *f)
    {
        if (!essai::attendreQue([f] { return f->etat().chargementFini; }, 30000))
            return false;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return !f->etat().modifiee() && horloge->enAttente() == 0;
    }

    static void montrerOnglet(FenetreProduitVue *f, const QString &nom)
    {
        QTabBar *barre = f->barreOnglets();
        for (int i = 0; i < barre->count(); ++i)
            if (barre->tabText(i) == nom)
                barre->setCurrentIndex(i);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init() { QVERIFY(ouvrirSession()); }
    void cleanup() { fermerSession(); }

    void fiche()
    {
        QPointer<FenetreProduitVue> f = ouvrir(210);
        QTRY_COMPARE(f->face(), 2);
        QCOMPARE(f->champ(u"Référence"_s)->text(), u"ÉCROU-M8"_s);
        QCOMPARE(f->champ(u"Désignation"_s)->text(), u"Écrou hexagonal M8 inox"_s);
        QCOMPARE(f->champ(u"Ordre"_s)->text(), u"3"_s);
        QCOMPARE(f->champ(u"Prix Vente HT"_s)->text(), u"12,50"_s);
        QVERIFY(f->caseACocher(u"Online"_s)->isChecked());
        QVERIFY(!f->caseACocher(u"Vente en ligne"_s)->isChecked());
        QVERIFY(f->caseACocher(u"DB-TVAFrance"_s)->isChecked());
        QCOMPARE(f->windowTitle(), u"Produit ÉCROU-M8 : Écrou hexagonal M8 inox"_s);
        QCOMPARE(f->barreOnglets()->count(), 8);
        QCOMPARE(f->barreOnglets()->tabText(f->barreOnglets()->currentIndex()), u"Détail"_s);
        QVERIFY(!f->ligneErreur()->isVisible());
        const QString chemin = essai::capturer(f, u"produit-detail"_s);
        QVERIFY(!chemin.isEmpty());
        QCOMPARE(QImage(chemin).size(), f->size() * f->devicePixelRatio());

        // Typing a price before tax brings the other back; the title says it is modified.
        QLineEdit *ht = f->champ(u"Prix Vente HT"_s);
        ht->setFocus();
        ht->selectAll();
        QTest::keyClicks(ht, u"20"_s);
        QVERIFY(f->windowTitle().endsWith(u" — Modifié"_s));
        QVERIFY(horloge->liberer());
        QTRY_COMPARE(f->champ(u"Prix Vente TTC"_s)->text(), u"24,00"_s);
        QCOMPARE(ht->text(), u"20"_s);

        // A number that does not read is outlined.
        QLineEdit *poids = f->champ(u"Poids"_s);
        poids->setFocus();
        QTest::keyClicks(poids, u"O"_s);
        QVERIFY(horloge->avancer());
        QTRY_VERIFY(poids->property("invalide").toBool());
        QTest::keyClick(poids, Qt::Key_Backspace);
        QVERIFY(!poids->property("invalide").toBool());

        // The toolbar saves and closes.
        f->barreOutils()->boutonEnregistrer()->click();
        QTRY_VERIFY(!f);
        QCOMPARE(banc.requetes(u"tl/bloc/app|page"_s).last().champ(u"phase"_s), u"page-enregistrer"_s);
    }

    // While the toolbar's save runs, the form takes no typing and the moves are off; the save
    // is kept among the actions quitting waits for, and the window closes once it went through.
    void enregistrementEnCours()
    {
        gestion->definirIdsAffiches(u"Produits"_s, {210, 211});
        QPointer<FenetreProduitVue> f = ouvrir(210);
        QVERIFY(auRepos(f));
        BoutonAvecHover *suivant = f->barreOutils()->boutonNavigation(Commande::ficheSuivante);
        QTRY_VERIFY(suivant->isEnabled());
        QLineEdit *designation = f->champ(u"Désignation"_s);
        designation->setFocus();
        QTest::keyClicks(designation, u" bis"_s);
        Panne lente;
        lente.point = u"tl/bloc/app|page"_s;
        lente.delaiMs = 500;
        banc.serveur.panne(lente);
        f->barreOutils()->boutonEnregistrer()->click();
        QVERIFY(f->etat().enregistrement);
        QVERIFY(EnregistrementsEnVol::shared().occupe(&f->etat()));
        QVERIFY(designation->isReadOnly());
        QVERIFY(!f->caseACocher(u"Online"_s)->isEnabled());
        QVERIFY(!suivant->isEnabled());
        // A space typed into the stock button opens no sheet on the record being saved.
        QToolButton *stock = f->boutonDetailStock();
        QVERIFY(stock->isVisibleTo(f));
        stock->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(stock, Qt::Key_Space);
        QVERIFY(!f->feuilleStock());
        QVERIFY(!essai::capturer(f, u"produit-enregistrement"_s).isEmpty());
        QTRY_VERIFY(!f);
        QCOMPARE(banc.requetes(u"tl/bloc/app|page"_s).last().champ(u"Désignation"_s),
                 u"Écrou hexagonal M8 inox bis"_s);
    }

    void onglets()
    {
        QPointer<FenetreProduitVue> f = ouvrir(210);
        QTRY_COMPARE(f->face(), 2);
        QTabBar *barre = f->barreOnglets();
        barre->setCurrentIndex(5);
        QCOMPARE(barre->tabText(5), u"Auteurs"_s);
        QTRY_VERIFY(f->findChild<QTableWidget *>() && f->findChild<QTableWidget *>()->isVisible());
        QCOMPARE(f->findChild<QTableWidget *>()->item(0, 0)->text(), u"Jeanne Martin"_s);
        QVERIFY(!f->champ(u"Prix Vente HT"_s));
        QVERIFY(!essai::capturer(f, u"produit-auteurs"_s).isEmpty());
        barre->setCurrentIndex(2);
        QTRY_VERIFY(!f->findChild<QTableWidget *>());
        QTRY_VERIFY(f->vueMedias().liste && f->vueMedias().liste->isVisible());
        // Switching tabs never modifies the record.
        QVERIFY(!f->etat().modifiee());
        QCOMPARE(banc.nombre(u"tl/bloc/app|page"_s), 0);
        delete f;
    }

    // The price block: the VAT menu follows "Code TVA" and a choice goes to the server, which
    // prices the product again; the stock limits follow stock management.
    void prixEtTVA()
    {
        QPointer<FenetreProduitVue> f = ouvrir(210);
        QTRY_COMPARE(f->face(), 2);
        QComboBox *tva = f->choixTVA();
        QCOMPARE(tva->currentText(), u"TVA 20 %"_s);
        QCOMPARE(tva->count(), 2);
        QVERIFY(f->ligne(u"Stock min/max"_s));
        QCOMPARE(f->champ(u"Stock minimum"_s)->text(), u"1 000 000,00"_s.replace(u' ', QChar(0x202f)));
        QVERIFY(f->ligne(u"Prix en devise"_s));
        QVERIFY(!essai::capturer(f, u"produit-detail-blocs"_s).isEmpty());

        tva->setFocus();
        QTest::keyClick(tva, Qt::Key_Down);
        QCOMPARE(f->etat().valeur(u"Code TVA"_s), u"2"_s);
        QVERIFY(horloge->liberer());
        QTRY_COMPARE(f->champ(u"Prix Vente TTC"_s)->text(), u"13,19"_s);
        QCOMPARE(banc.requetes(u"tl/bloc/app|page"_s).last().champ(u"Code TVA"_s), u"2"_s);
        QCOMPARE(tva->currentText(), u"TVA 5,5 %"_s);

        // Without stock management the limits go, and come back with it.
        f->caseACocher(u"Gestion de stock"_s)->click();
        QVERIFY(!f->ligne(u"Stock min/max"_s));
        QVERIFY(f->detailsStock()->isHidden());
        f->caseACocher(u"Gestion de stock"_s)->click();
        QVERIFY(f->ligne(u"Stock min/max"_s));
        QVERIFY(f->detailsStock()->isVisible());
        delete f;
    }

    // The supplier prices under the detail blocks: none for a service; a change in the list
    // reloads its rows alone, the rest of the window untouched.
    void tarifsFournisseurs()
    {
        QPointer<FenetreProduitVue> f = ouvrir(210);
        QTRY_COMPARE(f->face(), 2);
        TarifsAchats *t = f->tarifsAchats();
        QTRY_VERIFY(t && t->isVisible());
        QCOMPARE(t->table()->rowCount(), 2);
        QCOMPARE(t->produit(), 210);
        f->champ(u"Désignation"_s)->setFocus();
        QTest::keyClicks(f->champ(u"Désignation"_s), u" A4"_s);
        t->boutons()->boutonAjout()->click();
        QTRY_VERIFY(t->editeur());
        t->editeur()->choixFournisseur()->selectionner(Contact{});
        QVERIFY(!t->editeur()->boutonEnregistrer()->isEnabled());
        Contact durand;
        durand.id = 100;
        durand.nom = u"Fournil SARL"_s;
        t->editeur()->choixFournisseur()->selectionner(durand);
        t->editeur()->boutonEnregistrer()->click();
        QTRY_COMPARE(t->table()->rowCount(), 3);
        QCOMPARE(f->etat().reponse->achats.size(), 2);
        QCOMPARE(f->champ(u"Désignation"_s)->text(), u"Écrou hexagonal M8 inox A4"_s);
        QVERIFY(f->etat().modifiee());

        f->caseACocher(u"Prestation"_s)->click();
        QVERIFY(t->isHidden());
        f->caseACocher(u"Prestation"_s)->click();
        QVERIFY(t->isVisible());
        delete f;
    }

    // The stock row: the stock, its sheet, the availability menu.
    void ligneStock()
    {
        QPointer<FenetreProduitVue> f = ouvrir(210);
        QTRY_COMPARE(f->face(), 2);
        QVERIFY(f->detailsStock()->isVisible());
        QToolButton *dispo = f->menuChoix(u"Disponibilité"_s);
        QVERIFY(dispo->isEnabled());
        QCOMPARE(dispo->menu()->actions().size(), 2);
        dispo->menu()->actions().at(1)->trigger();
        QCOMPARE(f->champ(u"Disponibilité"_s)->text(), u"Sur commande"_s);
        QVERIFY(f->etat().modifiee());

        f->boutonDetailStock()->click();
        QTRY_VERIFY(f->feuilleStock() && f->feuilleStock()->isVisible());
        QTRY_COMPARE(f->feuilleStock()->table()->rowCount(), 1);
        const auto e = banc.requetes(u"tl/bloc/app|produit-outils"_s).first();
        QCOMPARE(e.champ(u"id"_s), u"210"_s);
        QCOMPARE(e.champ(u"societe"_s), u"3"_s);
        bool titre = false;
        for (QLabel *l : f->feuilleStock()->findChildren<QLabel *>())
            titre |= l->text() == u"ÉCROU-M8 — Écrou hexagonal M8 inox"_s;
        QVERIFY(titre);
        f->feuilleStock()->close();
        QTRY_VERIFY(!f->feuilleStock());
        delete f;
    }

    // The general block's rows that depend on the reply: collection, title, condition.
    void occasion()
    {
        QPointer<FenetreProduitVue> f = ouvrir(210);
        QTRY_COMPARE(f->face(), 2);
        QVERIFY(f->ligne(u"Collection"_s));
        QVERIFY(!f->ligne(u"Titre"_s));
        // A product sold online has no condition row.
        QVERIFY(!f->ligne(u"Occasion"_s));
        f->caseACocher(u"Online"_s)->click();
        QVERIFY(f->ligne(u"Occasion"_s));
        QCheckBox *occasion = f->ligne(u"Occasion"_s)->findChild<QCheckBox *>();
        QVERIFY(!occasion->isChecked());
        QVERIFY(!f->champ(u"Occasion"_s)->isVisible());
        occasion->click();
        QCOMPARE(f->champ(u"Occasion"_s)->text(), u"Reconditionné"_s);
        QVERIFY(f->champ(u"Occasion"_s)->isVisible());
        f->menuChoix(u"Occasion"_s)->menu()->actions().at(1)->trigger();
        QCOMPARE(f->etat().valeur(u"Occasion"_s), u"Occasion"_s);
        occasion->click();
        QCOMPARE(f->etat().valeur(u"Occasion"_s), QString());
        QVERIFY(!f->champ(u"Occasion"_s)->isVisible());
        delete f;
    }

    // Families and options: the sub-family row follows the family; the options sheet saves the
    // list the menu then offers.
    void classement()
    {
        QPointer<FenetreProduitVue> f = ouvrir(210);
        QTRY_COMPARE(f->face(), 2);
        QCOMPARE(f->choixFamille()->currentText(), u"Visserie"_s);
        QVERIFY(f->ligne(u"Sous-famille"_s));
        QCOMPARE(f->choixSousFamille()->currentText(), u"Écrous"_s);
        f->choixFamille()->setFocus();
        QTest::keyClick(f->choixFamille(), Qt::Key_Up);
        QCOMPARE(f->etat().valeur(u"Famille"_s), u"0"_s);
        QCOMPARE(f->etat().valeur(u"Sous famille"_s), u"0"_s);
        QVERIFY(!f->ligne(u"Sous-famille"_s));

        QToolButton *options = f->menuChoix(u"Option Configuration"_s);
        QCOMPARE(options->menu()->actions().size(), 2);
        f->ouvrirOptions();
        QTRY_VERIFY(f->feuilleOptions() && f->feuilleOptions()->isVisible());
        auto *texte = f->feuilleOptions()->findChild<QPlainTextEdit *>();
        QCOMPARE(texte->toPlainText(), u"Couleur\nTaille"_s);
        texte->setPlainText(u"Rouge\n\n Bleu \nVert"_s);
        QVERIFY(!essai::capturer(f->feuilleOptions(), u"produit-options"_s).isEmpty());
        for (QPushButton *b : f->feuilleOptions()->findChildren<QPushButton *>())
            if (b->text() == u"Enregistrer"_s)
                b->click();
        QTRY_VERIFY(!f->feuilleOptions());
        QCOMPARE(banc.requetes(u"tl/bloc/app|produit-outils"_s).last().champ(u"valeurs"_s), u"Rouge\rBleu\rVert"_s);
        QCOMPARE(options->menu()->actions().size(), 3);
        options->menu()->actions().at(2)->trigger();
        QCOMPARE(f->champ(u"Option Configuration"_s)->text(), u"Vert"_s);
        delete f;
    }

    // The search tab: the record's search text and its history, dates short, a null one empty.
    void recherche()
    {
        QPointer<FenetreProduitVue> f = ouvrir(210);
        QTRY_COMPARE(f->face(), 2);
        f->barreOnglets()->setCurrentIndex(f->barreOnglets()->count() - 1);
        QTRY_VERIFY(f->findChild<QTableWidget *>() && f->findChild<QTableWidget *>()->isVisible());
        bool texte = false;
        for (QLabel *l : f->findChildren<QLabel *>())
            texte |= l->isVisible() && l->text() == u"écrou m8 inox 3760000000210"_s;
        QVERIFY(texte);
        QTableWidget *t = f->findChild<QTableWidget *>();
        QCOMPARE(t->rowCount(), 2);
        QCOMPARE(t->item(0, 0)->text(), u"05/03/24"_s);
        QCOMPARE(t->item(0, 1)->text(), u"Création du produit"_s);
        QCOMPARE(t->item(1, 0)->text(), QString());
        QVERIFY(!essai::capturer(f, u"produit-recherche"_s).isEmpty());
        QVERIFY(!f->etat().modifiee());
        delete f;
    }

    // The variances tab: the stored rows (LF ends read as rows), a row added, typed into and
    // removed; the supports' vehicle menu.
    void variances()
    {
        QPointer<FenetreProduitVue> f = ouvrir(210);
        QTRY_COMPARE(f->face(), 2);
        montrerOnglet(f, u"Variances"_s);
        // The tab's component picker loads the catalogue: it must not be left in flight when the
        // session closes, where the next test's load would wait behind it for an answer that the
        // reset client never delivers.
        QTRY_VERIFY_WITH_TIMEOUT(f->etat().catalogue(), 20000);
        QList<TableauTexte *> tableaux;
        QTRY_COMPARE((tableaux = f->findChildren<TableauTexte *>()).size(), 2);
        TableauTexte *variances = tableaux.at(0);
        QTRY_VERIFY(variances->isVisible());
        QCOMPARE(variances->nombreLignes(), 2);
        QCOMPARE(variances->champ(0, 1)->text(), u"Rouge, Vert"_s);
        QCOMPARE(variances->champ(1, 1)->text(), QString());
        QVERIFY(!essai::capturer(f, u"produit-variances"_s).isEmpty());
        variances->champ(1, 1)->setFocus();
        QTest::keyClicks(variances->champ(1, 1), u"S, M"_s);
        QCOMPARE(f->etat().valeur(u"Variances"_s), u"Couleur\tRouge, Vert\rTaille\tS, M"_s);
        QVERIFY(variances->champ(1, 1)->hasFocus());
        variances->boutonSupprimer(0)->click();
        QTRY_COMPARE(variances->nombreLignes(), 1);
        QCOMPARE(variances->champ(0, 0)->text(), u"Taille"_s);
        QCOMPARE(f->etat().valeur(u"Variances"_s), u"Taille\tS, M"_s);

        // Supports: the plus button adds a blank row, the menu a vehicle.
        TableauTexte *supports = tableaux.at(1);
        QCOMPARE(supports->nombreLignes(), 0);
        QVERIFY(f->menuVehicules()->isEnabled());
        QCOMPARE(f->menuVehicules()->menu()->actions().size(), 2);
        f->menuVehicules()->menu()->actions().at(1)->trigger();
        QTRY_COMPARE(supports->nombreLignes(), 1);
        QCOMPARE(supports->champ(0, 1)->text(), u"208"_s);
        qobject_cast<Encadre *>(supports->parentWidget()->parentWidget())->boutonAjouter()->click();
        QCOMPARE(f->etat().valeur(u"Supports"_s), u"Peugeot\t208\r\t"_s);
        QTRY_COMPARE(supports->nombreLignes(), 2);
        delete f;
    }

    // The accounting tab: each row's menu shows its key of "Comptes"; the import row is the key
    // "Achat Export".
    void comptabilite()
    {
        QPointer<FenetreProduitVue> f = ouvrir(210);
        QTRY_COMPARE(f->face(), 2);
        montrerOnglet(f, u"Comptabilité"_s);
        QTRY_VERIFY(f->choixCompte(u"Vente"_s) && f->choixCompte(u"Vente"_s)->isVisible());
        QCOMPARE(f->choixCompte(u"Vente"_s)->currentText(), u"707000 Ventes de marchandises"_s);
        QCOMPARE(f->choixCompte(u"Vente CEE"_s)->currentText(), u" "_s);
        QComboBox *import = f->choixCompte(u"Achat Export"_s);
        QCOMPARE(import->accessibleName(), u"Import"_s);
        import->setFocus();
        QTest::keyClick(import, Qt::Key_Down);
        QCOMPARE(f->etat().valeur(u"Comptes"_s), u"Vente\t707000\rAchat Export\t607000"_s);
        QComboBox *vente = f->choixCompte(u"Vente"_s);
        vente->setFocus();
        QTest::keyClick(vente, Qt::Key_Up);
        QCOMPARE(f->etat().valeur(u"Comptes"_s), u"Achat Export\t607000"_s);
        QVERIFY(f->caseACocher(u"Retenue"_s));
        QVERIFY(!essai::capturer(f, u"produit-comptabilite"_s).isEmpty());
        // Leaving the tab takes its checkbox away with it.
        montrerOnglet(f, u"Détail"_s);
        QTRY_VERIFY(!f->caseACocher(u"Retenue"_s));
        f->caseACocher(u"Online"_s)->click();
        delete f;
    }

    // A client type's price is taken when the field is left or Return is pressed, so that
    // "0,50" can be typed through its "0"; emptied, the line goes.
    void tarifsParType()
    {
        QPointer<FenetreProduitVue> f = ouvrir(210);
        QTRY_COMPARE(f->face(), 2);
        montrerOnglet(f, u"Promotions"_s);
        QTRY_VERIFY(f->champTarifType(u"Revendeur"_s) && f->champTarifType(u"Revendeur"_s)->isVisible());
        QLineEdit *revendeur = f->champTarifType(u"Revendeur"_s);
        QCOMPARE(revendeur->text(), u"12"_s);
        QCOMPARE(f->champTarifType(u"Particulier"_s)->text(), QString());
        revendeur->setFocus();
        revendeur->selectAll();
        QTest::keyClicks(revendeur, u"0"_s);
        QCOMPARE(revendeur->text(), u"0"_s);
        QCOMPARE(f->etat().valeur(u"Tarifs Types"_s), u"Revendeur\t12"_s);
        QTest::keyClicks(revendeur, u",50"_s);
        QTest::keyClick(revendeur, Qt::Key_Return);
        QCOMPARE(f->etat().valeur(u"Tarifs Types"_s), u"Revendeur\t0,50"_s);
        QCOMPARE(revendeur->text(), u"0,50"_s);
        QVERIFY(!essai::capturer(f, u"produit-promotions"_s).isEmpty());

        // Left for another field, the price is taken too.
        QLineEdit *particulier = f->champTarifType(u"Particulier"_s);
        particulier->setFocus();
        QTest::keyClicks(particulier, u"15"_s);
        revendeur->setFocus();
        QCOMPARE(f->etat().valeur(u"Tarifs Types"_s), u"Revendeur\t0,50\rParticulier\t15"_s);
        revendeur->clear();
        revendeur->setModified(true);
        QTest::keyClick(revendeur, Qt::Key_Return);
        QCOMPARE(f->etat().valeur(u"Tarifs Types"_s), u"Particulier\t15"_s);
        delete f;
    }

    // A client type's price typed but not yet taken is part of the edit: moving to the next
    // product asks first; saved, it goes with the product it was typed on; dropped, it never
    // reaches the next one.
    void tarifTypeEnCours_data()
    {
        QTest::addColumn<QString>("reponse");
        QTest::newRow("enregistrer") << u"Enregistrer"_s;
        QTest::newRow("ne pas enregistrer") << u"Ne pas enregistrer"_s;
    }
    void tarifTypeEnCours()
    {
        QFETCH(QString, reponse);
        gestion->definirIdsAffiches(u"Produits"_s, {210, 212});
        QPointer<FenetreProduitVue> f = ouvrir(210);
        QTRY_COMPARE(f->face(), 2);
        montrerOnglet(f, u"Promotions"_s);
        QTRY_VERIFY(f->champTarifType(u"Revendeur"_s) && f->champTarifType(u"Revendeur"_s)->isVisible());
        QLineEdit *revendeur = f->champTarifType(u"Revendeur"_s);
        revendeur->setFocus();
        revendeur->selectAll();
        QTest::keyClicks(revendeur, u"9"_s);
        QVERIFY(f->etat().modifiee());
        QVERIFY(f->windowTitle().endsWith(u" — Modifié"_s));

        // The frame's move asks first.
        auto depart = f->naviguer(212);
        QTRY_VERIFY(essai::boiteOuverte());
        essai::repondre(reponse);
        QVERIFY(essai::attendre(std::move(depart)).reussi());
        QCOMPARE(f->etat().idCourant, 212);
        QTRY_COMPARE(f->etat().reponse->produit->id(), 212);
        // The field is left after the move: nothing of it goes into the next product.
        f->champ(u"Référence"_s)->setFocus();
        QVERIFY(!f->etat().modifiee());
        QVERIFY(f->etat().valeurCle(u"Tarifs Types"_s, u"Revendeur"_s) != u"9"_s);
        QCOMPARE(revendeur->text(), f->etat().valeurCle(u"Tarifs Types"_s, u"Revendeur"_s));
        // The clock holds every exchange: the page requests are the save's alone.
        const auto pages = banc.requetes(u"tl/bloc/app|page"_s);
        for (const auto &q : pages)
            QVERIFY(q.champ(u"id"_s) != u"212"_s);
        const bool enregistre = reponse == u"Enregistrer"_s;
        QCOMPARE(pages.size(), enregistre ? 1 : 0);
        if (enregistre)
            QCOMPARE(pages.first().champ(u"Tarifs Types"_s), u"Revendeur\t9"_s);
        delete f;
    }

    // The Infos tab: the record's fields, the keywords and description as multi-line texts.
    void ongletInfos()
    {
        QPointer<FenetreProduitVue> f = ouvrir(210);
        QTRY_COMPARE(f->face(), 2);
        montrerOnglet(f, u"Infos"_s);
        QTRY_VERIFY(f->findChild<EncadreInfos *>());
        ZoneTexte *mots = nullptr;
        for (ZoneTexte *z : f->findChildren<ZoneTexte *>())
            if (z->accessibleName() == u"Mots Clés"_s)
                mots = z;
        QVERIFY(mots);
        QCOMPARE(mots->texte(), u"écrou\ninox"_s);
        mots->setFocus();
        mots->moveCursor(QTextCursor::End);
        QTest::keyClick(mots, Qt::Key_Return);
        QTest::keyClicks(mots, u"M8"_s);
        QCOMPARE(f->etat().valeur(u"Mots Clés"_s), u"écrou\rinox\rM8"_s);
        const auto garantie = [&] {
            for (QLineEdit *e : f->findChildren<QLineEdit *>())
                if (e->isVisible() && e->text() == u"2 ans"_s)
                    return true;
            return false;
        };
        QTRY_VERIFY(garantie());
        QVERIFY(!essai::capturer(f, u"produit-infos"_s).isEmpty());
        delete f;
    }

    // A server print model: the product's PDF fetched by its code and opened under a name made
    // of its reference and designation; a failure says so; the flag is down after both.
    void impression_data()
    {
        QTest::addColumn<QString>("modele");
        QTest::addColumn<QString>("alerte");
        QTest::newRow("aperçu") << u"Fiche produit"_s << QString();
        QTest::newRow("échec") << u"Erreur"_s << u"Aperçu impossible"_s;
    }
    void impression()
    {
        QFETCH(QString, modele);
        QFETCH(QString, alerte);
        Ouvertures ouvertures;
        QPointer<FenetreProduitVue> f = ouvrir(210);
        QTRY_VERIFY(!f->etat().popups.impressionsWP.isEmpty());
        auto t = f->imprimer(u"📄 "_s + modele, false, false);
        QVERIFY(f->etat().impressionEnCours);
        QVERIFY(essai::attendre(std::move(t)).reussi());
        QVERIFY(!f->etat().impressionEnCours);
        const auto envoi = banc.requetes(u"tl/bloc/app|apercu"_s).first();
        QCOMPARE(envoi.parametre(u"code"_s), u"P210"_s);
        QCOMPARE(envoi.parametre(u"table"_s), u"Produits"_s);
        QCOMPARE(envoi.parametre(u"modele"_s), modele);
        if (alerte.isEmpty()) {
            QCOMPARE(ouvertures.urls.size(), 1);
            QCOMPARE(ouvertures.urls.first().fileName(),
                     ImpressionService::nomFichier(ImpressionService::nomPDF(u"Produits"_s, u"ÉCROU-M8"_s,
                                                                             u"Écrou hexagonal M8 inox"_s)));
            QVERIFY(ouvertures.urls.first().path().contains(u"/Produits/"_s));
        } else {
            QTRY_VERIFY(essai::boiteOuverte());
            QCOMPARE(essai::boiteOuverte()->text(), alerte);
            QVERIFY(essai::boiteOuverte()->informativeText().contains(u"Modèle d'impression inconnu."_s));
            essai::boiteOuverte()->close();
        }
        // An entry that names no server model does nothing.
        QVERIFY(essai::attendre(f->imprimer(u"Inventaire"_s, false, false)).reussi());
        QCOMPARE(banc.nombre(u"tl/bloc/app|apercu"_s), 1);
        delete f;
    }

    // The menu bar's Aperçu and Imprimer follow the table's first print model, and the record's
    // data sheet has its button; Aperçu from the menu previews with that model.
    void commandesDuMenu()
    {
        Ouvertures ouvertures;
        QPointer<FenetreProduitVue> f = ouvrir(210);
        QTRY_VERIFY(!f->etat().popups.impressionsWP.isEmpty());
        QVERIFY(f->boutonDonnees());
        QVERIFY(f->boutonDonnees()->isEnabled());
        QCOMPARE(f->boutonDonnees()->text(), u"Infos et Données"_s);
        const auto traitements = [&f] { return ValeursFenetre::de(f)->traitements(); };
        QTRY_VERIFY(traitements() && traitements()->apercu && traitements()->imprimer);
        QVERIFY(!traitements()->mail);
        traitements()->apercu();
        QTRY_COMPARE(ouvertures.urls.size(), 1);
        QCOMPARE(banc.requetes(u"tl/bloc/app|apercu"_s).first().parametre(u"modele"_s),
                 f->etat().popups.impressionsWP.first());
        // Without a print model the commands go.
        f->etat().popups.impressionsWP.clear();
        Q_EMIT f->etat().change();
        QTRY_VERIFY(!traitements() || !traitements()->apercu);
        delete f;
    }

    // A new product is a server draft: closed untouched it is released; typed into and closed
    // with "Ne pas enregistrer", it is abandoned, its edits dropped first.
    void brouillonFerme_data()
    {
        QTest::addColumn<QString>("reponse");
        QTest::addColumn<QString>("point");
        QTest::newRow("intact") << QString() << u"tl/bloc/app|brouillon-liberer"_s;
        QTest::newRow("ne pas enregistrer")
            << u"Ne pas enregistrer"_s << u"tl/bloc/app|brouillon-abandonner"_s;
    }
    void brouillonFerme()
    {
        QFETCH(QString, reponse);
        QFETCH(QString, point);
        QPointer<FenetreProduitVue> f = ouvrir(0);
        QVERIFY(auRepos(f));
        QVERIFY(f->etat().brouillonNonValide());
        if (!reponse.isEmpty()) {
            QLineEdit *designation = f->champ(u"Désignation"_s);
            designation->setFocus();
            QTest::keyClicks(designation, u"Nouveau"_s);
            QVERIFY(f->etat().modifiee());
        }
        banc.serveur.effacerJournal();
        f->close();
        if (!reponse.isEmpty()) {
            QTRY_VERIFY(essai::boiteOuverte());
            essai::repondre(reponse);
        }
        QTRY_VERIFY(!f);
        QTRY_COMPARE(banc.nombre(point), 1);
        QCOMPARE(banc.nombre(u"tl/bloc/app|brouillon-liberer"_s) +
                     banc.nombre(u"tl/bloc/app|brouillon-abandonner"_s),
                 1);
    }

    // An upload holds the record: the form takes nothing until it ends, but its "Annuler" stays
    // free and stops it; the files waiting go with it.
    void annulerPendantEnvoi()
    {
        QPointer<FenetreProduitVue> f = ouvrir(210);
        QVERIFY(auRepos(f));
        montrerOnglet(f, u"Médias"_s);
        QTRY_VERIFY(f->vueMedias().liste && f->vueMedias().liste->isVisible());
        const auto &m = f->vueMedias();
        QTemporaryDir dossier;
        QStringList fichiers;
        for (const auto &[nom, taille] :
             {std::pair{u"grande.png"_s, 1500000}, {u"suite.png"_s, 10}}) {
            QFile fichier(dossier.filePath(nom));
            QVERIFY(fichier.open(QIODevice::WriteOnly));
            fichier.write(QByteArray(taille, 'a'));
            fichiers.append(fichier.fileName());
        }
        Panne lente;
        lente.point = u"tl/bloc/app|produit-media"_s;
        lente.delaiMs = 1500;
        lente.fois = -1;
        banc.serveur.panne(lente);
        f->etat().envoyerFichiers(fichiers);
        QTRY_VERIFY(f->etat().depotEnCours && !f->etat().disponible());
        QVERIFY(f->champ(u"Désignation"_s)->isReadOnly());
        QVERIFY(!m.ajouter->isEnabled());
        QVERIFY(m.annuler->isVisible() && m.annuler->isEnabled());
        m.annuler->click();
        QVERIFY(!f->etat().depotEnCours);
        QVERIFY(f->etat().envoisEnAttente.isEmpty());
        banc.serveur.effacerPannes();
        QTRY_VERIFY_WITH_TIMEOUT(f->etat().disponible(), 15000);
        QVERIFY(!f->champ(u"Désignation"_s)->isReadOnly());
        delete f;
    }

    // The media tab: the list and its counter, an image preview and its size, a failed
    // preview, a PDF dropped on the preview uploaded and shown, then removed.
    void medias()
    {
        QPointer<FenetreProduitVue> f = ouvrir(210);
        QTRY_COMPARE(f->face(), 2);
        montrerOnglet(f, u"Médias"_s);
        QTRY_VERIFY(f->vueMedias().liste && f->vueMedias().liste->isVisible());
        const auto &m = f->vueMedias();
        QCOMPARE(m.liste->count(), 2);
        QCOMPARE(m.compteur->text(), u"1/2"_s);
        QVERIFY(!m.precedent->isEnabled());
        QVERIFY(m.suivant->isEnabled());
        QCOMPARE(m.commentaire->text(), u"Vue de face"_s);
        QTRY_VERIFY(m.zone->image()->isVisible() && !m.zone->image()->pixmap().isNull());
        QVERIFY(m.taille->text().startsWith(u"Taille du document : "_s));
        QVERIFY(!essai::capturer(f, u"produit-medias-image"_s).isEmpty());

        m.suivant->click();
        QCOMPARE(m.compteur->text(), u"2/2"_s);
        QVERIFY(!m.suivant->isEnabled());
        QTRY_COMPARE(m.zone->texte()->text(), u"Média introuvable."_s);

        // A PDF dropped on the preview.
        QTemporaryDir dossier;
        const QString chemin = dossier.filePath(u"Fiche Technique.PDF"_s);
        QFile pdf(chemin);
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write(pdfEssai::pdf({u"Fiche technique"_s}));
        pdf.close();
        auto *donnees = new QMimeData;
        donnees->setUrls({QUrl::fromLocalFile(chemin)});
        QDragEnterEvent entree(QPoint(50, 50), Qt::CopyAction, donnees, Qt::LeftButton, {});
        QApplication::sendEvent(m.zone, &entree);
        QVERIFY(m.zone->survol());
        QDropEvent depot(QPointF(50, 50), Qt::CopyAction, donnees, Qt::LeftButton, {});
        QApplication::sendEvent(m.zone, &depot);
        QVERIFY(!m.zone->survol());
        QTRY_VERIFY(!f->etat().depotEnCours);
        QCOMPARE(m.liste->count(), 3);
        QCOMPARE(f->etat().mediaChoisiNom(), u"Fiche Technique.pdf"_s);
        QTRY_VERIFY(m.zone->pdf()->isVisible());
        QTRY_COMPARE(m.zone->pdf()->document()->pageCount(), 1);
        QVERIFY(!f->etat().modifiee());
        QVERIFY(!essai::capturer(f, u"produit-medias-pdf"_s).isEmpty());
        delete donnees;

        m.retirer->click();
        QTRY_VERIFY(essai::boiteOuverte());
        QCOMPARE(essai::boiteOuverte()->text(), u"Supprimer l'image Fiche Technique.pdf"_s);
        essai::repondre(u"Supprimer"_s);
        QTRY_COMPARE(m.liste->count(), 2);
        QCOMPARE(m.compteur->text(), u"2/2"_s);
        QVERIFY(!f->etat().modifiee());
        delete f;
    }

    void celluleListe_data()
    {
        QTest::addColumn<QString>("cle");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("texte");
        QTest::newRow("prix") << u"Prix Achat"_s << u"{\"Prix Achat\": 6.2}"_s << u"6,20 €"_s;
        QTest::newRow("prix absent") << u"Prix"_s << u"{}"_s << u"0,00 €"_s;
        QTest::newRow("date") << u"Date"_s << u"{\"Date\": \"2024-03-05\"}"_s << u"05/03/24"_s;
        QTest::newRow("date nulle") << u"Date"_s << u"{\"Date\": \"0000-00-00\"}"_s << QString();
        QTest::newRow("date courte") << u"Date"_s << u"{\"Date\": \"2024-03\"}"_s << QString();
        QTest::newRow("booléen") << u"Fini"_s << u"{\"Fini\": true}"_s << u"Oui"_s;
        QTest::newRow("entier") << u"Nombre"_s << u"{\"Nombre\": 3}"_s << u"3"_s;
        QTest::newRow("absente") << u"Nom"_s << u"{}"_s << QString();
    }
    void celluleListe()
    {
        QFETCH(QString, cle);
        QFETCH(QString, json);
        QFETCH(QString, texte);
        const auto ligne = LigneBrute::depuisJSON(QJsonDocument::fromJson(json.toUtf8()).object());
        QVERIFY(ligne);
        QCOMPARE(FenetreProduitVue::celluleListe(cle, *ligne, FormatMonnaie::parDefaut())
                     .replace(QChar(0x202f), u' ').replace(QChar(0xa0), u' '),
                 texte);
    }

    // The description: the styled editor shows the stored text, kept tags as text; opening
    // it changes nothing; typing stores the editor's HTML with the tags back.
    void descriptif()
    {
        QPointer<FenetreProduitVue> f = ouvrir(213);
        QTRY_COMPARE(f->face(), 2);
        QTRY_VERIFY(f->descriptif() && f->descriptif()->isVisible());
        DescriptifProduit *d = f->descriptif();
        QVERIFY(!d->brut());
        QVERIFY(d->editeur() && !d->zone());
        const QString texte = d->editeur()->texte()->toPlainText();
        QVERIFY(texte.startsWith(u"Kit complet\n"_s));
        QVERIFY(texte.endsWith(u"voir <t>notice</t>"_s));
        QVERIFY(d->editeur()->texte()->alignment() & Qt::AlignHCenter);
        QVERIFY(auRepos(f));
        QVERIFY(!essai::capturer(f, u"produit-descriptif"_s).isEmpty());

        QTextCursor c = d->editeur()->texte()->textCursor();
        c.movePosition(QTextCursor::End);
        d->editeur()->texte()->setTextCursor(c);
        d->editeur()->texte()->setFocus();
        QTest::keyClicks(d->editeur()->texte(), u" jointe"_s);
        QVERIFY(f->etat().modifiee());
        const QString stocke = f->etat().valeur(u"Descriptif"_s);
        QVERIFY(stocke.contains(u"<t>notice</t> jointe"_s));
        QVERIFY(!stocke.contains(u'\n'));
        QVERIFY(!ProduitWindow::descriptifBrut(stocke));
        // The editor is not loaded again from its own value.
        QCOMPARE(d->editeur()->texte()->textCursor().position(), d->editeur()->texte()->document()->characterCount() - 1);
        QVERIFY(horloge->liberer());
        QTRY_COMPARE(banc.nombre(u"tl/bloc/app|page"_s), 1);
        QCOMPARE(banc.requetes(u"tl/bloc/app|page"_s).first().champ(u"Descriptif"_s), stocke);
        delete f;
    }

    // What the description block shows of a stored text: the editor, its kept tags as text,
    // or the plain field for HTML the editor cannot write back.
    void descriptifAffiche_data()
    {
        QTest::addColumn<QString>("stocke");
        QTest::addColumn<bool>("brut");
        QTest::addColumn<QString>("affiche");
        QTest::newRow("vide") << QString() << false << QString();
        QTest::newRow("une ligne avec balise") << u"voir <t>notice</t>"_s << false << u"voir <t>notice</t>"_s;
        QTest::newRow("deux lignes") << u"Un\rDeux"_s << false << u"Un\nDeux"_s;
        QTest::newRow("gras et grand") << u"<b>G</b> <big>T</big>"_s << false << u"G T"_s;
        QTest::newRow("image") << u"<img src=\"x.png\">\rFin"_s << true << u"<img src=\"x.png\">\nFin"_s;
    }
    void descriptifAffiche()
    {
        QFETCH(QString, stocke);
        QFETCH(bool, brut);
        QFETCH(QString, affiche);
        const QJsonObject fiche{{u"Id"_s, 214}, {u"Code"_s, u"P214"_s}, {u"Société"_s, 3},
                                {u"Référence"_s, u"D"_s}, {u"Descriptif"_s, stocke}};
        banc.serveur.definir(u"produitReponse"_s, QJsonObject{{u"ok"_s, true}, {u"produit"_s, fiche}});
        QPointer<FenetreProduitVue> f = ouvrir(214);
        QTRY_COMPARE(f->face(), 2);
        QTRY_VERIFY(f->descriptif() && f->descriptif()->isVisible());
        DescriptifProduit *d = f->descriptif();
        QCOMPARE(d->brut(), brut);
        QCOMPARE(brut ? d->zone()->toPlainText() : d->editeur()->texte()->toPlainText(), affiche);
        QVERIFY(auRepos(f));
        delete f;
    }

    // A description with a table is edited as plain text under a warning, carriage returns
    // shown as lines; without it the editor comes back.
    void descriptifBrut()
    {
        QJsonObject fiche{{u"Id"_s, 214}, {u"Code"_s, u"P214"_s}, {u"Société"_s, 3},
                          {u"Référence"_s, u"TABLE"_s},
                          {u"Descriptif"_s, u"<table><tr><td>A</td></tr></table>\rFin"_s}};
        banc.serveur.definir(u"produitReponse"_s,
                             QJsonObject{{u"ok"_s, true}, {u"produit"_s, fiche}, {u"onglets"_s, QJsonArray{u"Produit"_s}}});
        QPointer<FenetreProduitVue> f = ouvrir(214);
        QTRY_COMPARE(f->face(), 2);
        QTRY_VERIFY(f->descriptif() && f->descriptif()->isVisible());
        DescriptifProduit *d = f->descriptif();
        QVERIFY(d->brut());
        QVERIFY(d->zone());
        QTRY_VERIFY(d->avertissement()->isVisible());
        QVERIFY(d->avertissement()->text().startsWith(u"Ce descriptif contient du HTML"_s));
        QCOMPARE(d->zone()->toPlainText(), u"<table><tr><td>A</td></tr></table>\nFin"_s);
        QVERIFY(!f->etat().modifiee());
        // The available height: what the view leaves under the block, 200 at least.
        QVERIFY(d->zone()->height() >= 178);
        QVERIFY(!essai::capturer(f, u"produit-descriptif-brut"_s).isEmpty());

        // A line typed after the table keeps the plain mode, its line end stored as CR.
        QTextCursor fin = d->zone()->textCursor();
        fin.movePosition(QTextCursor::End);
        d->zone()->setTextCursor(fin);
        d->zone()->setFocus();
        QTest::keyClick(d->zone(), Qt::Key_Return);
        QTest::keyClicks(d->zone(), u"Suite"_s);
        QCOMPARE(f->etat().valeur(u"Descriptif"_s), u"<table><tr><td>A</td></tr></table>\rFin\rSuite"_s);
        QVERIFY(d->brut());
        // Once the table is gone the styled editor takes over.
        d->zone()->selectAll();
        QTest::keyClick(d->zone(), Qt::Key_S);
        QCOMPARE(f->etat().valeur(u"Descriptif"_s), u"s"_s);
        QTRY_VERIFY(!d->brut());
        QVERIFY(d->editeur());
        QCOMPARE(d->editeur()->texte()->toPlainText(), u"s"_s);
        delete f;
    }

    // The kit's components: quantities with every digit, a quantity changed on Return, a line
    // removed after the question, a product picked and added.
    void composition()
    {
        QPointer<FenetreProduitVue> f = ouvrir(213);
        QTRY_COMPARE(f->face(), 2);
        montrerOnglet(f, u"Variances"_s);
        QTRY_VERIFY(f->composition() && f->composition()->isVisible());
        CompositionProduit *c = f->composition();
        QCOMPARE(c->nombreLignes(), 2);
        QVERIFY(!c->texteVide()->isVisible());
        QCOMPARE(c->texte(0, 0), u"ÉCROU-M8"_s);
        QCOMPARE(c->quantite(0)->text(), u"0,0125"_s);
        QCOMPARE(c->texte(0, 3), u"1250,5"_s);
        QCOMPARE(c->quantite(1)->text(), u"0"_s);
        QCOMPARE(c->texte(1, 3), u"0"_s);
        QVERIFY(!c->boutonAjouter()->isEnabled());
        QCOMPARE(c->champQuantite()->text(), u"1"_s);
        // The catalogue of the picker comes from the product list.
        QTRY_VERIFY_WITH_TIMEOUT(f->etat().catalogue(), 20000);
        QVERIFY(!essai::capturer(f, u"produit-composition"_s).isEmpty());

        banc.serveur.effacerJournal();
        QuantiteComposant *q = c->quantite(1);
        q->setFocus();
        q->selectAll();
        QTest::keyClicks(q, u"2,5"_s);
        QTest::keyClick(q, Qt::Key_Return);
        QTRY_COMPARE(c->quantite(1)->text(), u"2,5"_s);
        QTRY_COMPARE(banc.nombre(u"tl/bloc/app|produit"_s), 1);
        QCOMPARE(banc.requetes(u"tl/bloc/app|produit-outils"_s).first().champ(u"quantite"_s), u"2,5"_s);
        // One action at a time: the next one once the record is read again.
        QTRY_VERIFY(f->etat().disponible());

        banc.serveur.effacerJournal();
        c->boutonRetirer(0)->click();
        essai::repondre(u"Supprimer"_s);
        QTRY_COMPARE(c->nombreLignes(), 1);
        QCOMPARE(banc.requetes(u"tl/bloc/app|produit-outils"_s).first().champ(u"ligne"_s), u"9301"_s);

        banc.serveur.effacerJournal();
        QApplication::setActiveWindow(f);
        c->choix()->champ()->setFocus();
        QTest::keyClicks(c->choix()->champ(), u"n°12"_s);
        QTRY_VERIFY(!c->choix()->suggestions()->propositions().isEmpty());
        QTest::keyClick(c->choix()->champ(), Qt::Key_Return);
        QTRY_VERIFY(c->boutonAjouter()->isEnabled());
        c->champQuantite()->setFocus();
        c->champQuantite()->selectAll();
        QTest::keyClicks(c->champQuantite(), u"3,5X"_s);
        c->boutonAjouter()->click();
        QTRY_VERIFY(c->champQuantite()->styleSheet().contains(u"#d72626"_s));
        QCOMPARE(banc.nombre(u"tl/bloc/app|produit-outils"_s), 0);
        QTest::keyClick(c->champQuantite(), Qt::Key_Backspace);
        QVERIFY(c->champQuantite()->styleSheet().isEmpty());
        c->boutonAjouter()->click();
        QTRY_COMPARE(c->nombreLignes(), 2);
        const auto r = banc.requetes(u"tl/bloc/app|produit-outils"_s);
        QCOMPARE(r.first().champ(u"composant"_s), u"12"_s);
        QCOMPARE(r.first().champ(u"quantite"_s), u"3,5"_s);
        QCOMPARE(c->choix()->reference(), QString());
        QCOMPARE(c->champQuantite()->text(), u"1"_s);
        QVERIFY(!c->boutonAjouter()->isEnabled());
        QVERIFY(!f->etat().modifiee());
        delete f;
    }

    // A product without components says so.
    void compositionVide()
    {
        QPointer<FenetreProduitVue> f = ouvrir(210);
        QTRY_COMPARE(f->face(), 2);
        montrerOnglet(f, u"Variances"_s);
        QTRY_VERIFY(f->composition() && f->composition()->isVisible());
        QCOMPARE(f->composition()->nombreLignes(), 0);
        QVERIFY(f->composition()->texteVide()->isVisible());
        QCOMPARE(f->composition()->texteVide()->text(), u"Aucun composant"_s);
        delete f;
    }

    // The associations: only the boolean true checks the box; a click asks the server and the
    // box follows the stored value; a pick associates at once.
    void produitsAssocies()
    {
        QPointer<FenetreProduitVue> f = ouvrir(213);
        QTRY_COMPARE(f->face(), 2);
        montrerOnglet(f, u"Variances"_s);
        QTRY_VERIFY(f->produitsAssocies() && f->produitsAssocies()->isVisible());
        ProduitsAssocies *a = f->produitsAssocies();
        QCOMPARE(a->nombreLignes(), 2);
        QVERIFY(!a->texteVide()->isVisible());
        QVERIFY(a->caseIndispensable(0)->isChecked());
        QVERIFY(!a->caseIndispensable(1)->isChecked());
        QCOMPARE(a->texte(1, 1), u"Rondelle M8"_s);

        banc.serveur.effacerJournal();
        a->caseIndispensable(0)->click();
        QVERIFY(a->caseIndispensable(0)->isChecked());
        QTRY_COMPARE(banc.nombre(u"tl/bloc/app|produit"_s), 1);
        QTRY_VERIFY(!a->caseIndispensable(0)->isChecked());
        QCOMPARE(banc.requetes(u"tl/bloc/app|produit-outils"_s).first().champ(u"valeur"_s), u"0"_s);

        banc.serveur.effacerJournal();
        QTRY_VERIFY(f->etat().catalogue());
        QApplication::setActiveWindow(f);
        a->choix()->champ()->setFocus();
        QTest::keyClicks(a->choix()->champ(), u"n°8"_s);
        QTRY_VERIFY(!a->choix()->suggestions()->propositions().isEmpty());
        QVERIFY(!essai::capturer(f, u"produit-associes"_s).isEmpty());
        QTest::keyClick(a->choix()->champ(), Qt::Key_Return);
        QTRY_COMPARE(a->nombreLignes(), 3);
        QCOMPARE(banc.requetes(u"tl/bloc/app|produit-outils"_s).first().champ(u"associe"_s), u"8"_s);
        QCOMPARE(a->choix()->reference(), QString());
        delete f;
    }

    // The product shown is offered as a component of itself, never as its own association: both
    // pickers read the one shared catalogue, the association picker leaves the product out.
    void associeSansSoi()
    {
        QJsonObject produits = banc.serveur.etat(u"produits"_s).toObject();
        produits.insert(
            u"40"_s, QJsonObject{{u"tvas"_s, QJsonArray{QJsonObject{{u"code"_s, 1},
                                                                    {u"libelle"_s, u"TVA 20 %"_s},
                                                                    {u"taux"_s, 20}}}},
                                 {u"onglets"_s, QJsonArray{u"Produit"_s, u"Variances"_s}}});
        banc.serveur.definir(u"produits"_s, produits);
        QPointer<FenetreProduitVue> f = ouvrir(40);
        QTRY_COMPARE(f->face(), 2);
        montrerOnglet(f, u"Variances"_s);
        QTRY_VERIFY(f->produitsAssocies() && f->produitsAssocies()->isVisible());
        QTRY_VERIFY(f->composition() && f->composition()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(f->etat().catalogue(), 20000);
        const auto ids = [](const ChoixProduit *c) {
            QList<qint64> r;
            for (const LigneBrute &l : c->suggestions()->propositions())
                r.append(l.id());
            return r;
        };
        QApplication::setActiveWindow(f);
        ChoixProduit *composant = f->composition()->choix();
        composant->champ()->setFocus();
        QTest::keyClicks(composant->champ(), u"n°40"_s);
        QCOMPARE(ids(composant), QList<qint64>{40});
        ChoixProduit *associe = f->produitsAssocies()->choix();
        associe->champ()->setFocus();
        QTest::keyClicks(associe->champ(), u"n°40"_s);
        QCOMPARE(ids(associe), QList<qint64>{});
        QTest::keyClick(associe->champ(), Qt::Key_Backspace);
        QVERIFY(ids(associe).contains(4));
        QVERIFY(!ids(associe).contains(40));
        delete f;
    }

    // Narrower than its 1000 points: during its first 3 seconds the window grows by what it
    // lacks; past them it keeps its size and the record scrolls sideways, never down, at its
    // full width.
    void largeur_data()
    {
        QTest::addColumn<int>("ecoule");
        QTest::addColumn<bool>("agrandie");
        QTest::newRow("à l'ouverture") << 0 << true;
        QTest::newRow("avant 3 s") << 2900 << true;
        QTest::newRow("après 3 s") << 3000 << false;
    }

    void largeur()
    {
        QFETCH(int, ecoule);
        QFETCH(bool, agrandie);
        ProduitWindow::Environnement e;
        e.auth = auth;
        e.gestion = gestion;
        e.pause = horloge->pause();
        QPointer<FenetreProduitVue> f =
            new FenetreProduitVue(FenetreProduit{210, {}}, e, nullptr,
                                  [ecoule] { return std::chrono::milliseconds(ecoule); });
        f->move(0, 40);
        f->resize(800, 760);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QTRY_COMPARE(f->face(), 2);
        DefilementHorizontal *d = f->defilementHorizontal();
        QVERIFY(d && d->parentWidget() == f);
        QCOMPARE(f->minimumHeight(), 700);
        if (agrandie) {
            QTRY_COMPARE(d->viewport()->width(), 1000);
            QVERIFY(!d->defile());
            QCOMPARE(f->height(), 760);
        } else {
            QCOMPARE(f->width(), 800);
            QVERIFY(d->defile());
            QTRY_COMPARE(d->horizontalScrollBar()->maximum(), 1000 - d->viewport()->width());
            QCOMPARE(d->widget()->width(), 1000);
            QCOMPARE(d->widget()->height(), d->viewport()->height());
            QVERIFY(!essai::capturer(f, u"produit-defilement"_s).isEmpty());
        }
        delete f;
    }

    void indisponible()
    {
        QPointer<FenetreProduitVue> f = ouvrir(999);
        QTRY_COMPARE(f->face(), 1);
        bool message = false;
        for (QLabel *l : f->findChildren<QLabel *>())
            message |= l->isVisible() && l->text().contains(u"Produit introuvable."_s);
        QVERIFY(message);
        auto *vue = f->findChild<VueIndisponible *>(u"indisponible"_s);
        QVERIFY(vue && vue->isVisible());
        QCOMPARE(vue->titre(), u"Produit indisponible"_s);
        QCOMPARE(vue->symbole(), u"exclamationmark.triangle"_s);
        QVERIFY(!essai::capturer(f, u"produit-indisponible"_s).isEmpty());
        delete f;
    }
};

TAVOREL_ESSAI_MAIN_IHM(TestFenetreProduitVue)
#include "tst_FenetreProduitVue.moc"
