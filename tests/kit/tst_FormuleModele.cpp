/*
 * Pins down the formulas and standard document layouts offered for each table, and the names that
 * sales models use for it. catalogue lists a table's formulas, chercher finds one by its label,
 * and modeleStandard assembles the default layout. ModeleVente resolves a table name to its set of
 * names, falling back to Devis. Much of this compares fixed data, so a deliberate change to a
 * catalogue or layout has to be repeated here.
 */
#include "EnvironnementEssai.h"
#include "FormuleModele.h"
#include "ModeleVente.h"

using namespace Qt::StringLiterals;

class tst_FormuleModele : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tailles_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("formules");
        QTest::addColumn<int>("blocs");
        QTest::addColumn<QString>("nom");
        // The two numbers are the size of the catalogue and the number of blocks in the standard
        // layout; adding or removing either kind of entry changes its count.
        QTest::newRow("Factures") << u"Factures"_s << 53 << 15 << u"Facture standard"_s;
        QTest::newRow("Achats") << u"Achats"_s << 39 << 13 << u"Commande fournisseur standard"_s;
        QTest::newRow("Commandes") << u"Commandes"_s << 38 << 13 << u"Bon de commande standard"_s;
        QTest::newRow("Devis") << u"Devis"_s << 36 << 14 << u"Devis standard"_s;
        QTest::newRow("Livraisons") << u"Livraisons"_s << 22 << 12 << u"Bon de livraison standard"_s;
        QTest::newRow("Répertoire") << u"Répertoire"_s << 36 << 13 << u"Répertoire standard"_s;
        QTest::newRow("Réglements") << u"Réglements"_s << 36 << 13 << u"Réglements standard"_s;
    }
    void tailles()
    {
        QFETCH(QString, table);
        QFETCH(int, formules);
        QFETCH(int, blocs);
        QFETCH(QString, nom);
        QCOMPARE(FormuleModele::catalogue(table).size(), formules);
        const ModeleDoc m = FormuleModele::modeleStandard(table);
        QCOMPARE(m.elements.size(), blocs);
        QCOMPARE(m.nom, nom);
        QCOMPARE(m.table, table);
    }

    void lienDuTiers()
    {
        // The catalogue is kept in a local because chercher returns a pointer, which must not be
        // used after the list it searched is gone.
        const auto repertoire = FormuleModele::catalogue(u"Répertoire"_s);
        QCOMPARE(FormuleModele::chercher(repertoire, u"Téléphone du client"_s)->lignes,
                 QStringList{u"«F-Répertoire|Téléphone»"_s});
        const auto *pa = FormuleModele::chercher(repertoire,
                                                 u"Adresse de facturation électronique (PA)"_s);
        QCOMPARE(pa->calcul->genre, FormuleModele::Calcul::Genre::adressePA);
        // The calculation gets one argument that is an empty string, which is not the same as an
        // empty list.
        QCOMPARE(pa->calcul->arguments, QStringList{QString()});

        const auto reglements = FormuleModele::catalogue(u"Réglements"_s);
        const auto *tva = FormuleModele::chercher(reglements, u"N° de TVA du client"_s);
        // A payment reaches the client's data through its client link, whereas the Répertoire
        // formula above names the field directly.
        QCOMPARE(tva->lignes, QStringList{u"«Id Client>I-Id TVA»"_s});
        QVERIFY(tva->sinon.isEmpty());

        const auto achats = FormuleModele::catalogue(u"Achats"_s);
        QCOMPARE(FormuleModele::chercher(achats, u"Mode de règlement"_s)->lignes,
                 QStringList{u"«Mode de réglement»"_s});
        QVERIFY(FormuleModele::chercher(achats, u"Reste à payer"_s));
        // A null pointer means the label is not in the catalogue: purchases offer an amount left
        // to pay but no document type.
        QVERIFY(!FormuleModele::chercher(achats, u"Type de document"_s));
        // sinon holds the text to fall back on, here worded for a supplier rather than a client.
        QCOMPARE(FormuleModele::chercher(achats, u"Adresse de facturation"_s)->sinon,
                 QStringList{u"Adresse du fournisseur"_s});

        const auto livraisons = FormuleModele::catalogue(u"Livraisons"_s);
        // Delivery notes offer neither totals nor VAT details.
        QVERIFY(!FormuleModele::chercher(livraisons, u"Total HT"_s));
        QVERIFY(!FormuleModele::chercher(livraisons, u"Détail de la TVA"_s));
        QCOMPARE(FormuleModele::chercher(livraisons, u"Mode de livraison"_s)->lignes,
                 QStringList{u"«Mode Livraison»"_s});
    }

    void ordreDesTaux()
    {
        QStringList noms;
        for (const FormuleModele &f : FormuleModele::catalogue(u"Devis"_s))
            noms << f.libelle;
        const qsizetype i = noms.indexOf(u"Taux TVA 1"_s);
        // Rate, base and amount stay together for one VAT rate before the next begins. If the
        // first label were missing, indexOf would give -1 and mid(-1, 4) only three names, so the
        // comparison would still fail.
        QCOMPARE(noms.mid(i, 4), (QStringList{u"Taux TVA 1"_s, u"Base HT 1"_s, u"Montant TVA 1"_s,
                                             u"Taux TVA 2"_s}));
    }

    void modeleStandard()
    {
        const ModeleDoc m = FormuleModele::modeleStandard(u"Factures"_s);
        QCOMPARE(m.hauteur(ElementModele::Bande::piedCorps), 46.0);
        // Blocks are reached by position, here and below, so inserting one earlier in the layout
        // shifts these indexes.
        const ElementModele &titre = m.elements[2];
        QCOMPARE(titre.texte, u"FACTURE"_s);
        QVERIFY(titre.gras);
        QCOMPARE(m.elements[1].options, (QStringList{u"tva"_s, u"pa"_s, u"separateur"_s}));
        const ElementModele &lignes = m.elements[8];
        QCOMPARE(lignes.genre, ElementModele::Genre::lignes);
        QCOMPARE(lignes.colonnes.size(), 5);
        // This column has no width of its own, unlike a column given a number.
        QCOMPARE(lignes.colonnes[1].largeur, std::nullopt);
        QCOMPARE(lignes.colonnes[2].alignement, ColonneEtat::Alignement::centre);
        QCOMPARE(lignes.colonnes[3].chemin, QStringList{u"Prix Vente HT"_s});
        QVERIFY(lignes.cadre.traitsColonnes);
        QVERIFY(!lignes.cadre.alternance);
        // The footer is lower than the 46 of an invoice, in a layout that also has fewer blocks.
        QCOMPARE(FormuleModele::modeleStandard(u"Livraisons"_s).hauteur(
                     ElementModele::Bande::piedCorps),
                 30.0);
        QCOMPARE(FormuleModele::modeleStandard(u"Réglements"_s).elements[2].texte,
                 u"RÉGLEMENTS"_s);
    }

    void sortesDeVente_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("attendue");
        QTest::newRow("aucune") << QString() << u"Devis"_s;
        // Only the exact table name is recognised: a change of case, a singular or a longer name
        // containing it all give Devis.
        QTest::newRow("minuscule") << u"factures"_s << u"Devis"_s;
        QTest::newRow("singulier") << u"Facture"_s << u"Devis"_s;
        QTest::newRow("archive") << u"Archives Factures"_s << u"Devis"_s;
        QTest::newRow("Factures") << u"Factures"_s << u"Factures"_s;
        QTest::newRow("Achats") << u"Achats"_s << u"Achats"_s;
    }
    void sortesDeVente()
    {
        QFETCH(QString, table);
        QFETCH(QString, attendue);
        // The null string of the "aucune" row becomes a missing table, so that case is tested as
        // well as unknown names.
        const ModeleVente m = ModeleVente::depuisTable(
            table.isNull() ? std::nullopt : std::optional<QString>(table));
        QCOMPARE(m.table, attendue);
        QCOMPARE(m, ModeleVente::depuisTable(attendue));
        // Equal models must have equal hashes, or they could not be found again as keys of a QHash
        // or QSet.
        QCOMPARE(qHash(m), qHash(ModeleVente::depuisTable(attendue)));
    }

    void nomsDuServeur()
    {
        const ModeleVente devis = ModeleVente::depuisTable(u"Devis"_s);
        QCOMPARE(devis.archive, u"Archivé"_s);
        QCOMPARE(devis.ecotaxe, u"EcoTaxe"_s);
        const ModeleVente livraisons = ModeleVente::depuisTable(u"Livraisons"_s);
        // The field name does not tell which column it leads to: for deliveries, referenceClient
        // holds the delivery mode column.
        QCOMPARE(livraisons.referenceClient, u"Mode Livraison"_s);
        // Not every table fills every name, so code using one has to expect an empty string, as
        // with the archive name of Achats.
        QVERIFY(livraisons.ecotaxe.isEmpty());
        QVERIFY(ModeleVente::depuisTable(u"Achats"_s).archive.isEmpty());
        QCOMPARE(ModeleVente::depuisTable(u"Commandes"_s).unNom, u"une commande"_s);
    }
};

TAVOREL_ESSAI_MAIN(tst_FormuleModele)
#include "tst_FormuleModele.moc"
