/*
 * Tests the editor of one document line without any window, against the test server and a clock
 * the test controls. Each test builds a small harness that makes the line's context, creates the
 * editor over it and counts the two effects outside the editor: the callback after a save and the
 * closing of the window. Edits go in as text, field by field; the tests then compare the editor's
 * texts, values and amounts with the page requests found in the server's log. Pauses end when the
 * test releases them, so the grouping of keystrokes is checked without real waiting. Many tests
 * are tables of rows, run once per row from a fresh server state.
 */
#include "BancSession.h"
#include "ContexteLigne.h"
#include "EnvironnementEssai.h"
#include "HorlogeEssai.h"
#include "lignes/LigneDevisEditeur.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using Champ = LigneDevisEditeur::Champ;

namespace {

// Opening, editing and saving a line all post to this address; the "phase" field tells them apart.
const QString pointPage = u"tl/bloc/app|page"_s;

// A context as the document window builds it, over the test server's line records.
struct Essai
{
    BancSession &banc;
    // What creer() builds the editor from. A test that changes it must call creer() again, as
    // enregistrement() does.
    LigneDevisFenetreStore::Contexte contexte;
    // Number of times the context's callback after a save or an abandon has run.
    int apres = 0;
    int fermetures = 0;
    // Declared before the editor and so destroyed after it: the editor holds a pause that comes
    // from this clock.
    HorlogeEssai horloge;
    std::unique_ptr<LigneDevisEditeur> editeur;

    // The callbacks capture this, so the harness must stay where it was built. They are set before
    // creer(), which hands the context to the editor. A societe of 0 stands for a session without
    // a company.
    Essai(BancSession &b, const QString &table, qint64 id, qint64 societe = 3) : banc(b)
    {
        contexte = essai::contexteLigne(banc, table, id, u"DOC8"_s);
        contexte.societe = societe;
        contexte.apresEnregistrement = [this]() -> QCoro::Task<> {
            ++apres;
            co_return;
        };
        creer();
    }

    // Replaces the editor, if there was one, and plugs the clock and the closing counter into the
    // new one; without them a new editor would not use the test's pause.
    void creer()
    {
        editeur = std::make_unique<LigneDevisEditeur>(contexte);
        editeur->pause = horloge.pause();
        editeur->fermerFenetre = [this] { ++fermetures; };
    }

    // Opens the line and waits for its "page-debut".
    bool ouvrir()
    {
        // Counted as a difference, since the log need not be empty. The two calls together must
        // add exactly one request, or none without a company.
        const auto avant = banc.nombre(pointPage);
        editeur->charger();
        return essai::attendre(editeur->echangerPage(FichePageService::Phase::debut)).reussi() &&
               banc.nombre(pointPage) == avant + (contexte.societe > 0 ? 1 : 0);
    }

    bool enregistrer(bool fermer = false)
    {
        // Two conditions: the task ended without error, and it returned true. A refused save can
        // end normally with false, so the first alone would not do.
        const auto r = essai::attendre(editeur->enregistrer(fermer));
        return r.reussi() && *r.valeur;
    }

    // The page requests since the log was last cleared, oldest first.
    QList<RequeteRecue> pages() const { return banc.requetes(pointPage); }
};

} // namespace

class tst_LigneDevisEditeur : public QObject
{
    Q_OBJECT

    BancSession banc;
    essai::SessionLignes session;

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    // The line session opens after the login, and the log is cleared last, so that neither leaves
    // requests in the counts.
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        session.ouvrir(banc);
        banc.serveur.effacerJournal();
    }

    // The values sent, by kind of document: which columns, in which form.
    void valeursEnvoyees_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("colonne");
        QTest::addColumn<QString>("attendu"); // "∅": not sent
        const QString absent = u"∅"_s;
        QTest::newRow("devis quantité") << "Devis" << qint64(8011) << "Quantité" << "3,00";
        QTest::newRow("devis prix") << "Devis" << qint64(8011) << "Prix Vente HT" << "10,00";
        // The column names differ by one capital: quotes send "EcoTaxe", invoices and purchases
        // "Ecotaxe". The keys are case-sensitive, and the next row checks that a quote does not
        // send the other spelling.
        QTest::newRow("devis écotaxe du devis") << "Devis" << qint64(8011) << "EcoTaxe" << "0,50";
        QTest::newRow("devis sans Ecotaxe") << "Devis" << qint64(8011) << "Ecotaxe" << absent;
        // Sent with an empty value, which is not the same as a column left out: compare the
        // invoice row below.
        QTest::newRow("devis promotion") << "Devis" << qint64(8011) << "Code Promotion" << "";
        QTest::newRow("devis remise") << "Devis" << qint64(8011) << "Remise" << "10,00";
        QTest::newRow("devis représentant") << "Devis" << qint64(8011) << "Représentant" << "Paul Lenoir";
        QTest::newRow("devis produit") << "Devis" << qint64(8011) << "Id Produit" << "201";
        QTest::newRow("texte HTML tel quel") << "Devis" << qint64(8012) << "Texte"
                                             << "<p>Pose <b>soignée</b> des spots</p>";
        // The two lines of the text are joined by a lone carriage return, with no line feed.
        QTest::newRow("texte à deux lignes en CR") << "Devis" << qint64(8013) << "Texte"
                                                   << "Spot LED\rblanc chaud";
        // Prices keep their fourth decimal, quantities their third.
        QTest::newRow("prix au dix-millième") << "Devis" << qint64(8013) << "Prix Vente HT" << "0,0125";
        // Two decimals are the minimum: 2,50 is padded, while the price above goes beyond two
        // because it needs to.
        QTest::newRow("quantité décimale") << "Devis" << qint64(8013) << "Quantité" << "2,50";
        QTest::newRow("facture sans promotion")
            << "Factures" << qint64(8341) << "Code Promotion" << absent;
        QTest::newRow("facture écotaxe") << "Factures" << qint64(8341) << "Ecotaxe"
                                         << "0,00";
        QTest::newRow("livraison quantité") << "Livraisons" << qint64(8031) << "Quantité" << "5,00";
        // A delivery carries no price and no tax rate, so these columns must be absent rather than
        // zero.
        QTest::newRow("livraison sans prix") << "Livraisons" << qint64(8031) << "Prix Vente HT" << absent;
        QTest::newRow("livraison sans taux") << "Livraisons" << qint64(8031) << "Taux TVA" << absent;
        QTest::newRow("achat prix d'achat") << "Achats" << qint64(8051) << "Prix Achat HT" << "180,00";
        QTest::newRow("achat Ecotaxe littéral") << "Achats" << qint64(8051) << "Ecotaxe" << "0,50";
        QTest::newRow("achat immobilisation") << "Achats" << qint64(8051) << "Immobilisation" << "0";
        QTest::newRow("achat compte") << "Achats" << qint64(8051) << "Compte Achat" << "606300";
        QTest::newRow("achat sans prix de vente") << "Achats" << qint64(8051) << "Prix Vente HT" << absent;
    }
    void valeursEnvoyees()
    {
        QFETCH(QString, table);
        QFETCH(qint64, id);
        QFETCH(QString, colonne);
        QFETCH(QString, attendu);
        Essai e(banc, table, id);
        e.editeur->charger();
        const auto &v = e.editeur->valeurs();
        // contains() is what separates a missing column from an empty one; value() alone would
        // give an empty text for both.
        QCOMPARE(v.contains(colonne) ? v.value(colonne) : u"∅"_s, attendu);
        // Just after loading, the values to send and the reference they are compared with are the
        // same, hence an unmodified line.
        QCOMPARE(e.editeur->original(), v);
        QVERIFY(!e.editeur->estModifie());
        // The delivery sends exactly its four columns.
        if (table == u"Livraisons"_s)
            QCOMPARE(v.keys(), (QStringList{u"Id Produit"_s, u"Quantité"_s, u"Référence"_s, u"Texte"_s}));
    }

    // The local amounts while no server line is held; the server's once it is.
    void montants()
    {
        Essai e(banc, u"Devis"_s, 8011);
        e.editeur->charger();
        // 3 units at 10,00 make 30; 10% of that is 3.
        QCOMPARE(e.editeur->remise1(), 3.0);
        // The second discount applies to what the first leaves: 10% of 27 is 2.7.
        QCOMPARE(e.editeur->remise2(), 2.7);
        // 30 - 3 - 2.7 = 24.3, plus the ecotax of 3 x 0,50 = 1.5, gives 25.8.
        QCOMPARE(e.editeur->montantHTCalcule(), 25.8);
        QCOMPARE(e.editeur->texte(Champ::remiseValeur), u"3,00"_s);
        QCOMPARE(e.editeur->texte(Champ::remise2Valeur), u"2,70"_s);
        // The line held has no "Montant TTC": the shown amount is 0 whatever the texts say.
        LigneBrute sansTTC = e.contexte.ligne;
        sansTTC.colonnes.remove(u"Montant TTC"_s);
        e.editeur->installer(sansTTC, true);
        QCOMPARE(e.editeur->montantTTC(), 0.0);
        QCOMPARE(e.editeur->montantHT(), 25.8);
    }

    // A burst of typing sends one request once the pause has passed, with the last texts.
    void rafale()
    {
        Essai e(banc, u"Devis"_s, 8011);
        QVERIFY(e.ouvrir());
        // Removes the opening "page-debut", so the count of 1 below is the edit's own request.
        banc.serveur.effacerJournal();
        for (const QString &t : {u"1"_s, u"12"_s, u"123"_s})
            e.editeur->modifier(Champ::quantite, t);
        QCOMPARE(e.editeur->sousTitre(), u"Modifiée"_s);
        // Ends the pause by hand; until then the three edits have sent nothing.
        QVERIFY(e.horloge.liberer());
        QTRY_COMPARE(e.pages().size(), 1);
        const RequeteRecue r = e.pages().first();
        QCOMPARE(r.champ(u"phase"_s), u"page"_s);
        QCOMPARE(r.champ(u"Quantité"_s), u"123,00"_s);
        // The product's own id says that it is already applied; a product still to be applied
        // sends 0, as in produitApplique().
        QCOMPARE(r.champ(u"produit-applique"_s), u"201"_s);
        // The parent document, as its table and its code separated by a bar.
        QCOMPARE(r.champ(u"top"_s), u"Devis|DOC8"_s);
        QCOMPARE(r.champ(u"code"_s), u"L8011"_s);
        QCOMPARE(r.champ(u"id"_s), u"8011"_s);
        // Same sum as in montants(), with 123 units: 1230 - 123 - 110.7 = 996.3, plus 61.5 of
        // ecotax, makes 1057.8.
        QTRY_COMPARE(e.editeur->montantHT(), 1057.8);
        // An edit's reply does not make the line unmodified.
        QVERIFY(e.editeur->estModifie());
    }

    // A reply that comes back after the user typed again is dropped.
    void reponseDepassee()
    {
        Essai e(banc, u"Devis"_s, 8011);
        QVERIFY(e.ouvrir());
        e.editeur->modifier(Champ::quantite, u"2"_s);
        // A QCoro task starts running when it is called, so this exchange belongs to the text "2";
        // the edit that follows makes it out of date.
        auto tache = e.editeur->echangerPage(FichePageService::Phase::page);
        e.editeur->modifier(Champ::quantite, u"4"_s);
        QVERIFY(essai::attendre(std::move(tache)).reussi());
        QCOMPARE(e.editeur->texte(Champ::quantite), u"4"_s);
        // Still the quantity loaded at the start: neither 2 nor 4 has been installed from the
        // reply.
        QCOMPARE(e.editeur->ligneServeur()->nombre(u"Quantité"_s), 3.0);
    }

    // What the user typed survives the server's echo; other numbers are rewritten.
    void regleGarde_data()
    {
        QTest::addColumn<int>("champ");
        QTest::addColumn<QString>("saisi");
        QTest::addColumn<QString>("colonne");
        QTest::addColumn<double>("serveur");
        QTest::addColumn<QString>("attendu");
        // "1,50" and 1.5 are the same number, so the user's way of writing it stays.
        QTest::newRow("autre écriture gardée") << int(Champ::quantite) << "1,50" << "Quantité" << 1.5 << "1,50";
        // 2 and 2.12345 differ, so the text is rewritten, with three decimals at most for a
        // quantity: "2,123".
        QTest::newRow("quantité au millième") << int(Champ::quantite) << "2" << "Quantité" << 2.12345 << "2,123";
        // A zero discount from the server is shown as an empty field when it replaces another
        // number.
        QTest::newRow("remise nulle vide le champ") << int(Champ::remise) << "5" << "Remise" << 0.0 << "";
        // Here the typed "0" already equals the server's value, so it is kept and not blanked.
        QTest::newRow("zéro écrit gardé") << int(Champ::remise) << "0" << "Remise" << 0.0 << "0";
        QTest::newRow("prix au dix-millième") << int(Champ::prixHT) << "1" << "Prix Vente HT" << 0.0125 << "0,0125";
        QTest::newRow("taux") << int(Champ::tauxTVA) << "20" << "Taux TVA" << 5.5 << "5,5";
    }
    void regleGarde()
    {
        QFETCH(int, champ);
        QFETCH(QString, saisi);
        QFETCH(QString, colonne);
        QFETCH(double, serveur);
        Essai e(banc, u"Devis"_s, 8011);
        e.editeur->charger();
        e.editeur->modifier(Champ(champ), saisi);
        LigneBrute l = e.contexte.ligne;
        // One column of the context's line is replaced, so the text expected depends on that value
        // and on what was typed.
        l.colonnes.insert(colonne, LigneBrute::Valeur::depuisJSON(serveur));
        e.editeur->installer(l, false);
        QTEST(e.editeur->texte(Champ(champ)), "attendu");
    }

    // The second "en valeur" after install uses the unit price after the first discount.
    void remisesEnValeurInstallees()
    {
        Essai e(banc, u"Devis"_s, 8011);
        e.editeur->charger();
        LigneBrute l = e.contexte.ligne;
        l.colonnes.insert(u"Quantité"_s, LigneBrute::Valeur::depuisJSON(10));
        l.colonnes.insert(u"Prix Vente HT"_s, LigneBrute::Valeur::depuisJSON(100));
        // 10 x 100 = 1000, of which 10% is 100. The unit price is then 90, so the second discount
        // is 10% of 900, which is 90.
        e.editeur->installer(l, true);
        QCOMPARE(e.editeur->texte(Champ::remiseValeur), u"100,00"_s);
        QCOMPARE(e.editeur->texte(Champ::remise2Valeur), u"90,00"_s);
    }

    // A discount typed as an amount is turned into a percentage of the line; when that cannot be
    // computed, both fields stay as typed.
    void remisesEnValeurSoumises_data()
    {
        QTest::addColumn<QString>("quantite");
        QTest::addColumn<QString>("prix");
        QTest::addColumn<QString>("remise");
        QTest::addColumn<int>("laquelle");
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<QString>("pourcentage"); // the percentage field afterwards
        QTest::addColumn<QString>("enValeur");    // the amount field afterwards
        // 2 x 12,5 = 25, and 5 out of 25 is 20%. The amount is rewritten with two decimals.
        QTest::newRow("première") << "2" << "12,5" << "" << 1 << "5" << "20,00" << "5,00";
        // A quantity of 0 leaves nothing to divide by: no percentage appears and "5" is not
        // reformatted.
        QTest::newRow("sans quantité") << "0" << "12,5" << "" << 1 << "5" << "" << "5";
        // The base is what the first discount leaves: 1000 less 10% is 900, and 90 out of 900 is
        // 10%.
        QTest::newRow("seconde après la part unitaire")
            << "10" << "100" << "10" << 2 << "90" << "10,00" << "90,00";
        // A first discount of 100% brings the base to 0, so the second percentage stays "10" as
        // typed, without decimals.
        QTest::newRow("seconde, première égale au prix") << "2" << "50" << "100" << 2 << "5" << "10" << "5";
        QTest::newRow("montant illisible") << "2" << "12,5" << "" << 1 << "5x" << "" << "5x";
    }
    void remisesEnValeurSoumises()
    {
        QFETCH(QString, quantite);
        QFETCH(QString, prix);
        QFETCH(QString, remise);
        QFETCH(int, laquelle);
        QFETCH(QString, valeur);
        Essai e(banc, u"Devis"_s, 8011);
        e.editeur->charger();
        // A starting percentage for the second discount: "10" afterwards means untouched, "10,00"
        // means computed.
        e.editeur->modifier(Champ::remise2, laquelle == 2 ? u"10"_s : QString());
        e.editeur->modifier(Champ::quantite, quantite);
        e.editeur->modifier(Champ::prixHT, prix);
        e.editeur->modifier(Champ::remise, remise);
        const Champ enValeur = laquelle == 1 ? Champ::remiseValeur : Champ::remise2Valeur;
        e.editeur->modifier(enValeur, valeur);
        // The percentage is worked out on this call, from the quantity, price and first discount
        // set above.
        e.editeur->soumettreRemiseValeur(laquelle);
        QTEST(e.editeur->texte(laquelle == 1 ? Champ::remise : Champ::remise2), "pourcentage");
        QTEST(e.editeur->texte(enValeur), "enValeur");
    }

    // Choosing another product sends it after the pause; the same product at once.
    void produitApplique()
    {
        Essai e(banc, u"Devis"_s, 8011);
        QVERIFY(e.ouvrir());
        banc.serveur.effacerJournal();
        // The record has no price and no ecotax, so the ones found later in the fields can only
        // come from the server's reply.
        const LigneBrute vis = *LigneBrute::depuisJSON(QJsonObject{
            {u"Id"_s, 203}, {u"Référence"_s, u"VIS-M8"_s}, {u"Désignation"_s, u"Vis M8 numérotée"_s}});
        e.editeur->appliquerProduit(vis);
        // The name changes at once, before the server has been asked.
        QCOMPARE(e.editeur->produit(), u"Vis M8 numérotée"_s);
        QCOMPARE(e.pages().size(), 0);
        QVERIFY(e.horloge.avancer());
        QTRY_COMPARE(e.pages().size(), 1);
        // 0 in place of the product's id asks the server to apply it, which fills in the price,
        // the text and the ecotax.
        QCOMPARE(e.pages().first().champ(u"produit-applique"_s), u"0"_s);
        QCOMPARE(e.pages().first().champ(u"Id Produit"_s), u"203"_s);
        // The request to apply lasts until the reply is installed; waiting for it to drop makes
        // the texts below ready to read.
        QTRY_VERIFY(!e.editeur->reappliquerProduit());
        QCOMPARE(e.editeur->texte(Champ::prixHT), u"1,25"_s);
        QCOMPARE(e.editeur->texte(Champ::texte), u"Vis M8 numérotée"_s);
        QCOMPARE(e.editeur->texte(Champ::ecotaxe), u"0,10"_s);

        e.editeur->appliquerProduit(vis);
        // No pause is pending: the second choice of the same product went straight out.
        QCOMPARE(e.horloge.enAttente(), 0);
        QTRY_COMPARE(e.pages().size(), 2);
        // Again 0 and not 203, or the server would take the product as already applied and leave
        // the fields alone.
        QCOMPARE(e.pages().last().champ(u"produit-applique"_s), u"0"_s);
    }

    // A mistyped number is marked, sends no page and refuses the save; empty still reads 0.
    void nombreIllisible()
    {
        Essai e(banc, u"Devis"_s, 8011);
        QVERIFY(e.ouvrir());
        banc.serveur.effacerJournal();
        // Ends with the letter O, not a zero.
        e.editeur->modifier(Champ::prixHT, u"12,5O"_s);
        QVERIFY(e.editeur->champsIllisibles().contains(Champ::prixHT));
        // The edit starts a pause as usual; it is at its end that the unreadable field holds the
        // page back.
        QCOMPARE(e.horloge.enAttente(), 1);
        QVERIFY(e.horloge.liberer());
        QVERIFY(!e.enregistrer());
        QVERIFY(e.editeur->erreur().has_value());
        QVERIFY(e.editeur->erreur()->contains(u"12,5O"_s));
        QCOMPARE(e.pages().size(), 0);
        // An empty field is readable and counts as 0, which lifts the refusal.
        e.editeur->modifier(Champ::prixHT, QString());
        QVERIFY(e.editeur->champsIllisibles().isEmpty());
        QCOMPARE(e.editeur->valeurs().value(u"Prix Vente HT"_s), u"0,00"_s);
        QVERIFY(e.enregistrer());
        // This one request is the save: the pause started by the last edit has not been released.
        QCOMPARE(e.pages().size(), 1);
    }

    // A draft line is validated after its save when its document is no longer a draft. Under a
    // draft document it is saved without being validated.
    void enregistrement_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("parentBrouillon");
        QTest::addColumn<bool>("validation");
        QTest::newRow("ligne enregistrée") << qint64(8011) << false << false;
        QTest::newRow("brouillon d'un document validé") << qint64(8014) << false << true;
        QTest::newRow("brouillon d'un document brouillon") << qint64(8014) << true << false;
    }
    void enregistrement()
    {
        QFETCH(qint64, id);
        QFETCH(bool, parentBrouillon);
        QFETCH(bool, validation);
        banc.serveur.definir(u"brouillons"_s,
                             QJsonArray{QJsonObject{{u"table"_s, u"Lignes Devis"_s},
                                                    {u"id"_s, 8014},
                                                    {u"etat"_s, u"brouillon"_s}}});
        Essai e(banc, u"Devis"_s, id);
        e.contexte.parentBrouillon = parentBrouillon;
        // The editor built by the constructor came from the context before this change.
        e.creer();
        QVERIFY(e.ouvrir());
        banc.serveur.effacerJournal();
        e.editeur->modifier(Champ::quantite, u"7"_s);
        QVERIFY(e.enregistrer(true));
        // The save carries the edited values itself, so the page that the edit had scheduled does
        // not go out as well.
        QCOMPARE(e.pages().size(), 1);
        QCOMPARE(e.pages().first().champ(u"phase"_s), u"page-enregistrer"_s);
        QCOMPARE(e.pages().first().champ(u"Quantité"_s), u"7,00"_s);
        const auto validations = banc.requetes(u"tl/bloc/app|brouillon-valider"_s);
        QCOMPARE(validations.size(), validation ? 1 : 0);
        if (validation) {
            QCOMPARE(validations.first().champ(u"id"_s), u"8014"_s);
            QCOMPARE(validations.first().champ(u"code"_s), u"L8014"_s);
            QCOMPARE(validations.first().champ(u"table"_s), u"Lignes Devis"_s);
        }
        // The document is reloaded once and the window closed once, with or without a validation.
        QCOMPARE(e.apres, 1);
        QCOMPARE(e.fermetures, 1);
        QVERIFY(!e.editeur->estModifie());
        QVERIFY(!e.editeur->enregistrement());
        // Closing afterwards never abandons what was saved here.
        e.editeur->fermerSansEnregistrer();
        QCOMPARE(banc.nombre(u"tl/bloc/app|brouillon-abandonner"_s), 0);
    }

    // Whatever the failure, the save must leave the typed text, keep the line modified, and
    // neither reload the document nor close the window.
    void echecsEnregistrement_data()
    {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("message");
        QTest::newRow("message du serveur") << "erreur" << "Ligne verrouillée par un autre poste.";
        QTest::newRow("ok sans fiche") << "sansFiche" << "Réponse serveur invalide";
        // The reply envelope is read before the page's own reply.
        QTest::newRow("ok faux sans message") << "okFaux" << "Erreur serveur : inconnue";
        QTest::newRow("session perdue") << "session" << "Votre session a expiré, reconnectez-vous";
        // Needs no fault: 8014 is not declared a draft here, so the page is saved and the
        // validation that follows is what the server refuses.
        QTest::newRow("validation refusée") << "validation" << "Brouillon introuvable.";
    }
    void echecsEnregistrement()
    {
        QFETCH(QString, cas);
        Essai e(banc, u"Devis"_s, cas == u"validation"_s ? 8014 : 8011);
        QVERIFY(e.ouvrir());
        e.editeur->modifier(Champ::quantite, u"9"_s);
        Panne p;
        // Prepared after ouvrir(), so the opening page has already had its normal reply.
        p.point = pointPage;
        if (cas == u"erreur"_s)
            p.erreur = u"Ligne verrouillée par un autre poste."_s;
        else if (cas == u"sansFiche"_s)
            p.corps = R"({"ok":true})";
        else if (cas == u"okFaux"_s)
            p.corps = R"({"ok":false})";
        if (cas == u"session"_s) {
            banc.serveur.expirerSessions();
            // Replaces the stored credentials with an empty memory store. With them still there,
            // the editor would log in again and the save would pass, as in reconnexion().
            KeychainService::reinitialiserShared(KeychainService::stockageMemoire());
        } else if (cas != u"validation"_s) {
            banc.serveur.panne(p);
        }
        QVERIFY(!e.enregistrer());
        QTEST(e.editeur->erreur().value_or(QString()), "message");
        QCOMPARE(e.editeur->texte(Champ::quantite), u"9"_s);
        QVERIFY(e.editeur->estModifie());
        // The saving state must end on failure too, or a second attempt would be refused.
        QVERIFY(!e.editeur->enregistrement());
        QCOMPARE(e.apres, 0);
        QCOMPARE(e.fermetures, 0);
    }

    // An expired session: one new login, then the same save once more.
    void reconnexion()
    {
        Essai e(banc, u"Devis"_s, 8011);
        QVERIFY(e.ouvrir());
        e.editeur->modifier(Champ::quantite, u"9"_s);
        banc.serveur.effacerJournal();
        banc.serveur.expirerSessions();
        QVERIFY(e.enregistrer());
        // Two page requests: the one refused for the expired session, and its repeat after the
        // login with the same quantity.
        QCOMPARE(e.pages().size(), 2);
        QCOMPARE(e.pages().last().champ(u"Quantité"_s), u"9,00"_s);
    }

    void doubleEnregistrement()
    {
        Essai e(banc, u"Devis"_s, 8011);
        QVERIFY(e.ouvrir());
        banc.serveur.effacerJournal();
        e.editeur->modifier(Champ::quantite, u"9"_s);
        // The first save is already running when this returns, and it is kept pending while the
        // second is tried.
        auto premier = e.editeur->enregistrer(false);
        // Refused at once, and it sends nothing: the log ends with a single page.
        QVERIFY(!e.enregistrer());
        QVERIFY(essai::attendre(std::move(premier)).reussi());
        QCOMPARE(e.pages().size(), 1);
        // A page reply that comes during the save is not installed, and no page is scheduled.
        QVERIFY(e.horloge.liberer());
        QCOMPARE(e.pages().size(), 1);
    }

    // Closing without saving abandons a line that is still a draft. A validated line is left
    // alone, and so is a draft when there is no company to send under.
    void fermeture_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<qint64>("societe");
        QTest::addColumn<bool>("abandon");
        QTest::newRow("brouillon jamais enregistré") << qint64(8014) << qint64(3) << true;
        QTest::newRow("ligne validée") << qint64(8011) << qint64(3) << false;
        QTest::newRow("sans société") << qint64(8014) << qint64(0) << false;
    }
    void fermeture()
    {
        QFETCH(qint64, id);
        QFETCH(qint64, societe);
        QFETCH(bool, abandon);
        banc.serveur.definir(u"brouillons"_s,
                             QJsonArray{QJsonObject{{u"table"_s, u"Lignes Devis"_s},
                                                    {u"id"_s, 8014},
                                                    {u"etat"_s, u"brouillon"_s}}});
        Essai e(banc, u"Devis"_s, id, societe);
        e.editeur->charger();
        e.editeur->fermerSansEnregistrer();
        // The editor goes with its window; the abandon runs on.
        e.editeur.reset();
        QCOMPARE(e.fermetures, 1);
        if (abandon) {
            // The callback reaches the harness, not the editor, so it can still run after the
            // editor has gone.
            QTRY_COMPARE(e.apres, 1);
            const auto r = banc.requetes(u"tl/bloc/app|brouillon-abandonner"_s);
            QCOMPARE(r.size(), 1);
            QCOMPARE(r.first().champ(u"id"_s), u"8014"_s);
            QCOMPARE(r.first().champ(u"table"_s), u"Lignes Devis"_s);
        } else {
            QCOMPARE(e.apres, 0);
            QCOMPARE(banc.nombre(u"tl/bloc/app|brouillon-abandonner"_s), 0);
        }
    }

    // Without a company nothing leaves at all: not on opening or editing, and the save is refused
    // with the fields as typed.
    void sansSociete()
    {
        // With a company of 0, ouvrir() succeeds on the condition that no request was added.
        Essai e(banc, u"Devis"_s, 8011, 0);
        QVERIFY(e.ouvrir());
        e.editeur->modifier(Champ::quantite, u"5"_s);
        QVERIFY(e.horloge.liberer());
        QCOMPARE(e.pages().size(), 0);
        // Placed after the opening and the edit, so the one refusal counted is that of the save.
        QSignalSpy refus(&e.editeur->origine(), &OrigineFiche::refus);
        QVERIFY(!e.enregistrer());
        QCOMPARE(refus.size(), 1);
        QCOMPARE(e.pages().size(), 0);
        QCOMPARE(e.editeur->texte(Champ::quantite), u"5"_s);
        QVERIFY(e.editeur->estModifie());
    }

    // The document window hands the same line refreshed: typed texts stay; unmodified, the
    // line reloads and opens its page again.
    void rafraichissement()
    {
        Essai e(banc, u"Devis"_s, 8011);
        QVERIFY(e.ouvrir());
        LigneDevisFenetreStore::Contexte c = e.contexte;
        // The refreshed line differs in this column alone, which shows whether the editor took it:
        // "Luc" before, "Zoé" after.
        c.ligne.colonnes.insert(u"Intervenant"_s, LigneBrute::Valeur::depuisJSON(u"Zoé"_s));
        e.editeur->modifier(Champ::texte, u"Texte en cours"_s);
        banc.serveur.effacerJournal();
        e.editeur->changerContexte(c);
        QCOMPARE(e.editeur->texte(Champ::texte), u"Texte en cours"_s);
        // One typed text is enough to hold back the whole refresh, including the fields the user
        // did not touch.
        QCOMPARE(e.editeur->texte(Champ::intervenant), u"Luc"_s);
        QCOMPARE(e.pages().size(), 0);
        // Typing the first text back makes the line unmodified again: the state comes from
        // comparing values, not from having typed.
        e.editeur->modifier(Champ::texte, u"Café moulu 250 g"_s);
        QVERIFY(!e.editeur->estModifie());
        e.editeur->changerContexte(c);
        QCOMPARE(e.editeur->texte(Champ::intervenant), u"Zoé"_s);
        QTRY_COMPARE(e.pages().size(), 1);
        QCOMPARE(e.pages().first().champ(u"phase"_s), u"page-debut"_s);
    }

    // The quote has four lines, 8011 to 8014. A direction that leads nowhere gives no value, and
    // on the first line "first" counts as nowhere, just as "last" does on the last one.
    void navigation_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<qint64>("premier"); // 0: none
        QTest::addColumn<qint64>("precedent");
        QTest::addColumn<qint64>("suivant");
        QTest::addColumn<qint64>("dernier");
        QTest::newRow("première") << qint64(8011) << qint64(0) << qint64(0) << qint64(8012) << qint64(8014);
        QTest::newRow("milieu") << qint64(8012) << qint64(8011) << qint64(8011) << qint64(8013) << qint64(8014);
        QTest::newRow("dernière") << qint64(8014) << qint64(8011) << qint64(8013) << qint64(0) << qint64(0);
    }
    void navigation()
    {
        QFETCH(qint64, id);
        Essai e(banc, u"Devis"_s, id);
        // value_or(0) turns "no line" into the 0 used in the rows.
        QTEST(e.editeur->premiereLigne().value_or(0), "premier");
        QTEST(e.editeur->lignePrecedente().value_or(0), "precedent");
        QTEST(e.editeur->ligneSuivante().value_or(0), "suivant");
        QTEST(e.editeur->derniereLigne().value_or(0), "dernier");
    }

    // A document with a single line offers no move in either direction.
    void seuleLigne()
    {
        Essai e(banc, u"Livraisons"_s, 8031);
        QVERIFY(!e.editeur->premiereLigne());
        QVERIFY(!e.editeur->lignePrecedente());
        QVERIFY(!e.editeur->ligneSuivante());
        QVERIFY(!e.editeur->derniereLigne());
    }

    void comptes_data()
    {
        QTest::addColumn<QString>("compte");
        QTest::addColumn<bool>("immobilisation");
        QTest::addColumn<QStringList>("textes");
        // An account that is not in the list gets an entry of its own after "Automatique", so the
        // choice box can show it.
        QTest::newRow("compte hors liste") << "606300" << false
            << QStringList{u"Automatique"_s, u"606300"_s, u"607000 Achats de marchandises"_s, u"606100 Fournitures"_s};
        // An account already in the list is not repeated.
        QTest::newRow("compte de la liste") << "606100" << false
            << QStringList{u"Automatique"_s, u"607000 Achats de marchandises"_s, u"606100 Fournitures"_s};
        // Fixed assets have their own accounts, and the first entry changes from "Automatique" to
        // "Non défini".
        QTest::newRow("immobilisation") << "" << true
            << QStringList{u"Non défini"_s, u"218300 Matériel de bureau"_s};
    }
    void comptes()
    {
        QFETCH(QString, compte);
        QFETCH(bool, immobilisation);
        QFETCH(QStringList, textes);
        Essai e(banc, u"Achats"_s, 8051);
        e.editeur->charger();
        e.editeur->modifier(Champ::compteAchat, compte);
        e.editeur->setImmobilisation(immobilisation);
        QStringList vus;
        // The order is compared too, since the texts are collected as the choices come.
        for (const auto &[texte, valeur] : e.editeur->choixComptes())
            vus.append(texte);
        QCOMPARE(vus, textes);
        QCOMPARE(e.editeur->valeurs().value(u"Immobilisation"_s), immobilisation ? u"1"_s : u"0"_s);
    }

    void titres_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("titre");
        QTest::newRow("vide") << "" << "Nouvelle ligne";
        // The line break becomes a space, so the title stays on one line.
        QTest::newRow("deux lignes") << "Pose\nsoignée" << "Pose soignée";
        // 75 characters are cut to 70, with nothing added to mark the cut.
        QTest::newRow("long") << QString(75, u'x') << QString(70, u'x');
    }
    void titres()
    {
        QFETCH(QString, texte);
        Essai e(banc, u"Devis"_s, 8011);
        e.editeur->charger();
        e.editeur->modifier(Champ::texte, texte);
        QTEST(e.editeur->titre(), "titre");
    }

    // A draft's abandon after the session left its origin sends nothing and reloads nothing;
    // back in the origin it goes.
    void abandonHorsOrigine()
    {
        // Taken while the session is in company 3; it stays the draft's origin whatever company is
        // chosen later.
        const Origine origine = session.origine();
        int rechargements = 0;
        // Kept in a named variable: a coroutine lambda reads its captures from the closure, which
        // must live until the task has ended.
        const std::function<QCoro::Task<>()> apres = [&rechargements]() -> QCoro::Task<> {
            ++rechargements;
            co_return;
        };
        const QString point = u"tl/bloc/app|brouillon-abandonner"_s;
        session.auth.choisirSociete({5, u"Durand Négoce"_s});
        // Outside the origin the task still succeeds; the two zeros below are what show that
        // nothing was done.
        QVERIFY(essai::attendre(LigneDevisEditeur::abandonnerBrouillon(origine, u"Lignes Devis"_s,
                                                                       8014, u"L8014"_s, apres))
                    .reussi());
        QCOMPARE(banc.nombre(point), 0);
        QCOMPARE(rechargements, 0);
        session.auth.choisirSociete({3, u"Atelier Durand"_s});
        QVERIFY(essai::attendre(LigneDevisEditeur::abandonnerBrouillon(origine, u"Lignes Devis"_s,
                                                                       8014, u"L8014"_s, apres))
                    .reussi());
        QCOMPARE(banc.nombre(point), 1);
        // The abandon goes out under the draft's own company.
        QCOMPARE(banc.requetes(point).first().champ(u"societe"_s), u"3"_s);
        QCOMPARE(rechargements, 1);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_LigneDevisEditeur)
#include "tst_LigneDevisEditeur.moc"
