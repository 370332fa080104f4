/*
 * Checks a tree of report fields that is walked by paths, where each step names a field, a link to
 * another table, a sub-field or a formula. The catalogues come from an in-memory source that
 * records the tables asked for and can be made to fail. A test builds its own catalogues and tree,
 * sets the company, loads tables, then asks for labels, target tables, kinds or search results.
 * The company has to come first, since loading without one asks for nothing. What a path yields
 * depends on which tables are loaded.
 */
#include "ArbreEtat.h"
#include "Attente.h"
#include "CataloguesEtat.h"
#include "EnvironnementEssai.h"
#include "Normalisation.h"

#include <QCoroTask>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Catalogues = essai::CataloguesEtat;

// A non-empty lien is the table the field leads to; with the defaults the field is plain text and
// leads nowhere.
ChampEtat champ(const QString &nom, const QString &genre = u"texte"_s, const QString &lien = {})
{
    return essai::champEtat(nom, genre, lien);
}

// Factures → Répertoire (Id Client) → Pays (Id Pays) → Zones (Id Zone) → Répertoire (Id Retour);
// Répertoire → Répertoire (Id Parent).
Catalogues magasin()
{
    // The links loop on purpose, directly through Id Parent and the long way round through Id
    // Retour, so a search that did not limit its depth would not end.
    Catalogues c;
    // Modes is the target of a link but has no fields here.
    c.champs[u"Factures"_s] = {champ(u"Id"_s, u"entier"_s), champ(u"Numéro"_s),
                               champ(u"Id Client"_s, u"entier"_s, u"Répertoire"_s),
                               champ(u"Total HT"_s, u"nombre"_s), champ(u"Date"_s, u"date"_s),
                               champ(u"Mode"_s, u"texte"_s, u"Modes"_s)};
    c.champs[u"Répertoire"_s] = {champ(u"Nom"_s), champ(u"Ville"_s), champ(u"Code"_s),
                                 champ(u"Id Pays"_s, u"entier"_s, u"Pays"_s),
                                 champ(u"Id Parent"_s, u"entier"_s, u"Répertoire"_s)};
    c.champs[u"Pays"_s] = {champ(u"Nom pays"_s), champ(u"Id Zone"_s, u"entier"_s, u"Zones"_s)};
    c.champs[u"Zones"_s] = {champ(u"Ville zone"_s), champ(u"Id Retour"_s, u"entier"_s, u"Répertoire"_s)};
    // In a path a formula is written F- followed by its first two values joined by a bar, so
    // F-reste|du is labelled "Reste dû".
    c.formules[u"Factures"_s] = {FormuleEtat{u"reste"_s, u"du"_s, u"Reste dû"_s, u"nombre"_s},
                                 FormuleEtat{u"age"_s, u"j"_s, u"Âge en jours"_s, u"entier"_s}};
    // The prefix becomes I- for infos and D- for donnees in a path. A name may hold a bar itself,
    // as Livraison|Ville does, and is then kept whole.
    c.sousChamps[u"Factures"_s] = {SousChamp{SousChamp::Prefixe::infos, u"Délai de réglement"_s, u'N'},
                                   SousChamp{SousChamp::Prefixe::donnees, u"Poids"_s, u'E'},
                                   SousChamp{SousChamp::Prefixe::donnees, u"Livraison|Ville"_s, u'T'}};
    return c;
}

// Loads the tables one after the other, waiting for each. Success here does not mean that the
// catalogue arrived: chargement passes through this helper with a failing table, and estChargee is
// what tells the two apart.
void charger(ArbreEtat &arbre, const QStringList &tables)
{
    for (const QString &t : tables)
        QVERIFY(essai::attendre(arbre.charger(t)).reussi());
}

} // namespace

class tst_ArbreEtat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void libelles_data()
    {
        QTest::addColumn<QStringList>("charges");
        QTest::addColumn<QStringList>("chemin");
        QTest::addColumn<QString>("attendu");
        const QStringList tout{u"Factures"_s, u"Répertoire"_s};
        // A link that is followed loses its "Id " in the label, so Id Client then Ville reads
        // "Client › Ville".
        QTest::newRow("lien suivi") << tout << QStringList{u"Id Client"_s, u"Ville"_s} << u"Client › Ville"_s;
        // With nothing loaded the link is not known, and the step keeps its raw name.
        QTest::newRow("table non chargée") << QStringList{} << QStringList{u"Id Client"_s, u"Ville"_s}
                                           << u"Id Client › Ville"_s;
        QTest::newRow("champ seul") << tout << QStringList{u"Total HT"_s} << u"Total HT"_s;
        // As the last step a link is a field like the others and keeps its full name.
        QTest::newRow("lien en dernier") << tout << QStringList{u"Id Client"_s} << u"Id Client"_s;
        QTest::newRow("formule connue") << tout << QStringList{u"F-reste|du"_s} << u"Reste dû"_s;
        QTest::newRow("formule inconnue") << tout << QStringList{u"F-x|y"_s} << u"x|y"_s;
        // The formula is looked up in the table reached, Répertoire, which has none, so its key is
        // shown without the F- prefix.
        QTest::newRow("formule d'une autre table") << tout << QStringList{u"Id Client"_s, u"F-reste|du"_s}
                                                   << u"Client › reste|du"_s;
        QTest::newRow("données") << tout << QStringList{u"D-Livraison|Ville"_s} << u"Livraison|Ville"_s;
        QTest::newRow("infos") << tout << QStringList{u"I-Délai de réglement"_s} << u"Délai de réglement"_s;
        // A step that is no link keeps the table: the next step is read in it.
        QTest::newRow("étape sans lien") << tout << QStringList{u"Numéro"_s, u"Id Client"_s, u"Nom"_s}
                                         << u"Numéro › Client › Nom"_s;
        QTest::newRow("vide") << tout << QStringList{} << QString();
    }
    void libelles()
    {
        QFETCH(QStringList, charges);
        QFETCH(QStringList, chemin);
        QFETCH(QString, attendu);
        Catalogues c = magasin();
        ArbreEtat arbre(c.source());
        arbre.definirSociete(3);
        charger(arbre, charges);
        QCOMPARE(arbre.libelle(chemin, u"Factures"_s), attendu);
    }

    void tablesEtGenres_data()
    {
        QTest::addColumn<QStringList>("chemin");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("genre");
        QTest::newRow("base") << QStringList{u"Total HT"_s} << u"Factures"_s << u"nombre"_s;
        QTest::newRow("lié") << QStringList{u"Id Client"_s, u"Nom"_s} << u"Répertoire"_s << u"texte"_s;
        // Unlike a label, which goes on in the same table, a target table does not exist once a
        // step is no link.
        QTest::newRow("champ sans lien") << QStringList{u"Numéro"_s, u"Nom"_s} << QString() << u"texte"_s;
        // The name Pays comes from the link field in Répertoire, so Pays itself need not be
        // loaded. Its fields are unknown, though, and the kind falls back to texte.
        QTest::newRow("table non chargée") << QStringList{u"Id Client"_s, u"Id Pays"_s, u"Nom pays"_s}
                                           << u"Pays"_s << u"texte"_s;
        // The letter of the sub-field decides its kind: E gives nombre, while the N of the next
        // row gives texte.
        QTest::newRow("données E") << QStringList{u"D-Poids"_s} << u"Factures"_s << u"nombre"_s;
        QTest::newRow("infos N") << QStringList{u"I-Délai de réglement"_s} << u"Factures"_s << u"texte"_s;
        QTest::newRow("formule nombre") << QStringList{u"F-reste|du"_s} << u"Factures"_s << u"nombre"_s;
        // A formula declared entier counts as texte; only the nombre one above gives nombre.
        QTest::newRow("formule entier") << QStringList{u"F-age|j"_s} << u"Factures"_s << u"texte"_s;
        QTest::newRow("inconnu") << QStringList{u"Rien"_s} << u"Factures"_s << u"texte"_s;
    }
    void tablesEtGenres()
    {
        QFETCH(QStringList, chemin);
        QFETCH(QString, table);
        QFETCH(QString, genre);
        Catalogues c = magasin();
        ArbreEtat arbre(c.source());
        arbre.definirSociete(3);
        charger(arbre, {u"Factures"_s, u"Répertoire"_s});
        // The table wanted is the one the last step is read in, so that step is removed first. A
        // path of one step leaves an empty path, which stands for the base table. The path must
        // not be empty.
        const auto cible = arbre.tableCible(chemin.first(chemin.size() - 1), u"Factures"_s);
        QCOMPARE(cible.value_or(QString()), table);
        QCOMPARE(arbre.genre(chemin, u"Factures"_s), genre);
    }

    void chargement()
    {
        Catalogues c = magasin();
        // The source is read live: this failure and its removal further down both take effect on a
        // tree built from the same catalogues.
        c.enPanne.insert(u"Factures"_s);
        ArbreEtat arbre(c.source());
        // Without a company nothing is asked.
        charger(arbre, {u"Factures"_s});
        QVERIFY(c.demandes.isEmpty() && arbre.sousChamps().isEmpty());

        arbre.definirSociete(3);
        charger(arbre, {u"Factures"_s});
        // A failed catalogue: the sub-fields are there, the table is not loaded.
        QVERIFY(!arbre.estChargee(u"Factures"_s));
        // The sub-fields arrive apart from the table's own catalogue, so its failure does not hold
        // them back.
        QCOMPARE(arbre.sousChamps().value(u"Factures"_s).size(), 3);
        c.enPanne.clear();
        charger(arbre, {u"Factures"_s});
        // The failed request was not remembered as loaded, hence a second one for the same table.
        QCOMPARE(c.demandes, (QStringList{u"Factures"_s, u"Factures"_s}));
        QVERIFY(arbre.estChargee(u"Factures"_s));
        QCOMPARE(arbre.formules().value(u"Factures"_s).size(), 2);
        // Loaded once: an empty table is not asked again either.
        charger(arbre, {u"Factures"_s, u"Vide"_s, u"Vide"_s});
        QCOMPARE(c.demandes, (QStringList{u"Factures"_s, u"Factures"_s, u"Vide"_s}));
        QVERIFY(arbre.estChargee(u"Vide"_s));
    }

    void recherche_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("avance");
        QTest::addColumn<QStringList>("attendus");
        // Depth first: the linked table's matches right after its link, then sub-fields and
        // formulas; four links at most, Répertoire entered twice after the base, never a third
        // time.
        QTest::newRow("ville") << u"VILLE"_s << false
                               << QStringList{u"Id Client>Ville"_s, u"Id Client>Id Pays>Id Zone>Ville zone"_s,
                                              u"Id Client>Id Pays>Id Zone>Id Retour>Ville"_s,
                                              u"Id Client>Id Parent>Ville"_s,
                                              u"Id Client>Id Parent>Id Pays>Id Zone>Ville zone"_s,
                                              u"D-Livraison|Ville"_s};
        // Technical fields are left out unless the advanced flag is set, even when the text is
        // their exact name. The Code field of Répertoire is hidden in the same way.
        QTest::newRow("technique masqué") << u"id client"_s << false << QStringList{};
        QTest::newRow("technique avancé") << u"id client"_s << true
                                          << QStringList{u"Id Client"_s};
        QTest::newRow("code") << u"code"_s << false << QStringList{};
        // Accents do not count on either side: "delai" finds "Délai".
        QTest::newRow("accents") << u"delai"_s << false << QStringList{u"I-Délai de réglement"_s};
        QTest::newRow("formule") << u"âge"_s << false << QStringList{u"F-age|j"_s};
        // An empty text finds nothing rather than everything, even in advanced mode.
        QTest::newRow("vide") << QString() << true << QStringList{};
    }
    void recherche()
    {
        QFETCH(QString, texte);
        QFETCH(bool, avance);
        QFETCH(QStringList, attendus);
        Catalogues c = magasin();
        ArbreEtat arbre(c.source());
        arbre.definirSociete(3);
        // Modes is not loaded: its link gives nothing.
        charger(arbre, {u"Factures"_s, u"Répertoire"_s, u"Pays"_s, u"Zones"_s});
        QStringList trouves;
        // The search expects text already normalised, so the caller does it. rechercheLimitee can
        // pass "champ" as it is.
        for (const QStringList &ch : arbre.chercher(u"Factures"_s, Normalisation::cle(texte), avance))
            trouves.append(ch.join(u'>'));
        QCOMPARE(trouves, attendus);
    }

    void rechercheLimitee_data()
    {
        QTest::addColumn<int>("lienA");
        QTest::addColumn<QStringList>("dernier");
        // The loop index is never -1, so T gets no link and U stays out of reach. Matches run from
        // Champ 0 to Champ 199.
        QTest::newRow("une table") << -1 << QStringList{u"Champ 199"_s};
        // The 200th match lies in the linked table, entered after the first 100 fields.
        QTest::newRow("dans un lien") << 100 << QStringList{u"Id U"_s, u"Champ U 99"_s};
    }
    void rechercheLimitee()
    {
        QFETCH(int, lienA);
        QFETCH(QStringList, dernier);
        Catalogues c;
        for (int i = 0; i < 250; ++i) {
            // With 100 the link sits between Champ 99 and Champ 100. The first 100 matches come
            // from T, the next 100 from U, which ends on Champ U 99; Id U itself does not match.
            // Both tables have 250 matching fields, more than the limit of 200, so the cut is what
            // gets tested.
            if (i == lienA)
                c.champs[u"T"_s].append(champ(u"Id U"_s, u"entier"_s, u"U"_s));
            c.champs[u"T"_s].append(champ(u"Champ "_s + QString::number(i)));
            c.champs[u"U"_s].append(champ(u"Champ U "_s + QString::number(i)));
        }
        ArbreEtat arbre(c.source());
        arbre.definirSociete(1);
        charger(arbre, {u"T"_s, u"U"_s});
        const auto r = arbre.chercher(u"T"_s, u"champ"_s, false);
        QCOMPARE(r.size(), 200);
        QCOMPARE(r.last(), dernier);
        // The optional last argument replaces the default limit of 200.
        QCOMPARE(arbre.chercher(u"T"_s, u"champ"_s, false, 3).size(), 3);
    }

    void suivable_data()
    {
        QTest::addColumn<QStringList>("tables");
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("attendu");
        // The list holds the tables passed through, base first. A is there once, so a link back to
        // it may still be followed.
        QTest::newRow("racine") << QStringList{u"A"_s} << u"A"_s << true;
        QTest::newRow("une fois") << QStringList{u"A"_s, u"B"_s} << u"B"_s << true;
        // B is already there twice, which is the most allowed.
        QTest::newRow("deux fois") << QStringList{u"A"_s, u"B"_s, u"C"_s, u"B"_s} << u"B"_s << false;
        // Five tables mean four links, the maximum, so even a new table is refused. In recherche,
        // the path Factures, Répertoire, Répertoire, Pays, Zones stops there for this reason.
        QTest::newRow("cinq tables") << QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s} << u"F"_s << false;
    }
    void suivable()
    {
        QFETCH(QStringList, tables);
        QFETCH(QString, table);
        QFETCH(bool, attendu);
        QCOMPARE(ArbreEtat::suivable(tables, table), attendu);
    }
};

TAVOREL_ESSAI_MAIN(tst_ArbreEtat)
#include "tst_ArbreEtat.moc"
