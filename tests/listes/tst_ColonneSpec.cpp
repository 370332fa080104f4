/*
 * Checks the rules behind the list columns: which columns a tab has, their kind, width, alignment
 * and title, the order and grouping of tabs, default sorts, colours, and how values are read from
 * a raw row. Tests with a _data method run once for each of its rows; the others call the
 * functions directly. The helpers before the class turn column lists into something easy to
 * compare and build raw rows from JSON text. couleurs is the one test that writes a setting, and
 * the order of its steps matters because of it.
 */
#include "EnvironnementEssai.h"

#include "listes/ChampsParTable.h"
#include "listes/ColonneSpec.h"

#include "LigneBrute.h"
#include "Reglages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using G = ColonneSpec::Genre;

// QTest keeps row values as variants, so these types must be known to the meta-type system before
// addColumn and QFETCH can use them.
Q_DECLARE_METATYPE(ColonneSpec::Genre)
Q_DECLARE_METATYPE(std::optional<ColonneSpec::Genre>)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

QStringList cles(const QList<ColonneSpec> &colonnes)
{
    QStringList l;
    for (const ColonneSpec &c : colonnes)
        l.append(c.cle);
    return l;
}

// The pointer leads into the list passed in and is good only while that list lives unchanged. Keys
// must match exactly, case included; nullptr means no match.
const ColonneSpec *trouver(const QList<ColonneSpec> &colonnes, const QString &cle)
{
    for (const ColonneSpec &c : colonnes)
        if (c.cle == cle)
            return &c;
    return nullptr;
}

// Text that does not parse ends up as an empty object, because object() returns one for a null
// document.
LigneBrute ligne(const char *json)
{
    return LigneBrute::depuisJSON(QJsonDocument::fromJson(json).object()).value();
}

} // namespace

class tst_ColonneSpec : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void catalogue()
    {
        const auto &cat = ColonneSpec::colonnesParOnglet();
        QCOMPARE(cat.size(), 33);
        QCOMPARE(ColonneSpec::tablesServeur().size(), 33);
        // Répertoire has no catalogue columns, although ongletDeTable and triParDefaut both take
        // the name.
        QVERIFY(!cat.contains(QString("Répertoire")));
        const QList<ColonneSpec> remises = cat.value(QString("Remises"));
        QCOMPARE(remises.size(), 11);
        // The values are key, title, kind, width, fixed width and a flag. The outer parentheses
        // keep the commas within the braces from splitting the macro's arguments.
        QCOMPARE(remises.at(0), (ColonneSpec{QString("Ordre"), QString("Ordre"), G::entier, 80,
                                             80.0, true}));
        const QList<ColonneSpec> reglements = cat.value(QString("Réglements"));
        // Key and title may differ: the field Date Banque is shown as Encaissé. Lookups go by the
        // key.
        QCOMPARE(reglements.at(1), (ColonneSpec{QString("Date Banque"), QString("Encaissé"),
                                                G::date, 75, std::nullopt, false}));
        // Every catalogue tab has a server table whose fields are known.
        for (auto it = cat.cbegin(); it != cat.cend(); ++it)
            QVERIFY2(champsParTable().contains(ColonneSpec::tablesServeur().value(it.key())),
                     qPrintable(it.key()));
        // With 35 tables for 33 tabs, at least two tables have known fields but no catalogue tab.
        QCOMPARE(champsParTable().size(), 35);
        QCOMPARE(champsParTable().value(QString("Produits")).size(), 65);
    }

    void ongletDeTable_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("onglet");
        QTest::newRow("lignes factures") << "Lignes Factures" << "Détail facturé";
        QTest::newRow("morceaux") << "Morceaux" << "Musique";
        // The table is spelt with a grave accent and the tab with an acute one, so the two names
        // cannot be swapped in a lookup.
        QTest::newRow("accent grave") << "Règlements Achats" << "Réglements Achats";
        QTest::newRow("même nom") << "Devis" << "Devis";
        QTest::newRow("répertoire") << "Répertoire" << "Répertoire";
        // A name without a mapping comes back unchanged instead of empty.
        QTest::newRow("inconnue") << "Lignes Devis" << "Lignes Devis";
    }
    void ongletDeTable()
    {
        QFETCH(QString, table);
        QFETCH(QString, onglet);
        QCOMPARE(ColonneSpec::ongletDeTable(table), onglet);
    }

    void ongletsVisibles_data()
    {
        QTest::addColumn<QStringList>("entree");
        QTest::addColumn<QStringList>("attendu");
        // Produits lands just before Devis, Achats just after Réglements and Formation at the end,
        // while Devis, Réglements, Liens and Factures keep their relative order.
        QTest::newRow("complet")
            << QStringList{"Devis", "Produits", "Réglements", "Liens", "Factures", "Achats",
                           "Formation"}
            << QStringList{"Produits", "Devis", "Réglements", "Achats", "Liens", "Factures",
                           "Formation"};
        // Comptabilité, Rédactionnels and Formation go behind the other tabs in an order of their
        // own: the input had Formation before Rédactionnels.
        QTest::newRow("sans réglements")
            << QStringList{"Comptabilité", "Formation", "Devis", "Rédactionnels", "Agenda"}
            << QStringList{"Devis", "Agenda", "Comptabilité", "Rédactionnels", "Formation"};
        // With no Devis to stand before, Produits goes from first place to last.
        QTest::newRow("produits sans devis")
            << QStringList{"Produits", "Agenda", "Réglements", "Factures"}
            << QStringList{"Agenda", "Réglements", "Factures", "Produits"};
        // Duplicates are not treated alike: Devis stays twice, while Liens comes out once.
        QTest::newRow("répétitions gardées")
            << QStringList{"Devis", "Agenda", "Devis", "Liens", "Liens"}
            << QStringList{"Devis", "Agenda", "Devis", "Liens"};
        QTest::newRow("vide") << QStringList{} << QStringList{};
    }
    void ongletsVisibles()
    {
        QFETCH(QStringList, entree);
        QFETCH(QStringList, attendu);
        QCOMPARE(ColonneSpec::ongletsVisibles(entree), attendu);
    }

    void ongletsLies_data()
    {
        QTest::addColumn<QString>("onglet");
        QTest::addColumn<QStringList>("disponibles");
        QTest::addColumn<QStringList>("attendu");
        QTest::newRow("détail avec parent") << "Détail" << QStringList{"Factures", "Détail"}
                                            << QStringList{"Factures", "Détail"};
        // The tab asked for gets no special treatment: Détail is dropped because it is not among
        // the available ones.
        QTest::newRow("parent seul") << "Détail" << QStringList{"Factures"}
                                     << QStringList{"Factures"};
        QTest::newRow("parent absent") << "Détail" << QStringList{"Détail"}
                                       << QStringList{"Détail"};
        // Commandes and Paniers come back even though nothing is available, unlike Détail in the
        // rows before.
        QTest::newRow("paniers toujours") << "Commandes" << QStringList{}
                                          << QStringList{"Commandes", "Paniers"};
        QTest::newRow("plan comptable toujours") << "Comptabilité" << QStringList{}
                                                 << QStringList{"Comptabilité", "Plan comptable"};
        // The group's own order wins over that of the available list, where Réglements Achats came
        // first.
        QTest::newRow("ordre de la table")
            << "Réglements Achats" << QStringList{"Réglements Achats", "Achats", "Détail des achats"}
            << QStringList{"Achats", "Détail des achats", "Réglements Achats"};
        // A tab that belongs to no group is returned alone.
        QTest::newRow("sans groupe") << "Devis" << QStringList{"Devis"} << QStringList{"Devis"};
    }
    void ongletsLies()
    {
        QFETCH(QString, onglet);
        QFETCH(QStringList, disponibles);
        QFETCH(QStringList, attendu);
        QCOMPARE(ColonneSpec::ongletsLies(onglet, disponibles), attendu);
    }

    void genreChamp_data()
    {
        QTest::addColumn<QString>("champ");
        QTest::addColumn<int>("code");
        QTest::addColumn<std::optional<G>>("attendu");
        // A value streamed into a row must have exactly the column's type, so the empty case needs
        // a typed variable and the other kinds are wrapped in std::optional.
        const std::optional<G> aucun;
        QTest::newRow("booléen") << "Online" << 1 << std::optional(G::booleen);
        // The code alone does not settle the kind. Code 4 gives no kind for Id Client, an integer
        // for Id and a text for Sous Famille.
        QTest::newRow("id") << "Id Client" << 4 << aucun;
        QTest::newRow("id seul") << "Id" << 4 << std::optional(G::entier);
        QTest::newRow("famille") << "Sous Famille" << 4 << std::optional(G::texte);
        QTest::newRow("code 18") << "Rang" << 18 << std::optional(G::entier);
        // Under code 6 the name chooses between amount, rate and plain number: Prix Vente HT,
        // Remise 2 and Poids each get a different kind.
        QTest::newRow("montant") << "Prix Vente HT" << 6 << std::optional(G::montant);
        QTest::newRow("débit") << "Débit 1" << 6 << std::optional(G::montant);
        QTest::newRow("remise 2") << "Remise 2" << 6 << std::optional(G::taux);
        QTest::newRow("taux tva") << "Taux TVA" << 6 << std::optional(G::taux);
        QTest::newRow("poids") << "Poids" << 6 << std::optional(G::nombre);
        QTest::newRow("date") << "Echéance" << 8 << std::optional(G::date);
        QTest::newRow("heure") << "Heure Début" << 9 << std::optional(G::heure);
        QTest::newRow("modification") << "Modification" << 10 << std::optional(G::horodatage);
        QTest::newRow("création long") << "Création" << 14 << std::optional(G::horodatage);
        // Code 10 gives a timestamp for Modification, but Numéro has a kind of its own and Numéro
        // Effet is plain text, so the whole name counts and not just its first word.
        QTest::newRow("numéro") << "Numéro" << 10 << std::optional(G::numero);
        QTest::newRow("numéro effet") << "Numéro Effet" << 10 << std::optional(G::texte);
        QTest::newRow("données") << "Données" << 21 << aucun;
        QTest::newRow("inconnu") << "X" << 7 << aucun;
    }
    void genreChamp()
    {
        QFETCH(QString, champ);
        QFETCH(int, code);
        QFETCH(std::optional<G>, attendu);
        QCOMPARE(ColonneSpec::genreDuChamp(champ, code), attendu);
    }

    void colonnesSupplementaires()
    {
        const QList<SousChamp> libres = {
            {SousChamp::Prefixe::infos, QString("Couleur"), u'T'},
            {SousChamp::Prefixe::donnees, QString("Zone"), u'T'},      // titre déjà pris
            {SousChamp::Prefixe::infos, QString("zone"), u'N'},        // idem, côté Infos
            {SousChamp::Prefixe::donnees, QString("Fragile"), u'B'},
            {SousChamp::Prefixe::infos, QString("COULEUR"), u'T'},     // clé déjà prise
        };
        // propres is the catalogue list unchanged. autres starts with the remaining table fields
        // and ends with the free fields in the order given. A free field's key is I- or D- plus
        // its name, and keys are compared without regard to case: COULEUR would repeat I-Couleur,
        // so four of the five free fields remain.
        const auto [propres, autres] = ColonneSpec::colonnes(QString("Transports"), libres);
        QCOMPARE(propres, ColonneSpec::colonnesParOnglet().value(QString("Transports")));
        // Table fields in table order, less excluded, taken and kind-less ones.
        QCOMPARE(cles(autres),
                 (QStringList{"Poids maximum", "Montant maximum", "Quantité maximum",
                              "Commentaires", "Ordre", "Quantité conditionnée", "Références",
                              "I-Couleur", "D-Zone", "I-zone", "D-Fragile"}));
        QCOMPARE(*trouver(autres, QString("Poids maximum")),
                 (ColonneSpec{QString("Poids maximum"), QString("Poids maximum"), G::nombre, 80,
                              std::nullopt, false}));
        QCOMPARE(trouver(autres, QString("Commentaires"))->largeur, 140.0);
        QCOMPARE(trouver(autres, QString("I-Couleur"))->titre, QString("Couleur"));
        QCOMPARE(trouver(autres, QString("I-Couleur"))->genre, G::info);
        // When a title is already taken, the origin is added in brackets to tell the columns
        // apart. The name keeps its own case, hence "zone (Infos)" further down.
        QCOMPARE(trouver(autres, QString("D-Zone"))->titre, QString("Zone (Données)"));
        QCOMPARE(trouver(autres, QString("D-Zone"))->genre, G::donnee);
        QCOMPARE(trouver(autres, QString("I-zone"))->titre, QString("zone (Infos)"));
        // Type B makes the column a boolean in spite of its Données prefix, whereas for type T the
        // prefix decides between info and donnee.
        QCOMPARE(trouver(autres, QString("D-Fragile"))->genre, G::booleen);
        QCOMPARE(trouver(autres, QString("D-Fragile"))->largeur, 120.0);
    }

    void colonnesHorsCatalogue()
    {
        const auto [propres, autres] = ColonneSpec::colonnes(
            QString("Paniers"), {{SousChamp::Prefixe::infos, QString("Note"), u'T'}});
        // A tab outside the catalogue has no columns of its own, yet its free fields are still
        // offered.
        QVERIFY(propres.isEmpty());
        QCOMPARE(cles(autres), QStringList{"I-Note"});
    }

    void stockProduits()
    {
        const auto [propres, autres] = ColonneSpec::colonnes(QString("Produits"), {});
        // The stock column comes ahead of the table's fields. Its key is Stock calculé but its
        // title is just Stock, and its width is fixed at 50.
        QCOMPARE(autres.first(), (ColonneSpec{QString("Stock calculé"), QString("Stock"),
                                              G::nombre, 50, 50.0, true}));
        for (const ColonneSpec &c : autres)
            QVERIFY2(!ColonneSpec::champsExclus().contains(c.cle), qPrintable(c.cle));
        QVERIFY(!trouver(autres, QString("Online"))); // already a catalogue column
        QVERIFY(trouver(autres, QString("Famille")));
    }

    void triParDefaut()
    {
        using O = TriCle::Ordre;
        QCOMPARE(ColonneSpec::triParDefaut(QString("Répertoire")),
                 (QList<TriCle>{{QString("Id"), O::decroissant}}));
        QCOMPARE(ColonneSpec::triParDefaut(QString("Paniers")),
                 (QList<TriCle>{{QString("Id"), O::decroissant}}));
        // Each key carries its own direction, and the keys apply in turn: rows with equal Date Fin
        // are sorted by rising Date Début, then by falling Id Représentant.
        QCOMPARE(ColonneSpec::triParDefaut(QString("Commissionnements")),
                 (QList<TriCle>{{QString("Date Fin"), O::decroissant},
                                {QString("Date Début"), O::croissant},
                                {QString("Id Représentant"), O::decroissant}}));
        QCOMPARE(ColonneSpec::triParDefaut(QString("Produits")),
                 (QList<TriCle>{{QString("Référence"), O::croissant}}));
    }

    void estVrai_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("cle");
        QTest::addColumn<bool>("attendu");
        // Texts are compared without outer blanks or case, and only certain words count as true:
        // "2" is false as a text, although a number other than zero is true.
        QTest::newRow("texte oui") << QByteArray(R"({"A":" Oui "})") << "A" << true;
        QTest::newRow("texte vrai") << QByteArray(R"({"A":"VRAI"})") << "A" << true;
        QTest::newRow("texte 2") << QByteArray(R"({"A":"2"})") << "A" << false;
        QTest::newRow("texte yes") << QByteArray(R"({"A":"yes"})") << "A" << false;
        QTest::newRow("nombre négatif") << QByteArray(R"({"A":-0.5})") << "A" << true;
        // Negative zero equals zero, so it is false, while -0.5 is true.
        QTest::newRow("zéro négatif") << QByteArray(R"({"A":-0.0})") << "A" << false;
        QTest::newRow("booléen") << QByteArray(R"({"A":true})") << "A" << true;
        QTest::newRow("absent") << QByteArray(R"({"B":1})") << "A" << false;
        // Objects, null and missing keys count as false and are not errors.
        QTest::newRow("objet") << QByteArray(R"({"A":{"x":1}})") << "A" << false;
        QTest::newRow("nul") << QByteArray(R"({"A":null})") << "A" << false;
        // The D- prefix sends the lookup into the Données object, where case is ignored: D-Fragile
        // finds "fragile".
        QTest::newRow("donnée casse") << QByteArray(R"({"Données":{"fragile":1}})")
                                      << "D-Fragile" << true;
        QTest::newRow("donnée absente") << QByteArray(R"({"Données":{}})") << "D-Fragile"
                                        << false;
        // The doubled backslashes leave JSON escapes, which the parser turns into real tabs and
        // line breaks. The second line then splits at its tab into Payé and true once blanks are
        // trimmed, and I-payé matches it without regard to case.
        QTest::newRow("info") << QByteArray("{\"Infos\":\"Couleur\\tRouge\\r\\n Payé \\t true \"}")
                              << "I-payé" << true;
        // The line has no tab and so no value, which makes it false even though the name is there.
        QTest::newRow("info absente") << QByteArray(R"({"Infos":"Payé"})") << "I-Payé" << false;
    }
    void estVrai()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, cle);
        QFETCH(bool, attendu);
        // The leading :: is required, since this method has the same name as the free function and
        // hides it inside the class.
        QCOMPARE(::estVrai(ligne(json.constData()), cle), attendu);
    }

    void infoDeLigne()
    {
        // Taille appears twice and the first one wins, giving 42 without its blanks. The empty
        // line and the line without a tab do not disturb the search.
        const LigneBrute l =
            ligne("{\"Infos\":\"Couleur\\tRouge\\n\\nTaille\\t 42 \\nTaille\\t43\\nsans tab\"}");
        QCOMPARE(::infoDeLigne(l, QString("taille")), QString("42"));
        QCOMPARE(::infoDeLigne(l, QString("COULEUR")), QString("Rouge"));
        // A name that is not found gives an empty string, just as a row with no Infos at all does.
        QCOMPARE(::infoDeLigne(l, QString("Poids")), QString());
        QCOMPARE(::infoDeLigne(ligne("{}"), QString("Poids")), QString());
    }

    void largeurFixe_data()
    {
        QTest::addColumn<QString>("cle");
        QTest::addColumn<G>("genre");
        QTest::addColumn<std::optional<double>>("fixe");
        QTest::addColumn<std::optional<double>>("attendu");
        const std::optional<double> aucune;
        // Here the key sets the width, 45 for a quantity. The next row shows the limit of that
        // rule: a column of kind plage gets no fixed width even with a quantity key.
        QTest::newRow("quantité entier") << "Quantité" << G::entier << aucune
                                         << std::optional(45.0);
        QTest::newRow("quantité plage") << "Quantité minimum" << G::plage << aucune << aucune;
        // An explicit fixed width comes first, even for a text column, which otherwise has none.
        QTest::newRow("fixe gagne") << "Cumulable" << G::texte << std::optional(95.0)
                                    << std::optional(95.0);
        QTest::newRow("date") << "Date" << G::date << aucune << std::optional(70.0);
        QTest::newRow("montant") << "Solde" << G::montant << aucune << std::optional(105.0);
        QTest::newRow("booléen") << "Online" << G::booleen << aucune << std::optional(34.0);
        QTest::newRow("numéro") << "Numéro" << G::numero << aucune << std::optional(60.0);
        // No fixed width is reported as empty. The ordinary width of 100 that largeurFixe passes
        // in is not used as a fallback.
        QTest::newRow("texte") << "Nom" << G::texte << aucune << aucune;
    }
    void largeurFixe()
    {
        QFETCH(QString, cle);
        QFETCH(G, genre);
        QFETCH(std::optional<double>, fixe);
        QFETCH(std::optional<double>, attendu);
        QCOMPARE((ColonneSpec{cle, cle, genre, 100, fixe, false}).largeurFixe(), attendu);
    }

    void mesure()
    {
        const ColonneSpec booleen{QString("Online"), QString("En ligne"), G::booleen, 50, {}, false};
        // This is not the 34 that largeurFixe gives for the same key and kind, so the two calls
        // cannot replace each other for booleans.
        QCOMPARE(booleen.mesurerColonne(), 40.0);
        // A measured kind never goes below its sample, and a long title widens it.
        const ColonneSpec court{QString("Relevé"), QString("R"), G::entier, 40, {}, false};
        const ColonneSpec long_{QString("Relevé"), QString("Relevé des écritures bancaires"),
                                G::entier, 40, {}, false};
        // The exact width depends on the font in use, so the test sets a lower bound and compares
        // two titles instead of naming a number.
        QVERIFY(court.mesurerColonne() >= 40);
        QVERIFY(long_.mesurerColonne() > court.mesurerColonne());
        // Being equal to its own ceiling shows that the width is a whole number.
        QCOMPARE(long_.mesurerColonne(), std::ceil(long_.mesurerColonne()));
        // With no explicit width and no special key, an integer column takes its fixed width from
        // the measurement.
        QCOMPARE(court.largeurFixe(), std::optional(court.mesurerColonne()));
    }

    void alignement_data()
    {
        QTest::addColumn<G>("genre");
        QTest::addColumn<QString>("cle");
        QTest::addColumn<int>("attendu");
        const int centre = Qt::AlignHCenter, fin = Qt::AlignTrailing, debut = Qt::AlignLeading;
        // Some keys are centred whatever their kind. QTÉ stays centred as an amount, while Solde,
        // also an amount, goes to the trailing edge.
        QTest::newRow("quantité recue") << G::entier << "Quantité Recue" << centre;
        QTest::newRow("remise texte") << G::texte << "Remise" << centre;
        QTest::newRow("qté") << G::montant << "QTÉ" << centre;
        // The plural Remises is not one of those keys, so its kind decides and it is aligned to
        // the trailing edge.
        QTest::newRow("remises") << G::taux << "Remises" << fin;
        QTest::newRow("date") << G::date << "Date" << centre;
        QTest::newRow("montant") << G::montant << "Solde" << fin;
        QTest::newRow("nom") << G::nom << "nom" << debut;
        QTest::newRow("plage") << G::plage << "Poids minimum" << debut;
    }
    void alignement()
    {
        QFETCH(G, genre);
        QFETCH(QString, cle);
        QFETCH(int, attendu);
        QCOMPARE(int(ColonneSpec::alignement(genre, cle)), attendu);
    }

    void titreCourt_data()
    {
        QTest::addColumn<QString>("titre");
        QTest::addColumn<QString>("attendu");
        // The leading word Montant is dropped only if something else follows it.
        QTest::newRow("HT") << "Montant HT" << "HT";
        QTest::newRow("TTC euros") << "Montant TTC euros" << "TTC euros";
        // Removing the word would leave nothing but blanks, so the title is returned untouched,
        // trailing blanks included.
        QTest::newRow("montant blanc") << "Montant " << "Montant ";
        QTest::newRow("montant seul") << "Montant" << "Montant";
        QTest::newRow("montant blancs") << "Montant   " << "Montant   ";
        QTest::newRow("numéro") << "Numéro" << "N°";
        QTest::newRow("numéro de série") << "Numéro de série" << "N° de série";
        // Numéro is shortened only as a whole word, so a longer word that starts the same way is
        // left alone.
        QTest::newRow("numérotation") << "Numérotation" << "Numérotation";
        // Both rules apply, one after the other: Montant goes first, then the Numéro that is left
        // becomes N°.
        QTest::newRow("montant numéro") << "Montant Numéro" << "N°";
    }
    void titreCourt()
    {
        QFETCH(QString, titre);
        QFETCH(QString, attendu);
        QCOMPARE(ColonneSpec::titreCourt(titre), attendu);
    }

    void couleurs()
    {
        // Read before the setting is changed, then compared with it on: with false as second
        // argument the colour stays the same grey for these tabs.
        const QColor gris = ColonneSpec::couleur(QString("Factures"), false);
        Reglages::ecrire(QString("apparence.couleurParOnglet"), true);
        QCOMPARE(ColonneSpec::couleur(QString("Devis"), false), gris);
        QCOMPARE(ColonneSpec::couleur(QString("Comptabilité"), false), gris);
        QCOMPARE(ColonneSpec::couleur(QString("Devis"), true), QColor(0xf2, 0xc2, 0x00));
        QCOMPARE(ColonneSpec::couleur(QString("Plan comptable"), true), QColor(0x6e, 0x7b, 0x85));
        // Tabs missing from the per-tab table keep their family colour.
        const QColor orange = ColonneSpec::couleur(QString("Paniers"), true);
        // Both colours are taken while per-tab colours are on and compared after they are turned
        // off. Paniers must then match Commandes, and Tarifs Ventes must match Produits, which
        // shows that the fallback is the family colour.
        const QColor indigo = ColonneSpec::couleur(QString("Tarifs Ventes"), true);
        Reglages::ecrire(QString("apparence.couleurParOnglet"), false);
        QCOMPARE(ColonneSpec::couleur(QString("Commandes"), true), orange);
        QCOMPARE(ColonneSpec::couleur(QString("Produits"), true), indigo);
        QCOMPARE(ColonneSpec::couleur(QString("Livraisons"), true),
                 QColor::fromRgbF(0.85f, 0.42f, 0.0f));
        const QColor accent = ColonneSpec::couleur(QString(), true);
        // Tab names are matched with their case: réglements in lower case gets the same colour as
        // an empty name.
        QCOMPARE(ColonneSpec::couleur(QString("réglements"), true), accent);
        QCOMPARE(ColonneSpec::couleursOnglets().size(), 33);

        const QLinearGradient fond = ColonneSpec::degrade(QString("Factures"), true);
        QCOMPARE(fond.stops().size(), 2);
        // rgb() leaves out the alpha, so only the colour itself is compared here; the alpha is
        // checked separately.
        QCOMPARE(fond.stops().at(0).second.rgb(),
                 ColonneSpec::couleur(QString("Factures"), true).rgb());
        // QColor stores its channels as integers, so 0.14 does not come back exactly and needs a
        // tolerance.
        QVERIFY(qAbs(fond.stops().at(0).second.alphaF() - 0.14) < 0.01);
        QVERIFY(qAbs(fond.stops().at(1).second.alphaF() - 0.04) < 0.01);
        const QLinearGradient plat = ColonneSpec::degrade(QString("Factures"), false);
        // Equal stops make the inactive background flat, although it is still a gradient object.
        QCOMPARE(plat.stops().at(0).second, plat.stops().at(1).second);
    }

    void jeuxParDefaut()
    {
        // The resource name is the tab name in lower case, without accents and with a hyphen for
        // the space.
        QCOMPARE(ColonneSpec::ressourceColonnes(QString("Détail commandé")),
                 QString(":/colonnes-detail-commande.json"));
        for (auto it = ColonneSpec::colonnesParOnglet().cbegin();
             it != ColonneSpec::colonnesParOnglet().cend(); ++it) {
            const QJsonDocument doc = QJsonDocument::fromJson(ColonneSpec::jeuParDefaut(it.key()));
            QVERIFY2(doc.isObject(), qPrintable(it.key()));
            // The default set must list as many columns as the catalogue, so adding a column to
            // one means adding it to the other.
            QCOMPARE(doc.object().value(QString("colonnes")).toArray().size(), it.value().size());
        }
        // A tab outside the catalogue has no default set and gives empty data, which callers must
        // expect.
        QVERIFY(ColonneSpec::jeuParDefaut(QString("Paniers")).isEmpty());
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ColonneSpec)
#include "tst_ColonneSpec.moc"
