/*
 * Runs the application's own services against a test server and checks that lists, records and
 * saves agree with each other. The server is started once; before each test it is reset, a session
 * is connected, and that session is published for the services, in this order. Each request is
 * asynchronous: essai::attendre waits for it and hands back a result that must be checked with
 * reussi() before its value is read. The tests then compare what one service returns with what
 * another one shows for the same record.
 */
#include "APIError.h"
#include "BancSession.h"
#include "BrouillonService.h"
#include "EnvironnementEssai.h"
#include "FichePageService.h"
#include "Formulaire.h"
#include "SessionCourante.h"
#include "UrlServeur.h"
#include "documents/DevisService.h"
#include "fiche/FicheEdition.h"
#include "listes/ListeService.h"
#include "produits/ProduitService.h"
#include "repertoire/RepertoireService.h"

#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

// The test server's company as someone trying the application by hand meets it: every record its
// lists show opens through the request of its window, and what a window saves reads back.
class tst_SocieteEssai : public QObject
{
    Q_OBJECT

    BancSession banc;

    // Made afresh at each call, so its key is that of the server current at that moment. The 3 is
    // also written out in the calls that load a list or the directory, and has to stay the same
    // there.
    static Origine origine() { return Origine{serveurCourant().cle(), 3, 17, u"Atelier Durand"_s}; }

    // The message a failed opening shows.
    template <typename T> static QString echec(const essai::Resultat<T> &r)
    {
        if (r.reussi())
            return {};
        const auto e = r.template erreur<APIError>();
        return e ? e->errorDescription() : u"(pas de réponse)"_s;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    // Qt Test calls this before each data row as well as before each test, so what one row saves
    // does not reach the next. A failed connection returns here, and the test itself is then not
    // run.
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        SessionCourante::shared().publier(this, Origine{{}, 3, 17, {}});
    }
    // Withdraws what init() published, under the same owner.
    void cleanup() { SessionCourante::shared().retirer(this); }

    // Each tab of Marie's company: its rows, each opened as its window opens it.
    void chaqueLigneSOuvre_data()
    {
        QTest::addColumn<QString>("onglet");
        for (const QString &onglet : {u"Devis"_s, u"Commandes"_s, u"Factures"_s, u"Produits"_s})
            QTest::newRow(qPrintable(onglet)) << onglet;
    }
    void chaqueLigneSOuvre()
    {
        QFETCH(QString, onglet);
        const auto liste = essai::attendre(ListeService::shared().charger(3, onglet, true));
        QVERIFY2(liste.reussi(), qPrintable(echec(liste)));
        // A reference into the result, which therefore has to stay alive for the whole loop.
        const TableLignes &lignes = liste.valeur->lignes;
        // Without this check an empty list would pass, as the loop would have nothing to open.
        QVERIFY(lignes.taille() > 0);
        for (qsizetype i = 0; i < lignes.taille(); ++i) {
            const qint64 id = lignes.id(i);
            // The data row names only the tab, so each message adds the id of the record that
            // failed.
            const QString ou = onglet + u' ' + QString::number(id);
            // Products have their own service and their own record; the three sales tabs share
            // DevisService, which is told the kind of document by the table's name.
            if (onglet == u"Produits"_s) {
                // The list's own columns are filled, and the record is the row's product.
                QVERIFY2(!lignes.texte(i, u"Référence").isEmpty(), qPrintable(ou));
                // A number is read by column index, hence the lookup by name first, where a text
                // is read by the column's name.
                QVERIFY2(lignes.nombre(i, lignes.colonne(u"Prix Vente HT")) > 0, qPrintable(ou));
                const auto r =
                    essai::attendre(ProduitService::partage().chargerProduit(origine(), id));
                QVERIFY2(r.reussi(), qPrintable(ou + u" : "_s + echec(r)));
                QVERIFY2(r.valeur->produit, qPrintable(ou));
                QCOMPARE(r.valeur->produit->texte(u"Référence"_s), lignes.texte(i, u"Référence"));
                continue;
            }
            const auto r = essai::attendre(
                DevisService::partage().charger(origine(), id, ModeleVente::depuisTable(onglet)));
            QVERIFY2(r.reussi(), qPrintable(ou + u" : "_s + echec(r)));
            QVERIFY2(r.valeur->devis, qPrintable(ou));
            // Asking by id is not proof enough that the right record came back, so the id, the
            // code and the amount are each compared with the row.
            QCOMPARE(r.valeur->devis->id(), id);
            // The row's own document: its code and its figures, not another record's.
            QCOMPARE(r.valeur->devis->texte(u"Code"_s), lignes.texte(i, u"Code"));
            QCOMPARE(r.valeur->devis->nombre(u"Montant HT"_s),
                     lignes.nombre(i, lignes.colonne(u"Montant HT")));
            QVERIFY2(!r.valeur->lignes.isEmpty(), qPrintable(ou));
            QVERIFY2(!r.valeur->client.isEmpty(), qPrintable(ou));
        }
    }

    void chaqueContactSOuvre()
    {
        // The directory is loaded before any record, because its contacts supply the ids to open.
        const auto annuaire = essai::attendre(RepertoireService::shared().synchroniser(3, true));
        QVERIFY2(annuaire.reussi(), qPrintable(echec(annuaire)));
        QVERIFY(!annuaire.valeur->contacts.isEmpty());
        // The session user is a contact too: the toolbar's "Utilisateur" opens that record.
        QVERIFY(std::any_of(annuaire.valeur->contacts.cbegin(), annuaire.valeur->contacts.cend(),
                            [](const Contact &c) { return c.id == origine().utilisateur; }));
        for (const Contact &c : annuaire.valeur->contacts) {
            const auto r = essai::attendre(RepertoireService::shared().fiche(origine(), c.id));
            QVERIFY2(r.reussi(), qPrintable(c.nom + u" : "_s + echec(r)));
        }
    }

    // A contact's coordinates as its window sends them, then as it reads them again.
    void coordonneesRelues_data()
    {
        QTest::addColumn<QString>("champ");
        QTest::addColumn<QString>("valeur");
        QTest::newRow("téléphone") << u"telephone"_s << u"04 78 00 00 01"_s;
        QTest::newRow("mobile") << u"mobile"_s << u"06 12 34 56 78"_s;
        QTest::newRow("e-mail") << u"email"_s << u"contact@boulangerie-martin.fr"_s;
    }
    void coordonneesRelues()
    {
        QFETCH(QString, champ);
        QFETCH(QString, valeur);
        // Reads the contact again from the server into a new FicheEdition, or gives null when the
        // request fails or carries no fresh record. The return type is written out because nullptr
        // and the unique_ptr are different types, which a lambda cannot deduce together.
        const auto lire = [this]() -> std::unique_ptr<FicheEdition> {
            const auto r = essai::attendre(RepertoireService::shared().fiche(origine(), 101));
            if (!r.reussi() || !r.valeur->frais)
                return nullptr;
            auto e = std::make_unique<FicheEdition>();
            e->charger(*r.valeur->frais, *r.valeur);
            return e;
        };
        const std::unique_ptr<FicheEdition> avant = lire();
        QVERIFY(avant);
        // The state last known to be saved, against which the next changes are worked out.
        FicheEdition::Valeurs charge = avant->saisie();
        // Two saves: the second changes a line the first wrote.
        for (const QString &texte : {valeur, QString(valeur + u"9"_s)}) {
            // Points at the one field of the form that this data row edits; a name other than the
            // first two means the e-mail.
            QString *cible = champ == u"telephone"_s ? &avant->telephone
                             : champ == u"mobile"_s  ? &avant->mobile
                                                     : &avant->email;
            *cible = texte;
            const Formulaire champs = FicheEdition::champsModifies(avant->saisie(), charge);
            // The save names the contact by its code, C101, while lire() asks for id 101: both
            // have to mean the same contact.
            QVERIFY(essai::attendre(
                        RepertoireService::shared().enregistrer(origine(), u"Répertoire"_s, u"C101"_s, champs))
                        .reussi());
            // Moves the baseline on after each save. For the telephone, the second pass then
            // compares "04 78 00 00 019" with "04 78 00 00 01", and not with what was there before
            // the test.
            charge = avant->saisie();
            // A new object is filled from the server's answer, so the value compared cannot be the
            // one just typed into avant.
            const std::unique_ptr<FicheEdition> apres = lire();
            QVERIFY(apres);
            QCOMPARE(champ == u"telephone"_s ? apres->telephone
                     : champ == u"mobile"_s  ? apres->mobile
                                             : apres->email,
                     texte);
            // Saving one coordinate must leave the rest of the contact alone; the name stands for
            // it.
            QCOMPARE(apres->nom, avant->nom);
        }
    }

    // A new quote, then a line made the way its lines table makes one: the quote read again
    // holds it.
    void ligneDuNouveauDevis()
    {
        const auto devis = essai::attendre(BrouillonService::shared().brouillon(origine(), u"Devis"_s, {}));
        QVERIFY(devis.reussi());
        QVERIFY(devis.valeur->fiche);
        // The draft already has an id and a code from the server, and the line needs both.
        const qint64 id = devis.valeur->fiche->id();
        Formulaire champs;
        // The line is tied to its quote by id here, and by table and code in "top" below.
        champs.insert(u"Id Devis"_s, QString::number(id));
        champs.insert(u"Ordre"_s, u"1"_s);
        champs.insert(u"Quantité"_s, u"1"_s);
        champs.insert(u"top"_s, u"Devis|"_s + devis.valeur->fiche->code());
        const auto ligne =
            essai::attendre(BrouillonService::shared().brouillon(origine(), u"Lignes Devis"_s, champs));
        QVERIFY(ligne.reussi());
        QVERIFY(ligne.valeur->fiche);
        const auto relu = essai::attendre(
            DevisService::partage().charger(origine(), id, ModeleVente::depuisTable(u"Devis"_s)));
        QVERIFY2(relu.reussi(), qPrintable(echec(relu)));
        // The new quote is expected to hold no line of its own, so exactly one must come back, and
        // its id must be that of the line just made.
        QCOMPARE(relu.valeur->lignes.size(), 1);
        QCOMPARE(relu.valeur->lignes.first().id(), ligne.valeur->fiche->id());
    }

    // A new quote saved as its window saves it (its line's page, then its own, then the draft
    // validated): the figures are its line's, and the quotes' list shows it.
    void nouveauDevisCompte()
    {
        const auto devis =
            essai::attendre(BrouillonService::shared().brouillon(origine(), u"Devis"_s, {}));
        QVERIFY(devis.reussi());
        QVERIFY(devis.valeur->fiche);
        const qint64 id = devis.valeur->fiche->id();
        const QString code = devis.valeur->fiche->code();
        // Names the quote that the line's page belongs to. The quote's own page, further down, has
        // nothing above it and passes an empty text.
        const QString top = u"Devis|"_s + code;
        Formulaire champs;
        champs.insert(u"Id Devis"_s, QString::number(id));
        champs.insert(u"Ordre"_s, u"1"_s);
        const auto ligne = essai::attendre(
            BrouillonService::shared().brouillon(origine(), u"Lignes Devis"_s, champs));
        QVERIFY(ligne.reussi());
        // Values travel as the user types them, with a decimal comma. They make 2 x 12,50 = 25,00
        // before tax, and 30,00 with 20 % added.
        Formulaire valeurs;
        valeurs.insert(u"Quantité"_s, u"2"_s);
        valeurs.insert(u"Prix Vente HT"_s, u"12,50"_s);
        valeurs.insert(u"Taux TVA"_s, u"20"_s);
        // The line is saved before the quote, so that the quote's page, which comes back next, can
        // already count it.
        QVERIFY(essai::attendre(
                    FichePageService::shared().page(FichePageService::Phase::enregistrer, origine(),
                                                    u"Lignes Devis"_s, ligne.valeur->fiche->id(),
                                                    ligne.valeur->fiche->code(), top, valeurs))
                    .reussi());
        Formulaire entete;
        entete.insert(u"Titre"_s, u"Essai à la main"_s);
        const auto page = essai::attendre(
            FichePageService::shared().page(FichePageService::Phase::enregistrer, origine(),
                                            u"Devis"_s, id, code, QString(), entete));
        QVERIFY2(page.reussi(), qPrintable(echec(page)));
        // Only the title was sent with this page, so the totals cannot be an echo of the form:
        // they come from the saved line.
        QCOMPARE(page.valeur->fiche->nombre(u"Montant HT"_s), 25.0);
        QCOMPARE(page.valeur->fiche->nombre(u"Montant TTC"_s), 30.0);
        // The list is loaded after the draft is validated, as it is then that the quote must
        // appear in it.
        QVERIFY(essai::attendre(BrouillonService::shared().valider(origine(), u"Devis"_s, id, code))
                    .reussi());
        const auto liste = essai::attendre(ListeService::shared().charger(3, u"Devis"_s, true));
        QVERIFY2(liste.reussi(), qPrintable(echec(liste)));
        const TableLignes &lignes = liste.valeur->lignes;
        // The quote's place in the list is not assumed: it is searched by id, and -1 is left when
        // no row has it.
        qsizetype rang = -1;
        for (qsizetype i = 0; i < lignes.taille(); ++i)
            if (lignes.id(i) == id)
                rang = i;
        QVERIFY(rang >= 0);
        QCOMPARE(lignes.texte(rang, u"Code"), code);
        // The list must show the same 25 as the quote's own page.
        QCOMPARE(lignes.nombre(rang, lignes.colonne(u"Montant HT")), 25.0);
    }
};

TAVOREL_ESSAI_MAIN(tst_SocieteEssai)
#include "tst_SocieteEssai.moc"
