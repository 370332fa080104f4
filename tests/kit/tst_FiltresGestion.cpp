/*
 * Checks the per-tab list filters of FiltresGestion with Qt Test, from single cell rules up to the
 * full row predicate. Rules are run alone on one cell, then the catalogue of definitions is pinned
 * for order, defaults, labels, visibility and dependent menus. The predicate cases then combine
 * chosen values, defaults, preferences and a row of cells into one pass or fail answer, and the
 * last cases cover how one choice changes the other values. Rows are hashes from column name to
 * text, and filter values are plain strings in which "1" and "0" stand for a checkbox. A fixed
 * date is handed to the definitions and the predicate, so results don't depend on the day of the
 * run.
 */
#include "EnvironnementEssai.h"
#include "FiltresGestion.h"

// Lets PrefsFiltres travel through addColumn and QFETCH, which store values by metatype. The macro
// specializes a Qt template, so it has to stay at global scope, ahead of the test namespace.
Q_DECLARE_METATYPE(PrefsFiltres)

namespace tst_FiltresGestion_ns {

using namespace Qt::StringLiterals;

using Cellules = QHash<QString, QString>;

namespace {
// The row under test: a missing column reads as the empty text, as in the list view.
TexteLigne ligne(const Cellules &cellules)
{
    // The hash is captured by copy because the returned function outlives the argument, which is
    // often a temporary built in the test call. QHash::value gives an empty QString for an unknown
    // key.
    return [cellules](const QString &colonne) { return cellules.value(colonne); };
}

// 31 March 2024: "depuis" 30 then reaches back to 1 March.
const QDate aujourdhui(2024, 3, 31);

// Builds the preferences a case needs. titres has three states: left out it stays unset, which is
// distinct from an explicit false, and the visibility cases test both.
PrefsFiltres prefs(bool archives = false, const QString &sites = {},
                   std::optional<bool> titres = std::nullopt)
{
    PrefsFiltres p(archives, sites, false);
    p.titres = titres;
    return p;
}

// Returns a pointer into defs, so the caller must keep that list alive in a variable while using
// the result; passing a temporary would leave it dangling. An unknown id gives null.
const DefFiltre *trouver(const QList<DefFiltre> &defs, const QString &id)
{
    for (const DefFiltre &d : defs) {
        if (d.id == id)
            return &d;
    }
    return nullptr;
}

// Keeps the order of the definitions, since catalogue() checks the display order and not just the
// set of ids.
QStringList ids(const QList<DefFiltre> &defs)
{
    QStringList liste;
    for (const DefFiltre &d : defs)
        liste.append(d.id);
    return liste;
}
} // namespace

// Qt Test runs each private slot as a test and pairs it with the slot of the same name ending in
// _data, which supplies its rows. The names and types given to addColumn must match the QFETCH
// lines of the paired slot, or the fetch fails at run time.
class tst_FiltresGestion : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The first column is a key into the table built in regles(), so a new rule needs an entry
    // there as well as rows here.
    void regles_data()
    {
        QTest::addColumn<QString>("regle");
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<QString>("cellule");
        QTest::addColumn<bool>("passe");
        // Comma and dot both work as the decimal separator: "12,5" chosen and "12.5" in the cell
        // are the same number.
        QTest::newRow("nombre virgule") << u"nombre"_s << u"12,5"_s << u"12.5"_s << true;
        QTest::newRow("nombre different") << u"nombre"_s << u"12"_s << u"12.5"_s << false;
        // Choosing "0" also matches cells without a usable number: an empty cell and "abc" pass
        // just as "0,0" does, while "3" fails. The "Sans" menu entries, whose value is "0", depend
        // on this to find rows with nothing filled in.
        QTest::newRow("nombre 0 vide") << u"nombre"_s << u"0"_s << u""_s << true;
        QTest::newRow("nombre 0 zero virgule") << u"nombre"_s << u"0"_s << u"0,0"_s << true;
        QTest::newRow("nombre 0 texte") << u"nombre"_s << u"0"_s << u"abc"_s << true;
        QTest::newRow("nombre 0 contre 3") << u"nombre"_s << u"0"_s << u"3"_s << false;
        // The cell is not trimmed before it is read as a number, so " 3" doesn't match 3.
        QTest::newRow("nombre blanc autour") << u"nombre"_s << u"3"_s << u" 3"_s << false;
        // Comparison ignores case and accents, so "ECOLE" equals "École", but the whole text must
        // match: "eco" is refused although the cell starts with it.
        QTest::newRow("texte plie") << u"texte"_s << u"ECOLE"_s << u"École"_s << true;
        QTest::newRow("texte pas prefixe") << u"texte"_s << u"eco"_s << u"École"_s << false;
        QTest::newRow("contient") << u"contient"_s << u"VIS"_s << u"Tournevis plat"_s << true;
        QTest::newRow("ne contient pas") << u"contient"_s << u"clou"_s << u"Tournevis"_s << false;
        // With "|" each part is tried as a prefix, ignoring case: "ab|cd" takes "Abricot" through
        // "ab" and "CDROM" through "cd". "xab" fails because "ab" is not at its start.
        QTest::newRow("motif | abricot") << u"motif"_s << u"ab|cd"_s << u"Abricot"_s << true;
        QTest::newRow("motif | cdrom") << u"motif"_s << u"ab|cd"_s << u"CDROM"_s << true;
        QTest::newRow("motif | xab") << u"motif"_s << u"ab|cd"_s << u"xab"_s << false;
        // A blank part between two bars is skipped. Taken as an empty prefix it would match any
        // cell, and "xyz" would pass.
        QTest::newRow("motif | part blanche") << u"motif"_s << u"ab| |cd"_s << u"xyz"_s << false;
        // "@" stands for any run of characters, including none: "ab@" accepts "abc" and also "AB",
        // where nothing follows. The start stays anchored, so "xab" fails.
        QTest::newRow("motif @ abc") << u"motif"_s << u"ab@"_s << u"abc"_s << true;
        QTest::newRow("motif @ AB") << u"motif"_s << u"ab@"_s << u"AB"_s << true;
        QTest::newRow("motif @ xab") << u"motif"_s << u"ab@"_s << u"xab"_s << false;
        // Without "|" or "@" the pattern has to equal the whole cell, so "ab" takes "Ab" but not
        // "abc".
        QTest::newRow("motif egal") << u"motif"_s << u"ab"_s << u"Ab"_s << true;
        QTest::newRow("motif pas prefixe") << u"motif"_s << u"ab"_s << u"abc"_s << false;
        // The checked box wants the exact text "Oui"; unlike the text rules, "oui" in lower case
        // is refused. Unchecked, a "Non" row is let through.
        QTest::newRow("oui coche") << u"oui"_s << u"1"_s << u"Oui"_s << true;
        QTest::newRow("oui coche non") << u"oui"_s << u"1"_s << u"oui"_s << false;
        QTest::newRow("oui decoche") << u"oui"_s << u"0"_s << u"Non"_s << true;
        // The opposite test refuses "Oui" and accepts an empty cell, so a missing column counts as
        // not being "Oui".
        QTest::newRow("nonOui coche") << u"nonOui"_s << u"1"_s << u"Oui"_s << false;
        QTest::newRow("nonOui coche vide") << u"nonOui"_s << u"1"_s << u""_s << true;
        // This box works the other way round from the other checkboxes: unchecked is the state
        // that filters, by hiding "Oui" rows, and checking it lets them back in.
        QTest::newRow("archives decoche") << u"archives"_s << u"0"_s << u"Oui"_s << false;
        QTest::newRow("archives decoche non") << u"archives"_s << u"0"_s << u"Non"_s << true;
        QTest::newRow("archives coche") << u"archives"_s << u"1"_s << u"Oui"_s << true;
        // Checked, the rule keeps rows whose balance reads as a non-zero number. "0,00" fails as
        // zero, and "12 €" fails because the currency sign makes it unreadable.
        QTest::newRow("solde coche zero") << u"solde"_s << u"1"_s << u"0,00"_s << false;
        QTest::newRow("solde coche du") << u"solde"_s << u"1"_s << u"12,50"_s << true;
        QTest::newRow("solde coche illisible") << u"solde"_s << u"1"_s << u"12 €"_s << false;
        QTest::newRow("solde decoche") << u"solde"_s << u"0"_s << u"0"_s << true;
        // "∅" asks for an empty cell. It needs its own value because an empty filter value already
        // means that nothing was chosen. Other values are compared as text, ignoring case and
        // accents.
        QTest::newRow("vide ∅ vide") << u"vide"_s << u"∅"_s << u""_s << true;
        QTest::newRow("vide ∅ plein") << u"vide"_s << u"∅"_s << u"Accepté"_s << false;
        QTest::newRow("vide texte") << u"vide"_s << u"accepte"_s << u"Accepté"_s << true;
        // The bar separates alternatives here too, but each must equal the whole cell: "a|b"
        // refuses "ab", which the motif rule would accept through its prefix "a".
        QTest::newRow("etats a") << u"etats"_s << u"a|b"_s << u"A"_s << true;
        QTest::newRow("etats b") << u"etats"_s << u"a|b"_s << u"b"_s << true;
        QTest::newRow("etats ab") << u"etats"_s << u"a|b"_s << u"ab"_s << false;
    }
    void regles()
    {
        QFETCH(QString, regle);
        QFETCH(QString, valeur);
        QFETCH(QString, cellule);
        QFETCH(bool, passe);
        // regleSolde() takes no column name and reads "Solde" by itself, so the cell must be
        // served under that name for its rows. The other rules are told to read "C".
        const QString c = regle == u"solde" ? u"Solde"_s : u"C"_s;
        // Each rule is built for column c before the lookup. A key absent from this table would
        // give a default-constructed Regle from value(), so it must stay in step with
        // regles_data().
        const QHash<QString, DefFiltre::Regle> regles{
            {u"nombre"_s, FiltresGestion::regleNombre(c)},
            {u"texte"_s, FiltresGestion::regleTexte(c)},
            {u"contient"_s, FiltresGestion::regleContient(c)},
            {u"motif"_s, FiltresGestion::regleMotif(c)},
            {u"oui"_s, FiltresGestion::regleOui(c)},
            {u"nonOui"_s, FiltresGestion::regleNonOui(c)},
            {u"archives"_s, FiltresGestion::regleArchives(c)},
            {u"solde"_s, FiltresGestion::regleSolde()},
            {u"vide"_s, FiltresGestion::regleVide(c)},
            {u"etats"_s, FiltresGestion::regleEtats(c)},
        };
        QCOMPARE(regles.value(regle)(valeur, ligne({{c, cellule}})), passe);
    }

    // Ids in display order and defaults: the archives checkbox always ends its list.
    void catalogue_data()
    {
        // ids and defauts are parallel lists: entry i of one belongs to entry i of the other, and
        // both must have the same length.
        QTest::addColumn<QString>("onglet");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("defauts");
        QTest::newRow("Devis") << u"Devis"_s << QStringList{u"etat"_s, u"archives"_s}
                               << QStringList{u""_s, u"0"_s};
        QTest::newRow("Livraisons")
            << u"Livraisons"_s << QStringList{u"archives"_s} << QStringList{u"0"_s};
        QTest::newRow("Factures") << u"Factures"_s
                                  << QStringList{u"representant"_s, u"nonSoldees"_s, u"archives"_s}
                                  << QStringList{u""_s, u"0"_s, u"0"_s};
        // "enCours" starts checked, so an SAV list is already filtered on its status before the
        // user chooses anything. The SAV rows of predicat_data() rely on that.
        QTest::newRow("SAV") << u"SAV"_s << QStringList{u"statut"_s,   u"depuis"_s, u"enCours"_s,
                                                        u"garantie"_s, u"divers"_s, u"technicien"_s}
                             << QStringList{u""_s, u""_s, u"1"_s, u"0"_s, u""_s, u""_s};
        // "online" and "catalogue" start at "1" while "stock" and "enAvant" start at "0", so
        // untouched product filters still drop rows that are offline or out of the catalogue.
        QTest::newRow("Produits") << u"Produits"_s
                                  << QStringList{u"reference"_s,   u"designation"_s, u"famille"_s,
                                                 u"sousFamille"_s, u"fabricant"_s,   u"stock"_s,
                                                 u"online"_s,      u"enAvant"_s,     u"catalogue"_s}
                                  << QStringList{u""_s,  u""_s,  u""_s,  u""_s, u""_s,
                                                 u"0"_s, u"1"_s, u"0"_s, u"1"_s};
        QTest::newRow("Achats") << u"Achats"_s
                                << QStringList{u"type"_s, u"nonSoldees"_s, u"echues"_s,
                                               u"nonConvertis"_s}
                                << QStringList{u""_s, u"0"_s, u"0"_s, u"0"_s};
        QTest::newRow("Détail commandé")
            << u"Détail commandé"_s
            << QStringList{u"reference"_s, u"designation"_s, u"representant"_s, u"intervenant"_s,
                           u"parution"_s}
            << QStringList{u""_s, u""_s, u""_s, u""_s, u""_s};
        QTest::newRow("Rédactionnels")
            << u"Rédactionnels"_s
            << QStringList{u"menus"_s,     u"online"_s, u"offline"_s, u"site"_s,
                           u"categorie"_s, u"theme"_s,  u"rubrique"_s}
            << QStringList{u"0"_s, u"0"_s, u"0"_s, u""_s, u""_s, u""_s, u""_s};
        // Both poster boxes start checked, which lets films through with or without an image.
        QTest::newRow("Films") << u"Films"_s
                               << QStringList{u"numero"_s, u"avecAffiche"_s, u"sansAffiche"_s}
                               << QStringList{u""_s, u"1"_s, u"1"_s};
        // A tab without filters gives an empty list, the same answer as for an unknown name, so
        // callers can't tell the two apart from the definitions.
        QTest::newRow("Répertoire") << u"Répertoire"_s << QStringList{} << QStringList{};
        QTest::newRow("Clients") << u"Clients"_s << QStringList{} << QStringList{};
        // The names are compared exactly.
        QTest::newRow("devis minuscule") << u"devis"_s << QStringList{} << QStringList{};
    }
    void catalogue()
    {
        QFETCH(QString, onglet);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, defauts);
        const QList<DefFiltre> defs = FiltresGestion::definitions(onglet, aujourdhui);
        // The qualified name is needed because the fetched variable ids hides the helper function
        // of the same name in this scope.
        QCOMPARE(tst_FiltresGestion_ns::ids(defs), ids);
        QStringList d;
        for (const DefFiltre &def : defs)
            d.append(def.defaut);
        // A failed QCOMPARE leaves the slot. Together with the ids comparison above, this one
        // proves that ids and defauts have equal lengths before the loop below indexes both.
        QCOMPARE(d, defauts);
        // The default map must hold every id of the tab, including those whose default is empty: a
        // missing key and an empty value don't compare equal.
        ValeursFiltres attendu;
        for (qsizetype i = 0; i < ids.size(); ++i)
            attendu.insert(ids[i], defauts[i]);
        QCOMPARE(FiltresGestion::valeursParDefaut(onglet), attendu);
    }

    // Labels, kinds, menus and layout columns where a slip is easy.
    void detailsCatalogue()
    {
        using Entree = DefFiltre::Entree;
        // The fixed indexes in this slot follow the order pinned by catalogue(). Inserting or
        // moving a filter in a tab means updating both.
        const auto devis = FiltresGestion::definitions(u"Devis"_s, aujourdhui);
        QCOMPARE(devis[0].libelle, u"État"_s);
        QCOMPARE(devis[0].genre, DefFiltre::Genre::choix);
        QCOMPARE(devis[0].entrees,
                 (QList<Entree>{{u""_s, u"Tous"_s}, {u"∅"_s, u"Saisis manuellement"_s}}));
        QCOMPARE(devis[0].repli, std::optional<QString>(u"Etat"_s));
        // get_if yields null when the menu has another kind of source, so QVERIFY can report it.
        // The std::get calls further down throw std::bad_variant_access in that case.
        const auto *serveur = std::get_if<DefFiltre::Liste::Serveur>(&devis[0].liste->cas);
        QVERIFY(serveur);
        QCOMPARE(serveur->liste, (DefFiltre::ListeServeur{u"Etats Devis"_s, false}));
        QCOMPARE(devis[1].libelle, u"Archivés"_s);
        QCOMPARE(devis[1].genre, DefFiltre::Genre::coche);

        const auto commandes = FiltresGestion::definitions(u"Commandes"_s, aujourdhui);
        QCOMPARE(commandes[1].libelle, u"Archivées"_s);

        const auto reglements = FiltresGestion::definitions(u"Réglements"_s, aujourdhui);
        QCOMPARE(reglements[0].libelle, u"Mode de réglement"_s);
        QCOMPARE(std::get<DefFiltre::Liste::Serveur>(reglements[0].liste->cas).liste,
                 (DefFiltre::ListeServeur{u"Modes de réglement"_s, false}));

        const auto sav = FiltresGestion::definitions(u"SAV"_s, aujourdhui);
        // The built-in entry carries the empty value, which is also the default of "depuis", so
        // "Ignorer" is what is selected at first and it filters nothing.
        QCOMPARE(sav[1].entrees, (QList<Entree>{{u""_s, u"Ignorer"_s}}));
        QCOMPARE(std::get<DefFiltre::Liste::Serveur>(sav[0].liste->cas).liste,
                 (DefFiltre::ListeServeur{u"Statuts SAV"_s, true}));
        QCOMPARE(std::get<DefFiltre::Liste::Distincts>(sav[5].liste->cas).colonne,
                 u"N-Id Technicien"_s);

        const auto produits = FiltresGestion::definitions(u"Produits"_s, aujourdhui);
        // One layout column per filter, in catalogue order: reference and designation in 0, the
        // family, sub-family and maker menus in 1, and the four checkboxes in 2.
        QList<std::optional<int>> colonnes;
        for (const DefFiltre &d : produits)
            colonnes.append(d.colonne);
        QCOMPARE(colonnes, (QList<std::optional<int>>{0, 0, 1, 1, 1, 2, 2, 2, 2}));
        QCOMPARE(produits[1].libelle, u"Désign."_s);
        // "Toutes" and "Sans" must keep different values: the empty text switches the filter off,
        // while "0" is a real choice that selects rows without a family.
        QCOMPARE(produits[2].entrees, (QList<Entree>{{u""_s, u"Toutes"_s}, {u"0"_s, u"Sans"_s}}));
        // Only "Produits" is laid out in columns.
        for (const DefFiltre &d : FiltresGestion::definitions(u"Achats"_s, aujourdhui))
            QCOMPARE(d.colonne, std::nullopt);

        const auto achats = FiltresGestion::definitions(u"Détail des achats"_s, aujourdhui);
        QCOMPARE(achats[3].libelle, u"Type d'achat"_s);

        const auto liens = FiltresGestion::definitions(u"Liens"_s, aujourdhui);
        QCOMPARE(liens[0].entrees, (QList<Entree>{{u""_s, u"Tous"_s}, {u"0"_s, u"Aucun"_s}}));

        const auto redac = FiltresGestion::definitions(u"Rédactionnels"_s, aujourdhui);
        // The site menu has its own kind of source, unlike the server lists checked above. Its "∅"
        // entry selects rows whose site cell is empty.
        QVERIFY(std::holds_alternative<DefFiltre::Liste::Sites>(redac[3].liste->cas));
        QCOMPARE(redac[3].entrees, (QList<Entree>{{u""_s, u"Tous"_s}, {u"∅"_s, u"Automatique"_s}}));
    }

    void entreesSeulementPourLesMenus()
    {
        // A menu entry is passed to a checkbox on purpose: the constructor must drop it, so that
        // entries exist for menus alone.
        const DefFiltre d(u"x"_s, u"X"_s, DefFiltre::Genre::coche, u"0"_s, std::nullopt,
                          std::nullopt, {{u"1"_s, u"Un"_s}}, FiltresGestion::toujours(),
                          FiltresGestion::regleOui(u"X"_s));
        QVERIFY(d.entrees.isEmpty());
        QCOMPARE(d.colonne, std::nullopt);
        // d is const, so avecColonne() has to return a definition carrying the column instead of
        // changing d.
        QCOMPARE(d.avecColonne(2).colonne, std::optional<int>(2));
    }

    void visibilite_data()
    {
        // Visibility depends on the other chosen values and on the preferences. The predicate
        // ignores a filter that is not visible, so these cases also decide which values can reject
        // a row.
        QTest::addColumn<QString>("onglet");
        QTest::addColumn<QString>("id");
        QTest::addColumn<ValeursFiltres>("valeurs");
        QTest::addColumn<PrefsFiltres>("preferences");
        QTest::addColumn<bool>("visible");
        const ValeursFiltres aucune;
        QTest::newRow("archives refusees")
            << u"Factures"_s << u"archives"_s << aucune << prefs() << false;
        QTest::newRow("archives offertes")
            << u"Factures"_s << u"archives"_s << aucune << prefs(true) << true;
        QTest::newRow("sous-famille sans famille")
            << u"Produits"_s << u"sousFamille"_s << aucune << prefs() << false;
        // "0" means without a family, and such a choice has no sub-families to offer. A real code
        // such as "12" shows the menu.
        QTest::newRow("sous-famille Sans")
            << u"Produits"_s << u"sousFamille"_s << ValeursFiltres{{u"famille"_s, u"0"_s}}
            << prefs() << false;
        QTest::newRow("sous-famille famille 12")
            << u"Produits"_s << u"sousFamille"_s << ValeursFiltres{{u"famille"_s, u"12"_s}}
            << prefs() << true;
        // Type 8 swaps the purchase checkboxes: "echues" appears and "nonConvertis" goes away.
        // With no type chosen it is the reverse, as the two rows after these show.
        QTest::newRow("type 8 soldees") << u"Achats"_s << u"nonSoldees"_s
                                        << ValeursFiltres{{u"type"_s, u"8"_s}} << prefs() << true;
        QTest::newRow("type 8 echues")
            << u"Achats"_s << u"echues"_s << ValeursFiltres{{u"type"_s, u"8"_s}} << prefs() << true;
        QTest::newRow("type 8 convertis")
            << u"Achats"_s << u"nonConvertis"_s << ValeursFiltres{{u"type"_s, u"8"_s}} << prefs()
            << false;
        QTest::newRow("sans type echues")
            << u"Achats"_s << u"echues"_s << aucune << prefs() << false;
        QTest::newRow("sans type convertis")
            << u"Achats"_s << u"nonConvertis"_s << aucune << prefs() << true;
        // Unset and false both hide the filter; titres must be explicitly true to show it.
        QTest::newRow("parution titres absent")
            << u"Détail"_s << u"parution"_s << aucune << prefs() << false;
        QTest::newRow("parution titres faux")
            << u"Détail"_s << u"parution"_s << aucune << prefs(false, {}, false) << false;
        QTest::newRow("parution titres vrai")
            << u"Détail"_s << u"parution"_s << aucune << prefs(false, {}, true) << true;
        // The preference is a comma-separated list of site names. With a single site there is
        // nothing to choose between, so the menu is hidden until a second one is present.
        QTest::newRow("un site") << u"Rédactionnels"_s << u"site"_s << aucune
                                 << prefs(false, u"Boutique"_s) << false;
        QTest::newRow("deux sites") << u"Rédactionnels"_s << u"site"_s << aucune
                                    << prefs(false, u"Boutique, Blog"_s) << true;
        QTest::newRow("theme categorie Sans")
            << u"Rédactionnels"_s << u"theme"_s << ValeursFiltres{{u"categorie"_s, u"0"_s}}
            << prefs() << false;
        // The rubric needs a theme; "Sans" ("0") counts as one.
        QTest::newRow("rubrique theme 0")
            << u"Rédactionnels"_s << u"rubrique"_s << ValeursFiltres{{u"theme"_s, u"0"_s}}
            << prefs() << true;
        QTest::newRow("rubrique sans theme")
            << u"Rédactionnels"_s << u"rubrique"_s << aucune << prefs() << false;
    }
    void visibilite()
    {
        QFETCH(QString, onglet);
        QFETCH(QString, id);
        QFETCH(ValeursFiltres, valeurs);
        QFETCH(PrefsFiltres, preferences);
        QFETCH(bool, visible);
        const auto defs = FiltresGestion::definitions(onglet, aujourdhui);
        // d points into defs, which therefore stays in a local variable until the end. The QVERIFY
        // stops the slot before the pointer is used if the id is missing from the tab.
        const DefFiltre *d = trouver(defs, id);
        QVERIFY(d);
        QCOMPARE(d->visible(valeurs, preferences), visible);
    }

    void listesDependantes()
    {
        // Stands in for the lookup that turns a chosen code into its label. It knows one pair,
        // category "4", and answers an empty text for the rest.
        const auto libelle = [](const QString &id, const QString &code) {
            return id == u"categorie" && code == u"4" ? u"Actualités"_s : QString();
        };
        const auto liste = [&](const QString &onglet, const QString &id,
                               const ValeursFiltres &valeurs) {
            const auto defs = FiltresGestion::definitions(onglet, aujourdhui);
            // dep refers to data inside defs, so the function is called while defs is still in
            // scope and its result is returned by value.
            const auto &dep = std::get<DefFiltre::Liste::Dependante>(trouver(defs, id)->liste->cas);
            return dep.fonction(valeurs, libelle);
        };
        using LS = DefFiltre::ListeServeur;
        // The list name is the fixed text with the family code joined on without a space: family
        // "12" gives "Familles Produits12". With "0" or no family there is no list to ask for.
        QCOMPARE(liste(u"Produits"_s, u"sousFamille"_s, {{u"famille"_s, u"12"_s}}),
                 std::optional<LS>(LS{u"Familles Produits12"_s, true}));
        QCOMPARE(liste(u"Produits"_s, u"sousFamille"_s, {{u"famille"_s, u"0"_s}}), std::nullopt);
        QCOMPARE(liste(u"Produits"_s, u"sousFamille"_s, {}), std::nullopt);
        // The theme list is named after the label of the category, not its code: "4" goes through
        // libelle and becomes "Actualités".
        QCOMPARE(liste(u"Rédactionnels"_s, u"theme"_s, {{u"categorie"_s, u"4"_s}}),
                 std::optional<LS>(LS{u"Rédactionnel Thèmes Actualités"_s, true}));
        QCOMPARE(liste(u"Rédactionnels"_s, u"theme"_s, {{u"categorie"_s, u"0"_s}}), std::nullopt);
        // The rubric list uses the codes instead, category then theme, giving "4-7". Both are
        // needed: a theme without its category gives no list.
        QCOMPARE(liste(u"Rédactionnels"_s, u"rubrique"_s,
                       {{u"categorie"_s, u"4"_s}, {u"theme"_s, u"7"_s}}),
                 std::optional<LS>(LS{u"Rédactionnel Rubriques 4-7"_s, true}));
        QCOMPARE(liste(u"Rédactionnels"_s, u"rubrique"_s, {{u"theme"_s, u"7"_s}}), std::nullopt);
    }

    // The whole road: values as chosen, defaults, visibility and the rules of the catalogue.
    void predicat_data()
    {
        QTest::addColumn<QString>("onglet");
        QTest::addColumn<ValeursFiltres>("valeurs");
        QTest::addColumn<PrefsFiltres>("preferences");
        QTest::addColumn<Cellules>("cellules");
        QTest::addColumn<bool>("passe");
        const ValeursFiltres aucune;
        // The smallest product row that passes the two boxes checked by default. Cases built on it
        // fail only through the column they add or replace.
        const Cellules produit{{u"Online"_s, u"Oui"_s}, {u"Hors catalogue"_s, u"Non"_s}};
        // Takes the row by value, so the shared one stays unchanged, and insert() replaces a cell
        // that already exists, as with "Online" below.
        auto avec = [](Cellules c, const QString &col, const QString &val) {
            c.insert(col, val);
            return c;
        };
        QTest::newRow("produits defauts") << u"Produits"_s << aucune << prefs() << produit << true;
        QTest::newRow("produits hors ligne")
            << u"Produits"_s << aucune << prefs() << avec(produit, u"Online"_s, u"Non"_s) << false;
        QTest::newRow("produits hors catalogue")
            << u"Produits"_s << aucune << prefs() << avec(produit, u"Hors catalogue"_s, u"Oui"_s)
            << false;
        // Both boxes are unchecked explicitly. Leaving them out of the values would bring back
        // their default of "1" and refuse this row.
        QTest::newRow("produits decoches")
            << u"Produits"_s << ValeursFiltres{{u"online"_s, u"0"_s}, {u"catalogue"_s, u"0"_s}}
            << prefs() << Cellules{{u"Online"_s, u"Non"_s}, {u"Hors catalogue"_s, u"Oui"_s}}
            << true;
        QTest::newRow("famille Sans vide")
            << u"Produits"_s << ValeursFiltres{{u"famille"_s, u"0"_s}} << prefs()
            << avec(produit, u"Famille"_s, u""_s) << true;
        QTest::newRow("famille Sans 3") << u"Produits"_s << ValeursFiltres{{u"famille"_s, u"0"_s}}
                                        << prefs() << avec(produit, u"Famille"_s, u"3"_s) << false;
        // "sousFamille" is not offered while no family is chosen: its value filters nothing.
        QTest::newRow("sous-famille cachee")
            << u"Produits"_s << ValeursFiltres{{u"sousFamille"_s, u"5"_s}} << prefs()
            << avec(produit, u"Sous famille"_s, u"9"_s) << true;
        // The family matches and makes the sub-family filter visible, so 5 against 9 now rejects
        // the row that passed in the case above.
        QTest::newRow("sous-famille offerte")
            << u"Produits"_s << ValeursFiltres{{u"famille"_s, u"2"_s}, {u"sousFamille"_s, u"5"_s}}
            << prefs() << avec(avec(produit, u"Famille"_s, u"2"_s), u"Sous famille"_s, u"9"_s)
            << false;
        // The blanks before "376" are dropped, and the search also looks at the bar code: "VIS-3"
        // doesn't match, but "3760001" does.
        QTest::newRow("reference code barre")
            << u"Produits"_s << ValeursFiltres{{u"reference"_s, u"  376"_s}} << prefs()
            << avec(avec(produit, u"Référence"_s, u"VIS-3"_s), u"Code Barre"_s, u"3760001"_s)
            << true;
        // A value made up of spaces, tabs and no-break spaces counts as empty, so it filters
        // nothing.
        QTest::newRow("texte de blancs")
            << u"Produits"_s << ValeursFiltres{{u"designation"_s, u" \t\u00a0"_s}} << prefs()
            << avec(produit, u"Désignation"_s, u"Clou"_s) << true;
        QTest::newRow("devis saisis manuellement")
            << u"Devis"_s << ValeursFiltres{{u"etat"_s, u"∅"_s}} << prefs()
            << Cellules{{u"Etat"_s, u""_s}} << true;
        QTest::newRow("devis etat rempli") << u"Devis"_s << ValeursFiltres{{u"etat"_s, u"∅"_s}}
                                           << prefs() << Cellules{{u"Etat"_s, u"Signé"_s}} << false;
        // Archived rows are left out while the company keeps archives and the box is unchecked.
        QTest::newRow("archive cachee")
            << u"Devis"_s << aucune << prefs(true) << Cellules{{u"Archivé"_s, u"Oui"_s}} << false;
        QTest::newRow("archive montree")
            << u"Devis"_s << ValeursFiltres{{u"archives"_s, u"1"_s}} << prefs(true)
            << Cellules{{u"Archivé"_s, u"Oui"_s}} << true;
        // When archives are not kept, the box isn't offered and its default of "0" is not applied,
        // so an archived row still shows.
        QTest::newRow("sans archives")
            << u"Devis"_s << aucune << prefs(false) << Cellules{{u"Archivé"_s, u"Oui"_s}} << true;
        // Orders read their state from "I-Etat", whereas quotes read "Etat", and several states
        // can be joined by a bar.
        QTest::newRow("commandes a|b") << u"Commandes"_s << ValeursFiltres{{u"etat"_s, u"a|b"_s}}
                                       << prefs() << Cellules{{u"I-Etat"_s, u"B"_s}} << true;
        QTest::newRow("commandes c") << u"Commandes"_s << ValeursFiltres{{u"etat"_s, u"a|b"_s}}
                                     << prefs() << Cellules{{u"I-Etat"_s, u"c"_s}} << false;
        // No value is given, so "enCours" is active by default. Status 12 is refused and 10.5
        // accepted, which puts the limit between them; a status that is not a number passes.
        QTest::newRow("sav statut 12")
            << u"SAV"_s << aucune << prefs() << Cellules{{u"Statut"_s, u"12"_s}} << false;
        QTest::newRow("sav statut 10,5")
            << u"SAV"_s << aucune << prefs() << Cellules{{u"Statut"_s, u"10,5"_s}} << true;
        QTest::newRow("sav statut texte")
            << u"SAV"_s << aucune << prefs() << Cellules{{u"Statut"_s, u"Clos"_s}} << true;
        // The limit is 31 March minus 30 days, 1 March, and the status date must fall strictly
        // before it: 29 February passes, with its time part ignored, and 1 March itself fails.
        // Status 3 is there to satisfy the "enCours" default.
        QTest::newRow("sav depuis 30 fevrier")
            << u"SAV"_s << ValeursFiltres{{u"depuis"_s, u"30"_s}} << prefs()
            << Cellules{{u"Statut"_s, u"3"_s}, {u"Date Statut"_s, u"2024-02-29 18:00"_s}} << true;
        QTest::newRow("sav depuis 30 limite")
            << u"SAV"_s << ValeursFiltres{{u"depuis"_s, u"30"_s}} << prefs()
            << Cellules{{u"Statut"_s, u"3"_s}, {u"Date Statut"_s, u"2024-03-01"_s}} << false;
        // The all-zero date means no date at all, so it can't be older than the limit and the row
        // is refused.
        QTest::newRow("sav depuis date vide")
            << u"SAV"_s << ValeursFiltres{{u"depuis"_s, u"30"_s}} << prefs()
            << Cellules{{u"Statut"_s, u"3"_s}, {u"Date Statut"_s, u"0000-00-00"_s}} << false;
        // A day count far outside any date range must not break the calculation or empty the list:
        // the row that failed with 30 passes here.
        QTest::newRow("sav depuis enorme")
            << u"SAV"_s << ValeursFiltres{{u"depuis"_s, u"1e300"_s}} << prefs()
            << Cellules{{u"Statut"_s, u"3"_s}, {u"Date Statut"_s, u"2024-03-01"_s}} << true;
        // The search ignores case and accents and covers "Travaux effectués", so "ECRAN" finds
        // "Écran changé".
        QTest::newRow("sav divers")
            << u"SAV"_s << ValeursFiltres{{u"divers"_s, u"ECRAN"_s}} << prefs()
            << Cellules{{u"Statut"_s, u"3"_s}, {u"Travaux effectués"_s, u"Écran changé"_s}} << true;
        QTest::newRow("sav divers absent")
            << u"SAV"_s << ValeursFiltres{{u"divers"_s, u"ecran"_s}} << prefs()
            << Cellules{{u"Statut"_s, u"3"_s}, {u"Observations"_s, u"Clavier"_s}} << false;
        // The row falls due exactly on the test date and still has a balance. Each case below
        // changes one of these facts.
        const Cellules achat{{u"Echéance"_s, u"2024-03-31"_s}, {u"Solde"_s, u"10,00"_s}};
        const ValeursFiltres echues{{u"type"_s, u"8"_s}, {u"echues"_s, u"1"_s}};
        // Due today already counts as overdue and due tomorrow does not. A row with no date, or
        // with nothing left to pay, is never overdue.
        QTest::newRow("echue aujourd'hui")
            << u"Achats"_s << echues << prefs() << avec(achat, u"Type"_s, u"8"_s) << true;
        QTest::newRow("echue demain")
            << u"Achats"_s << echues << prefs()
            << avec(avec(achat, u"Type"_s, u"8"_s), u"Echéance"_s, u"2024-04-01"_s) << false;
        QTest::newRow("echue sans date")
            << u"Achats"_s << echues << prefs()
            << avec(avec(achat, u"Type"_s, u"8"_s), u"Echéance"_s, u"0000-00-00"_s) << false;
        QTest::newRow("echue soldee")
            << u"Achats"_s << echues << prefs()
            << avec(avec(achat, u"Type"_s, u"8"_s), u"Solde"_s, u"0"_s) << false;
        // "echues" is offered only for type 8: checked with another type it filters nothing.
        QTest::newRow("echue autre type")
            << u"Achats"_s << ValeursFiltres{{u"type"_s, u"3"_s}, {u"echues"_s, u"1"_s}} << prefs()
            << Cellules{{u"Type"_s, u"3"_s}, {u"Echéance"_s, u"2025-01-01"_s}} << true;
        QTest::newRow("non convertis") << u"Achats"_s << ValeursFiltres{{u"nonConvertis"_s, u"1"_s}}
                                       << prefs() << Cellules{{u"D-Converti"_s, u"2"_s}} << false;
        // The parution filter is visible only with titres set to true, so without these
        // preferences the cases below would pass whatever the cell holds.
        const PrefsFiltres titres = prefs(false, {}, true);
        // "12-15" is a range that includes its upper end and accepts decimals: 13,5 and 15 pass,
        // 16 fails. A single number must match exactly, so "12" refuses 13.
        QTest::newRow("parution 13,5") << u"Détail"_s << ValeursFiltres{{u"parution"_s, u"12-15"_s}}
                                       << titres << Cellules{{u"Parution"_s, u"13,5"_s}} << true;
        QTest::newRow("parution 15") << u"Détail"_s << ValeursFiltres{{u"parution"_s, u"12-15"_s}}
                                     << titres << Cellules{{u"Parution"_s, u"15"_s}} << true;
        QTest::newRow("parution 16") << u"Détail"_s << ValeursFiltres{{u"parution"_s, u"12-15"_s}}
                                     << titres << Cellules{{u"Parution"_s, u"16"_s}} << false;
        QTest::newRow("parution seule") << u"Détail"_s << ValeursFiltres{{u"parution"_s, u"12"_s}}
                                        << titres << Cellules{{u"Parution"_s, u"13"_s}} << false;
        // Same mismatch of 12 against 13, yet the row passes because the filter is hidden and its
        // value is ignored.
        QTest::newRow("parution sans titres")
            << u"Détail"_s << ValeursFiltres{{u"parution"_s, u"12"_s}} << prefs()
            << Cellules{{u"Parution"_s, u"13"_s}} << true;
        // On this tab the designation is read from the "Texte" column. "@" on both sides makes the
        // pattern match anywhere, here the "vis" inside "Tournevis plat".
        QTest::newRow("detail motif")
            << u"Détail commandé"_s << ValeursFiltres{{u"designation"_s, u"@vis@"_s}} << prefs()
            << Cellules{{u"Texte"_s, u"Tournevis plat"_s}} << true;
        // With both boxes off no film could qualify. choisir() prevents that state, but the
        // predicate still answers it by refusing the row.
        QTest::newRow("films aucune coche")
            << u"Films"_s << ValeursFiltres{{u"avecAffiche"_s, u"0"_s}, {u"sansAffiche"_s, u"0"_s}}
            << prefs() << Cellules{{u"Image"_s, u""_s}} << false;
        // Unchecking "Avec affiche" leaves out the films that have a poster.
        QTest::newRow("films sans affiche")
            << u"Films"_s << ValeursFiltres{{u"avecAffiche"_s, u"0"_s}} << prefs()
            << Cellules{{u"Image"_s, u""_s}} << true;
        QTest::newRow("films avec affiche")
            << u"Films"_s << ValeursFiltres{{u"avecAffiche"_s, u"0"_s}} << prefs()
            << Cellules{{u"Image"_s, u"a.jpg"_s}} << false;
        // Two sites are configured so that the filter is visible. "∅" wants an empty site cell, so
        // "A" is refused.
        QTest::newRow("site automatique")
            << u"Rédactionnels"_s << ValeursFiltres{{u"site"_s, u"∅"_s}} << prefs(false, u"A,B"_s)
            << Cellules{{u"Site"_s, u"A"_s}} << false;
        QTest::newRow("menus") << u"Rédactionnels"_s << ValeursFiltres{{u"menus"_s, u"1"_s}}
                               << prefs() << Cellules{{u"Menu"_s, u""_s}} << false;
        QTest::newRow("offline") << u"Rédactionnels"_s << ValeursFiltres{{u"offline"_s, u"1"_s}}
                                 << prefs() << Cellules{{u"Online"_s, u"Oui"_s}} << false;
        QTest::newRow("encaisses") << u"Réglements"_s << ValeursFiltres{{u"encaisses"_s, u"1"_s}}
                                   << prefs() << Cellules{} << true;
        // This tab defines no filters, so a value left under the id of another tab's filter is
        // ignored.
        QTest::newRow("repertoire") << u"Répertoire"_s << ValeursFiltres{{u"etat"_s, u"x"_s}}
                                    << prefs() << Cellules{} << true;
    }
    void predicat()
    {
        QFETCH(QString, onglet);
        QFETCH(ValeursFiltres, valeurs);
        QFETCH(PrefsFiltres, preferences);
        QFETCH(Cellules, cellules);
        QFETCH(bool, passe);
        const auto p = FiltresGestion::predicat(onglet, valeurs, preferences, aujourdhui);
        QCOMPARE(p(ligne(cellules)), passe);
    }

    // The rules run in catalogue order and stop at the first failure.
    void arretAuPremierEchec()
    {
        // Records each column read, to show which rules really ran. It is captured by reference
        // and has to outlive both the spy and the predicate call.
        QStringList lues;
        const TexteLigne espion = [&lues](const QString &colonne) {
            lues.append(colonne);
            return QString();
        };
        const auto p = FiltresGestion::predicat(u"Produits"_s, {}, prefs(), aujourdhui);
        // With no values given, the product defaults apply. The empty menus, blank texts and
        // unchecked "stock" box ahead of "online" read no cell, then "online" gets an empty text
        // instead of "Oui" and fails. "Hors catalogue" would also appear in lues if evaluation
        // went on.
        QCOMPARE(p(espion), false);
        QCOMPARE(lues, QStringList{u"Online"_s});
    }

    // A choice resets the filters tied to it and leaves the others as they were.
    void choisir_data()
    {
        // The whole map is compared, so a case also fails when choisir() adds, drops or changes a
        // value it should have left alone.
        QTest::addColumn<ValeursFiltres>("avant");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<ValeursFiltres>("attendu");
        // Sub-family codes belong to one family, so "11" makes no sense once the family changes
        // from "1" to "2". The value is set to empty instead of being removed from the map.
        QTest::newRow("famille vide la sous-famille")
            << ValeursFiltres{{u"famille"_s, u"1"_s}, {u"sousFamille"_s, u"11"_s}} << u"famille"_s
            << u"2"_s << ValeursFiltres{{u"famille"_s, u"2"_s}, {u"sousFamille"_s, u""_s}};
        // Resets go down the whole chain from category to theme to rubric. Choosing a theme, in
        // the next case, clears the rubric but keeps the category above it.
        QTest::newRow("catégorie vide thème et rubrique")
            << ValeursFiltres{{u"theme"_s, u"t"_s}, {u"rubrique"_s, u"r"_s}} << u"categorie"_s
            << u"4"_s
            << ValeursFiltres{
                   {u"categorie"_s, u"4"_s}, {u"theme"_s, u""_s}, {u"rubrique"_s, u""_s}};
        QTest::newRow("thème vide la rubrique")
            << ValeursFiltres{{u"categorie"_s, u"4"_s}, {u"rubrique"_s, u"r"_s}} << u"theme"_s
            << u"t"_s
            << ValeursFiltres{
                   {u"categorie"_s, u"4"_s}, {u"theme"_s, u"t"_s}, {u"rubrique"_s, u""_s}};
        // "offline" contradicts both of the others, so checking it sets the two to "0". In the
        // other direction, "online" or "menus" clears "offline" alone and neither adds the other.
        QTest::newRow("offline exclut online et menus")
            << ValeursFiltres{{u"online"_s, u"1"_s}, {u"menus"_s, u"1"_s}} << u"offline"_s << u"1"_s
            << ValeursFiltres{{u"offline"_s, u"1"_s}, {u"online"_s, u"0"_s}, {u"menus"_s, u"0"_s}};
        QTest::newRow("online exclut offline")
            << ValeursFiltres{{u"offline"_s, u"1"_s}} << u"online"_s << u"1"_s
            << ValeursFiltres{{u"offline"_s, u"0"_s}, {u"online"_s, u"1"_s}};
        QTest::newRow("menus exclut offline")
            << ValeursFiltres{{u"offline"_s, u"1"_s}} << u"menus"_s << u"1"_s
            << ValeursFiltres{{u"offline"_s, u"0"_s}, {u"menus"_s, u"1"_s}};
        // The exclusion works on checking only. Unchecking "online" must not turn "offline" on.
        QTest::newRow("décocher online ne touche rien")
            << ValeursFiltres{{u"offline"_s, u"0"_s}} << u"online"_s << u"0"_s
            << ValeursFiltres{{u"offline"_s, u"0"_s}, {u"online"_s, u"0"_s}};
        // Unchecking one poster box while the other is off switches the other on, so at least one
        // stays checked and the list can't be emptied. The rule holds from either side.
        QTest::newRow("une affiche toujours cochée")
            << ValeursFiltres{{u"avecAffiche"_s, u"1"_s}, {u"sansAffiche"_s, u"0"_s}}
            << u"avecAffiche"_s << u"0"_s
            << ValeursFiltres{{u"avecAffiche"_s, u"0"_s}, {u"sansAffiche"_s, u"1"_s}};
        QTest::newRow("l'autre affiche toujours cochée")
            << ValeursFiltres{{u"avecAffiche"_s, u"0"_s}, {u"sansAffiche"_s, u"1"_s}}
            << u"sansAffiche"_s << u"0"_s
            << ValeursFiltres{{u"avecAffiche"_s, u"1"_s}, {u"sansAffiche"_s, u"0"_s}};
        // Checking a poster box leaves the other one as it was, since both may be on together.
        QTest::newRow("les deux affiches cochées")
            << ValeursFiltres{{u"avecAffiche"_s, u"0"_s}, {u"sansAffiche"_s, u"1"_s}}
            << u"avecAffiche"_s << u"1"_s
            << ValeursFiltres{{u"avecAffiche"_s, u"1"_s}, {u"sansAffiche"_s, u"1"_s}};
    }
    void choisir()
    {
        QFETCH(ValeursFiltres, avant);
        QFETCH(QString, id);
        QFETCH(QString, valeur);
        QFETCH(ValeursFiltres, attendu);
        QCOMPARE(FiltresGestion::choisir(avant, id, valeur), attendu);
    }
};

} // namespace tst_FiltresGestion_ns

using tst_FiltresGestion_ns::tst_FiltresGestion;

// The class is brought to global scope just above so that it can be named here without its
// namespace. As a Q_OBJECT class defined in a .cpp file, it also needs its moc file included after
// its definition.
TAVOREL_ESSAI_MAIN(tst_FiltresGestion)
#include "tst_FiltresGestion.moc"
