/*
 * Pins down how EtatSpec is read from JSON, written back and compared, and what columns and
 * filters derive by themselves. Whole definitions go through lire, while the column tests build
 * their input with colonne and need no JSON. Reading is strict about structure, where a missing or
 * mistyped part refuses the whole object, but lenient about unknown words in some fields, which
 * fall back to a neutral value. Qt Test calls a slot once per row of the table filled by its _data
 * twin, so column names and QFETCH names must agree.
 */
#include "EnvironnementEssai.h"
#include "EtatSpec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace tst_EtatSpec_ns {

using namespace Qt::StringLiterals;

namespace {

// Malformed text gives a null document, whose object() is empty, so a typo in a test string looks
// like a missing base. Keep the refusal rows valid JSON, or they pass for the wrong reason.
std::optional<EtatSpec> lire(const QByteArray &json)
{
    return EtatSpec::depuisJSON(QJsonDocument::fromJson(json).object());
}

// The last path element is passed as the name too. With format left out the column stays
// automatique, so formatEffectif has to work from genre and name.
ColonneEtat colonne(const QString &genre, const QString &dernier,
                    ColonneEtat::Format format = ColonneEtat::Format::automatique)
{
    ColonneEtat c = ColonneEtat::nouvelle({u"Lien"_s, dernier}, dernier, genre);
    c.format = format;
    return c;
}

} // namespace

class tst_EtatSpec : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void baseSeule()
    {
        const auto e = lire(R"({"base": "Factures"})");
        QVERIFY(e);
        QCOMPARE(e->nom, u"État"_s);
        QCOMPARE(e->id.size(), 36);
        QVERIFY(e->colonnes.isEmpty() && e->filtres.isEmpty() && e->tris.isEmpty());
        QVERIFY(e->paysage && e->ajuster && !e->generique);
        QCOMPARE(e->cadre, CadreEtat());
        QVERIFY(!e->auteur && !e->modification);
        // A fresh id each time: two readings of one object differ.
        QVERIFY(*lire(R"({"base": "Factures"})") != *e);
    }

    // One fault per row, so that a refusal can be traced to it. An empty chemin is accepted in
    // colonneLenient, which leaves visible or titre as the cause in their rows.
    void illisible_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("sans base") << QByteArray(R"({"nom": "x"})");
        QTest::newRow("base nulle") << QByteArray(R"({"base": null})");
        QTest::newRow("colonne sans chemin") << QByteArray(R"({"base": "F", "colonnes": [{"titre": "a"}]})");
        QTest::newRow("visible texte") << QByteArray(R"({"base": "F", "colonnes": [{"chemin": [], "visible": "oui"}]})");
        QTest::newRow("titre nombre") << QByteArray(R"({"base": "F", "colonnes": [{"chemin": [], "titre": 3}]})");
        QTest::newRow("opérateur inconnu") << QByteArray(R"({"base": "F", "filtres": [{"id": "1", "colonne": "c", "op": "!=", "valeur": ""}]})");
        QTest::newRow("condition sans valeur") << QByteArray(R"({"base": "F", "filtres": [{"id": "1", "colonne": "c", "op": "="}]})");
        QTest::newRow("cadre texte") << QByteArray(R"({"base": "F", "cadre": "gris"})");
        QTest::newRow("paysage texte") << QByteArray(R"({"base": "F", "paysage": "oui"})");
    }
    void illisible()
    {
        QFETCH(QByteArray, json);
        QVERIFY(!lire(json));
    }

    // A missing title takes the last element of chemin, here Nom; an empty path leaves it empty.
    // Unlike a mistyped titre or visible, an unknown format, alignement or pied does not refuse
    // the column: Monétaire, the number 3 and Somme with a capital end as automatique or aucun.
    void colonneLenient()
    {
        const auto e = lire(R"({"base": "F", "colonnes": [
            {"chemin": ["Client", "Nom"]},
            {"chemin": [], "format": "Monétaire", "alignement": 3, "pied": "Somme"}]})");
        QVERIFY(e);
        const ColonneEtat &a = e->colonnes[0];
        QCOMPARE(a.titre, u"Nom"_s);
        QCOMPARE(a.genre, u"texte"_s);
        QVERIFY(a.visible && !a.gras && !a.masquerRepetitions && !a.largeur);
        const ColonneEtat &b = e->colonnes[1];
        QCOMPARE(b.titre, QString());
        QCOMPARE(b.format, ColonneEtat::Format::automatique);
        QCOMPARE(b.alignement, ColonneEtat::Alignement::automatique);
        QCOMPARE(b.pied, ColonneEtat::Pied::aucun);
    }

    // The rupture key is turned into a separator: saut sets its last flag, aucune or no key gives
    // none, and another word such as ligne gives the plain one. A separateur object takes
    // precedence even when empty, so rupture saut beside it no longer sets the last flag.
    void ruptureAncienne_data()
    {
        QTest::addColumn<QByteArray>("tri");
        QTest::addColumn<std::optional<Separateur>>("attendu");
        const Separateur sans{true, true, false, false};
        const Separateur saut{true, true, false, true};
        QTest::newRow("saut") << QByteArray(R"({"colonne": "A", "rupture": "saut"})") << std::optional(saut);
        QTest::newRow("aucune") << QByteArray(R"({"colonne": "A", "rupture": "aucune"})") << std::optional<Separateur>();
        QTest::newRow("rien") << QByteArray(R"({"colonne": "A"})") << std::optional<Separateur>();
        QTest::newRow("autre") << QByteArray(R"({"colonne": "A", "rupture": "ligne"})") << std::optional(sans);
        QTest::newRow("séparateur vide") << QByteArray(R"({"colonne": "A", "rupture": "saut", "separateur": {}})") << std::optional(sans);
    }
    void ruptureAncienne()
    {
        QFETCH(QByteArray, tri);
        QFETCH(std::optional<Separateur>, attendu);
        const auto t = TriEtat::depuisJSON(QJsonDocument::fromJson(tri).object());
        QVERIFY(t);
        QCOMPARE(t->separateur, attendu);
    }

    // Entries of groupes come first, in their own order, followed by the sorts they do not name. B
    // is in both lists: it is kept once, with desc from the sort but the separator from the group,
    // whose last flag is false for lack of sautDePage.
    void groupesFusionnes()
    {
        const auto e = lire(R"({"base": "F",
            "tris": [{"colonne": "B", "desc": true, "separateur": {"saut": true}}, {"colonne": "C"}],
            "groupes": [{"colonne": "A", "sautDePage": true}, {"colonne": "B"}]})");
        QVERIFY(e);
        const QList<TriEtat> attendus{
            {u"A"_s, false, Separateur{true, true, false, true}},
            {u"B"_s, true, Separateur{true, true, false, false}},
            {u"C"_s, false, std::nullopt}};
        QCOMPARE(e->tris, attendus);
        const QJsonObject ecrit = e->versJSON();
        // Only the merged tris are written; with groupes beside them, the next reading would merge
        // again.
        QVERIFY(!ecrit.contains(u"groupes"_s));
        QCOMPARE(e->ruptures().size(), 2);
        QCOMPARE(e->ruptures().first().first, u"A"_s);
    }

    // cadre itself must be an object, but these fields are lenient. The text "2" is not converted,
    // so margeEntete ends at 1.5, and Rouge ends at aucune.
    void cadreLenient()
    {
        const auto e = lire(R"({"base": "F", "cadre": {"margeEntete": "2", "droite": "Date",
            "piedCentre": "Titre", "couleurEntete": "Rouge", "titre": "Ventes", "alternance": false}})");
        QVERIFY(e);
        QCOMPARE(e->cadre.margeEntete, 1.5);
        QCOMPARE(e->cadre.droite, CadreEtat::Champ::date);
        QCOMPARE(e->cadre.piedCentre, CadreEtat::Champ::titre);
        QCOMPARE(e->cadre.couleurEntete, CadreEtat::Pastel::aucune);
        QCOMPARE(e->cadre.titre, u"Ventes"_s);
        QVERIFY(!e->cadre.alternance);
    }

    void allerRetour()
    {
        EtatSpec e = EtatSpec::nouveau(u"Factures"_s);
        ColonneEtat a = colonne(u"nombre"_s, u"Montant HT"_s);
        a.pied = ColonneEtat::Pied::somme;
        a.largeur = 90;
        ColonneEtat b = colonne(u"texte"_s, u"Nom"_s);
        e.colonnes = {a, b};
        // Filters and sorts point to a column by its id, so ids must survive the round trip.
        e.filtres = {{u"F1"_s, b.id, u"contient"_s, u"Du"_s}};
        e.tris = {{b.id, true, Separateur{true, false, true, true}}, {a.id, false, std::nullopt}};
        e.cadre.couleurGroupe = CadreEtat::Pastel::lavande;
        e.generique = true;
        const QByteArray texte = QJsonDocument(e.versJSON()).toJson();
        const auto relu = lire(texte);
        QVERIFY(relu);
        QCOMPARE(*relu, e);
        const QJsonObject o = e.versJSON();
        QVERIFY(!o.contains(u"auteur"_s) && !o.contains(u"modification"_s));
        // Pied aucun is written as an empty string. A missing key would give an undefined
        // QJsonValue, which does not equal an empty text.
        QCOMPARE(o.value(u"colonnes"_s).toArray().at(1).toObject().value(u"pied"_s), QJsonValue(u""_s));
        QVERIFY(!o.value(u"colonnes"_s).toArray().at(1).toObject().contains(u"largeur"_s));
        QVERIFY(!o.value(u"tris"_s).toArray().at(1).toObject().contains(u"separateur"_s));
        // A stamp filled in by the server makes the definition different.
        EtatSpec signe = e;
        signe.modification = u"20261216120000"_s;
        QVERIFY(signe != e);
    }

    // An explicit format wins, then genre decides, and for numbers the name does. Remise montant
    // shows the percentage word beating the money word, and CREDIT without its accent is not taken
    // for Crédit. Genre is case-sensitive: Nombre is unknown and falls to texte.
    void formatEffectif_data()
    {
        QTest::addColumn<ColonneEtat>("c");
        QTest::addColumn<ColonneEtat::Format>("format");
        using F = ColonneEtat::Format;
        QTest::newRow("montant") << colonne(u"nombre"_s, u"Montant HT"_s) << F::monnaie;
        QTest::newRow("remise montant") << colonne(u"nombre"_s, u"Remise montant"_s) << F::pourcentage;
        QTest::newRow("quantité") << colonne(u"nombre"_s, u"Quantité"_s) << F::nombre;
        QTest::newRow("crédit") << colonne(u"nombre"_s, u"Crédit"_s) << F::monnaie;
        QTest::newRow("CREDIT") << colonne(u"nombre"_s, u"CREDIT"_s) << F::nombre;
        QTest::newRow("heure") << colonne(u"heure"_s, u"Début"_s) << F::texte;
        QTest::newRow("Nombre") << colonne(u"Nombre"_s, u"Montant"_s) << F::texte;
        QTest::newRow("entier monnaie") << colonne(u"entier"_s, u"Qté"_s, F::monnaie) << F::monnaie;
        QTest::newRow("date") << colonne(u"date"_s, u"Date"_s) << F::date;
        QTest::newRow("booléen") << colonne(u"booleen"_s, u"Payée"_s) << F::ouiNon;
    }
    void formatEffectif()
    {
        QFETCH(ColonneEtat, c);
        QFETCH(ColonneEtat::Format, format);
        QCOMPARE(c.formatEffectif(), format);
    }

    // A width set by hand wins, even 0, which is not the same as unset. Genre heure gives 60
    // although the format says monnaie. Names such as N° facture or ID give 80, even on a number,
    // but Numéros is not taken for Numéro and gets no width. Otherwise the effective format
    // counts: 112 for money, 76 for dates.
    void largeurEffective_data()
    {
        QTest::addColumn<ColonneEtat>("c");
        QTest::addColumn<std::optional<double>>("largeur");
        ColonneEtat zero = colonne(u"texte"_s, u"Nom"_s);
        zero.largeur = 0;
        QTest::newRow("fixée à 0") << zero << std::optional<double>(0);
        QTest::newRow("heure en monnaie") << colonne(u"heure"_s, u"Durée"_s, ColonneEtat::Format::monnaie) << std::optional<double>(60);
        QTest::newRow("N° facture") << colonne(u"texte"_s, u"N° facture"_s) << std::optional<double>(80);
        QTest::newRow("Numéro de série") << colonne(u"texte"_s, u"Numéro de série"_s) << std::optional<double>(80);
        QTest::newRow("ID") << colonne(u"nombre"_s, u"ID"_s) << std::optional<double>(80);
        QTest::newRow("Numéros") << colonne(u"nombre"_s, u"Numéros"_s) << std::optional<double>();
        QTest::newRow("monnaie") << colonne(u"nombre"_s, u"Prix"_s) << std::optional<double>(112);
        QTest::newRow("date") << colonne(u"date"_s, u"Date"_s) << std::optional<double>(76);
        QTest::newRow("texte") << colonne(u"texte"_s, u"Nom"_s) << std::optional<double>();
    }
    void largeurEffective()
    {
        QFETCH(ColonneEtat, c);
        QFETCH(std::optional<double>, largeur);
        QCOMPARE(c.largeurEffective(), largeur);
    }

    void alignement()
    {
        ColonneEtat m = colonne(u"nombre"_s, u"Montant"_s);
        m.alignement = ColonneEtat::Alignement::centre;
        QVERIFY(!m.estAligneADroite());
        QVERIFY(!colonne(u"booleen"_s, u"Payée"_s).estAligneADroite());
        QVERIFY(colonne(u"entier"_s, u"Qté"_s).estAligneADroite());
    }

    // An unknown genre is not refused: Texte with a capital gets 8 operators, as many as date,
    // instead of the 6 of texte.
    void operateurs()
    {
        QCOMPARE(FiltreEtat::operateurs(u"texte"_s).size(), 6);
        QCOMPARE(FiltreEtat::operateurs(u"booleen"_s), QStringList{u"="_s});
        QCOMPARE(FiltreEtat::operateurs(u"date"_s).size(), 8);
        QCOMPARE(FiltreEtat::operateurs(u"Texte"_s).size(), 8);
        QCOMPARE(FiltreEtat::libelle(u">="_s), QString(QChar(0x2265)));
        QCOMPARE(FiltreEtat::libelle(u"nonvide"_s), u"n'est pas vide"_s);
        QVERIFY(FiltreEtat::sansValeur(u"vide"_s) && !FiltreEtat::sansValeur(u"="_s));
    }
};

} // namespace tst_EtatSpec_ns

using tst_EtatSpec_ns::tst_EtatSpec;

// The using-declaration above lets the macro take the bare class name. The .moc include has to
// stay because the Q_OBJECT class is defined in a .cpp file.
TAVOREL_ESSAI_MAIN(tst_EtatSpec)
#include "tst_EtatSpec.moc"
