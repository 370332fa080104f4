/*
 * Checks how a document template is read from JSON, written back and queried. Decoding starts from
 * a QJsonObject and yields an optional ModeleDoc: structural faults empty it, while missing or
 * unknown cosmetic values fall back to defaults. Encoding is checked by inspecting the keys
 * written and then decoding them again to an equal model. The remaining slots build a single block
 * with bloc() and query its address choice, payment columns and widths, or look up the table that
 * supplies a document's lines.
 */
#include "EnvironnementEssai.h"
#include "ModeleDoc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

using Valeurs = QMap<QString, QString>;

namespace {

// Text that does not parse gives an empty object rather than an error, so a typo in a literal
// shows up as a model without its table.
QJsonObject json(const char *texte)
{
    return QJsonDocument::fromJson(QByteArray(texte)).object();
}

// The genre is adresse whatever is being tested; the payment columns and widths are read from
// options and valeurs on such a block too.
ElementModele bloc(const QMap<QString, QString> &valeurs, const QStringList &options = {})
{
    ElementModele e = ElementModele::nouveau(ElementModele::Genre::adresse,
                                             ElementModele::Bande::enteteP1);
    e.valeurs = valeurs;
    e.options = options;
    return e;
}

} // namespace

class tst_ModeleDoc : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Only the table is required. A missing id is replaced by a generated one of 36 characters,
    // the length of a UUID without braces, in upper case.
    void modeleMinimal()
    {
        const auto m = ModeleDoc::depuisJSON(json(R"({"table":"Factures"})"));
        // QVERIFY returns from the slot on failure, so the optional is not dereferenced when
        // empty.
        QVERIFY(m);
        QCOMPARE(m->id.size(), 36);
        QCOMPARE(m->id, m->id.toUpper());
        QCOMPARE(m->nom, u"Modèle"_s);
        QCOMPARE(m->marge, 10.0);
        QCOMPARE(m->hauteur(ElementModele::Bande::enteteP1), 75.0);
        QCOMPARE(m->hauteur(ElementModele::Bande::enteteSuite), 18.0);
        QCOMPARE(m->hauteur(ElementModele::Bande::piedCorps), 40.0);
        QCOMPARE(m->hauteur(ElementModele::Bande::piedPage), 14.0);
        // The body has no default height of its own, unlike the four header and footer bands.
        QCOMPARE(m->hauteur(ElementModele::Bande::corps), 0.0);
        QVERIFY(m->elements.isEmpty());
    }

    // Marks the border between strict and lenient decoding. The table, numbers, genre, band,
    // column path and filter fields reject the whole model when missing or of the wrong type; a
    // null name, an unknown background and odd frame settings do not.
    void decodage_data()
    {
        QTest::addColumn<QByteArray>("texte");
        QTest::addColumn<bool>("lu");
        QTest::newRow("sans table") << QByteArray(R"({"nom":"A","elements":[]})") << false;
        QTest::newRow("table nulle") << QByteArray(R"({"table":null})") << false;
        QTest::newRow("table nombre") << QByteArray(R"({"table":3})") << false;
        QTest::newRow("nom nul") << QByteArray(R"({"table":"Devis","nom":null})") << true;
        QTest::newRow("marge texte") << QByteArray(R"({"table":"Devis","marge":"10"})") << false;
        // A wrong type in one nested height is enough to reject the whole model.
        QTest::newRow("hauteur texte")
            << QByteArray(R"({"table":"Devis","hauteurs":{"corps":"1"}})") << false;
        QTest::newRow("genre inconnu")
            << QByteArray(R"({"table":"Devis","elements":[{"genre":"photo","bande":"corps"}]})")
            << false;
        QTest::newRow("sans bande")
            << QByteArray(R"({"table":"Devis","elements":[{"genre":"texte"}]})") << false;
        QTest::newRow("x texte")
            << QByteArray(R"({"table":"Devis","elements":[{"genre":"texte","bande":"corps","x":"1"}]})")
            << false;
        QTest::newRow("aligne et fond inconnus")
            << QByteArray(R"({"table":"Devis","elements":[{"genre":"texte","bande":"corps","aligne":"gauche","fond":7}]})")
            << true;
        QTest::newRow("colonne sans chemin")
            << QByteArray(R"({"table":"Devis","elements":[{"genre":"lignes","bande":"corps","colonnes":[{"titre":"A"}]}]})")
            << false;
        // The filter lacks its fourth field, the value to compare with; encodage() shows a
        // complete one.
        QTest::newRow("filtre incomplet")
            << QByteArray(R"({"table":"Devis","elements":[{"genre":"lignes","bande":"corps","filtres":[{"id":"a","colonne":"b","op":"="}]}]})")
            << false;
        // "oui" is not a boolean and "Bleu" is a colour name, yet neither makes decoding fail; the
        // next test checks what they become.
        QTest::newRow("cadre indulgent")
            << QByteArray(R"({"table":"Devis","elements":[{"genre":"lignes","bande":"corps","cadre":{"alternance":"oui","couleurEntete":"Bleu"}}]})")
            << true;
    }
    void decodage()
    {
        QFETCH(QByteArray, texte);
        QFETCH(bool, lu);
        QCOMPARE(ModeleDoc::depuisJSON(QJsonDocument::fromJson(texte).object()).has_value(), lu);
    }

    // Five elements go in and three come out: only the first "lignes" block is kept. L2 is dropped
    // in the same band and L3 in another, so the limit holds for the whole document, and the order
    // of the others is unchanged.
    void blocParDefautEtIndulgence()
    {
        const auto m = ModeleDoc::depuisJSON(json(
            R"({"table":"Devis","elements":[{"genre":"texte","bande":"corps","aligne":"gauche","fond":"Orange"},
                {"genre":"lignes","bande":"corps","id":"L1","cadre":{"alternance":"oui","couleurEntete":"Bleu"}},
                {"genre":"cadre","bande":"piedPage"},
                {"genre":"lignes","bande":"corps","id":"L2"},
                {"genre":"lignes","bande":"piedCorps","id":"L3"}]})"));
        QVERIFY(m);
        QCOMPARE(m->elements.size(), 3);
        const ElementModele &t = m->elements[0];
        // The JSON gives no geometry or font size, so these five values are the defaults for an
        // element.
        QCOMPARE(t.x, 10.0);
        QCOMPARE(t.y, 5.0);
        QCOMPARE(t.l, 60.0);
        QCOMPARE(t.h, 12.0);
        QCOMPARE(t.taille, 10.0);
        QCOMPARE(t.aligne, ElementModele::Aligne::gauche);
        // "Orange" is not a known pastel and becomes aucune, whereas "Bleu" below is recognised.
        QCOMPARE(t.fond, CadreEtat::Pastel::aucune);
        QCOMPARE(t.cadre, CadreEtat());
        QCOMPARE(m->elements[1].id, u"L1"_s);
        // The text "oui" leaves alternance true.
        QVERIFY(m->elements[1].cadre.alternance);
        QCOMPARE(m->elements[1].cadre.couleurEntete, CadreEtat::Pastel::bleu);
        QCOMPARE(m->elements[2].genre, ElementModele::Genre::cadre);
    }

    void encodage()
    {
        ModeleDoc m = ModeleDoc::nouveau(u"Factures"_s);
        ElementModele e = ElementModele::nouveau(ElementModele::Genre::lignes,
                                                 ElementModele::Bande::corps);
        // The column is added before the filter because the filter refers to it by its generated
        // id.
        e.colonnes.append(ColonneEtat::nouvelle({u"Id Client"_s, u"Nom"_s}, u"Client"_s,
                                                u"texte"_s));
        e.colonnes.last().largeur = 40;
        e.filtres.append({u"f"_s, e.colonnes.last().id, u"contient"_s, u"a"_s});
        e.valeurs.insert(u"entete.gras"_s, u"0"_s);
        // append() copies the element, so its columns, filters and values have to be complete by
        // this point.
        m.elements.append(e);
        ElementModele image = ElementModele::nouveau(ElementModele::Genre::image,
                                                     ElementModele::Bande::enteteP1);
        image.image = u"iVBO"_s;
        m.elements.append(image);
        m.auteur = u"moi"_s;

        // Parsing the text again checks what is really written, not just the model in memory.
        const QJsonObject o = QJsonDocument::fromJson(m.versTexteJSON()).object();
        QCOMPARE(o.value(u"generique"_s), QJsonValue(false));
        QVERIFY(o.value(u"hauteurs"_s).isObject());
        QCOMPARE(o.value(u"auteur"_s).toString(), u"moi"_s);
        // An unset modification is left out, as is an empty image, whereas false and an empty
        // valeurs object are still written.
        QVERIFY(!o.contains(u"modification"_s));
        const QJsonArray elements = o.value(u"elements"_s).toArray();
        QVERIFY(!elements[0].toObject().contains(u"image"_s));
        QCOMPARE(elements[1].toObject().value(u"image"_s).toString(), u"iVBO"_s);
        QCOMPARE(elements[1].toObject().value(u"valeurs"_s), QJsonValue(QJsonObject()));
        // Pins the number of frame keys: adding or removing one in the encoder must be matched
        // here.
        QCOMPARE(elements[0].toObject().value(u"cadre"_s).toObject().size(), 18);
        // The round trip must give an equal model, which covers ids, columns, filters and values
        // together.
        QCOMPARE(ModeleDoc::depuisJSON(o), std::optional<ModeleDoc>(m));
    }

    void adresseChoisie_data()
    {
        QTest::addColumn<Valeurs>("valeurs");
        QTest::addColumn<QString>("attendue");
        // A missing key means the billing address, but a key present with empty text means no
        // address.
        QTest::newRow("absente") << Valeurs() << u"Adresse de facturation"_s;
        QTest::newRow("vide") << Valeurs{{u"adresse"_s, u""_s}} << QString();
        QTest::newRow("client") << Valeurs{{u"adresse"_s, u"Adresse du client"_s}}
                                << u"Adresse du client"_s;
        // The match is case-sensitive; an unrecognised choice falls back to the billing address.
        QTest::newRow("minuscule")
            << Valeurs{{u"adresse"_s, u"adresse de livraison"_s}}
            << u"Adresse de facturation"_s;
    }
    void adresseChoisie()
    {
        QFETCH(Valeurs, valeurs);
        QFETCH(QString, attendue);
        // value_or() turns an empty optional into empty text, so this comparison does not tell the
        // two apart.
        QCOMPARE(bloc(valeurs).adresseChoisie().value_or(QString()), attendue);
    }

    void colonnesEtLargeurs()
    {
        QStringList cles;
        for (const auto &c : bloc({}, {u"Montant"_s, u"Date"_s, u"ecotaxe"_s}).colonnesReglements())
            cles << c.cle;
        // Columns come out in a fixed order, not that of the options, and the unknown key
        // "ecotaxe" is skipped. With no options, all four columns appear.
        QCOMPARE(cles, (QStringList{u"Date"_s, u"Montant"_s}));
        cles.clear();
        for (const auto &c : bloc({}).colonnesReglements())
            cles << c.cle;
        QCOMPARE(cles, (QStringList{u"Date"_s, u"Mode"_s, u"No"_s, u"Montant"_s}));
        // Widths are stored under "l:" plus the column key, and the second argument is the
        // fallback.
        QCOMPARE(bloc({{u"l:Montant"_s, u"35"_s}}).largeur(u"Montant"_s, 28), 35.0);
        QCOMPARE(bloc({{u"l:Montant"_s, u"12.5"_s}}).largeur(u"Montant"_s, 28), 12.5);
        // Stored widths use a decimal point: "12,5" does not parse and gives the fallback 28, as
        // empty text does.
        QCOMPARE(bloc({{u"l:Montant"_s, u"12,5"_s}}).largeur(u"Montant"_s, 28), 28.0);
        QCOMPARE(bloc({{u"l:Montant"_s, u""_s}}).largeur(u"Montant"_s, 28), 28.0);
    }

    void tableLignes()
    {
        // The pair holds the table that supplies the lines, then the column that links them; a
        // table without lines gives an empty optional.
        QCOMPARE(ModeleDoc::tableLignes(u"Répertoire"_s)->first, u"Factures"_s);
        QCOMPARE(ModeleDoc::tableLignes(u"Réglements"_s)->second, u"Réf Remise"_s);
        QVERIFY(!ModeleDoc::tableLignes(u"Produits"_s));
    }
};

TAVOREL_ESSAI_MAIN(tst_ModeleDoc)
#include "tst_ModeleDoc.moc"
