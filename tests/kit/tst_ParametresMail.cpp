/*
 * Checks how script and mail settings are decoded from JSON, turned into form fields, and how mail
 * bodies and attachment paths are converted. The JSON cases start from one complete script object
 * shared by the strict decoder and the form encoder, so both tests depend on its exact keys. The
 * remaining cases pass literal text to CorpsMail and TexteRiche and compare exact results. Qt Test
 * runs a slot once per row of the _data slot of the same name, so the rows do not depend on one
 * another.
 */
#include "CorpsMail.h"
#include "EnvironnementEssai.h"
#include "ParametresMail.h"
#include "ReponsesParametrage.h"
#include "TexteRiche.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Text that is not a JSON object gives an empty object, so a typing mistake in a fixture shows up
// as a refused reply, not as a parse error.
QJsonObject json(const char *texte)
{
    return QJsonDocument::fromJson(QByteArray(texte)).object();
}

// Holds the 17 keys that champs() counts again in the form. The \r is a JSON escape here: the raw
// string leaves it alone and the parser turns it into a real carriage return.
QJsonObject scriptJson()
{
    return json(R"({"code":"S1","nom":"n","texte":"a\rb","filtre":"","table":12,"groupe":"",
        "societe":true,"demarrage":false,"date":"","appliquerSel":false,"confirmation":"",
        "init":"","outils":true,"liste":false,"saisie":false,"intranet":false,"admin":false})");
}

} // namespace

class tst_ParametresMail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One wrong key fails the whole reply.
    void decodageStrict_data()
    {
        QTest::addColumn<QString>("cle");
        QTest::addColumn<QJsonValue>("valeur");
        QTest::addColumn<bool>("lu");
        // Puts back the value already there. Without this accepted row, the refusals below could
        // just as well come from a broken fixture.
        QTest::newRow("tel quel") << u"nom"_s << QJsonValue(u"n"_s) << true;
        QTest::newRow("table en texte") << u"table"_s << QJsonValue(u"12"_s) << false;
        // Booleans travel as 1 and 0 in the form, but a reply must carry real JSON booleans.
        QTest::newRow("booléen en nombre") << u"societe"_s << QJsonValue(1) << false;
        QTest::newRow("booléen en texte") << u"admin"_s << QJsonValue(u"1"_s) << false;
        QTest::newRow("nul") << u"texte"_s << QJsonValue(QJsonValue::Null) << false;
        // Undefined is the marker for a missing key: the test removes the key instead of writing a
        // value.
        QTest::newRow("absent") << u"init"_s << QJsonValue(QJsonValue::Undefined) << false;
    }
    void decodageStrict()
    {
        QFETCH(QString, cle);
        QFETCH(QJsonValue, valeur);
        QFETCH(bool, lu);
        QJsonObject script = scriptJson();
        if (valeur.isUndefined())
            script.remove(cle);
        else
            script.insert(cle, valeur);
        QJsonObject reponse{{u"script"_s, script}, {u"groupes"_s, QJsonArray{u"Compta"_s}},
                            {u"velcour"_s, false}};
        QCOMPARE(ScriptReponse::depuisJSON(reponse).has_value(), lu);
        // The wrapper is as strict as the script inside it: even the row with a good script must
        // be refused once this key is gone.
        reponse.remove(u"velcour"_s);
        QVERIFY(!ScriptReponse::depuisJSON(reponse));
    }

    void reponsesCourtes()
    {
        QVERIFY(SuppressionFaite::depuisJSON(json(R"({"ok":true})")));
        QVERIFY(!SuppressionFaite::depuisJSON(json(R"({"ok":1})")));
        QVERIFY(!SuppressionFaite::depuisJSON(json(R"({})")));
        QVERIFY(!CodeCree::depuisJSON(json(R"({"ok":true})")));
        QVERIFY(!EnregistrementFait::depuisJSON(json(R"({"modification":20240105})")));
        // The extra key "x" is deliberate: unknown keys are ignored, while a known key of the
        // wrong type is fatal, as the "ordre" case below shows.
        const char *ligne = R"({"documents":[{"code":"a","nom":"n","type":6,"table":0,"tableNom":"",
            "societe":3,"groupe":"","infos":"","ordre":1,"modification":"","utilisateur":"","x":1}]})";
        QCOMPARE(ListeDocumentsParametrage::depuisJSON(json(ligne))->documents.size(), 1);
        QVERIFY(!ListeDocumentsParametrage::depuisJSON(
            json(QByteArray(ligne).replace("\"ordre\":1", "\"ordre\":\"1\"").constData())));
    }

    // Every field of the record goes, booleans as 1 and 0, the company flag as "local".
    void champs()
    {
        const ScriptParam s = ScriptParam::lire(scriptJson());
        const QMap<QString, QString> f = champsFormulaire(s);
        // One form field per key of the fixture; a new field in the record has to be added to this
        // count.
        QCOMPARE(f.size(), 17);
        QCOMPARE(f.value(u"table"_s), u"12"_s);
        QCOMPARE(f.value(u"local"_s), u"1"_s);
        QCOMPARE(f.value(u"demarrage"_s), u"0"_s);
        // The carriage return must reach the form unchanged, neither dropped nor turned into a
        // newline.
        QCOMPARE(f.value(u"texte"_s), u"a\rb"_s);
        QVERIFY(!f.contains(u"societe"_s));
        // Only two members are set, so the "0" expected for "local" comes from the default of the
        // record.
        MailParam m;
        m.table = 7;
        m.html = true;
        const QMap<QString, QString> fm = champsFormulaire(m);
        QCOMPARE(fm.size(), 28);
        QCOMPARE(fm.value(u"html"_s), u"1"_s);
        QCOMPARE(fm.value(u"local"_s), u"0"_s);
        QCOMPARE(fm.value(u"table"_s), u"7"_s);
    }

    void quotedPrintable_data()
    {
        QTest::addColumn<QString>("entree");
        QTest::addColumn<QString>("sortie");
        QTest::newRow("UTF-8") << u"caf=C3=A9"_s << u"café"_s;
        // E9 followed by "t" is not valid UTF-8, so the bytes are read as Latin 1 instead of
        // giving replacement characters.
        QTest::newRow("Latin 1") << u"a=E9t=E9"_s << u"aété"_s;
        // An "=" at the end of a line joins it to the next, with CRLF as well as with a bare LF.
        QTest::newRow("coupure douce") << u"lon=\r\ngue=\nur"_s << u"longueur"_s;
        // An escape cut short or without two hex digits stays as typed, so no text is lost.
        QTest::newRow("= en fin") << u"a=4"_s << u"a=4"_s;
        QTest::newRow("non hexa") << u"a=ZZb"_s << u"a=ZZb"_s;
        QTest::newRow("minuscules") << u"=c3=a9"_s << u"é"_s;
    }
    void quotedPrintable()
    {
        QFETCH(QString, entree);
        QFETCH(QString, sortie);
        QCOMPARE(CorpsMail::decoderQuotedPrintable(entree), sortie);
    }

    // The attachment path: (label, mount point, file) → stored path, and the name shown.
    void pieceJointe_data()
    {
        QTest::addColumn<QString>("etiquette");
        QTest::addColumn<QString>("montage");
        QTest::addColumn<QString>("chemin");
        QTest::addColumn<QString>("stocke");
        QTest::addColumn<QString>("nom");
        // The mount point is cut off, the label takes its place and slashes become colons.
        QTest::newRow("racine étiquetée") << u"Système"_s << u"/"_s << u"/home/bureau/tarif.pdf"_s
                                          << u"Système:home:bureau:tarif.pdf"_s << u"tarif.pdf"_s;
        // Without a label the root gives an empty first part, hence the leading colon.
        QTest::newRow("racine sans étiquette") << u""_s << u"/"_s << u"/home/bureau/tarif.pdf"_s
                                               << u":home:bureau:tarif.pdf"_s << u"tarif.pdf"_s;
        QTest::newRow("volume monté") << u"Partage"_s << u"/media/bureau/Partage"_s
                                      << u"/media/bureau/Partage/Clients/cgv.pdf"_s
                                      << u"Partage:Clients:cgv.pdf"_s << u"cgv.pdf"_s;
        // Away from the root, a missing label is replaced by the last folder of the mount point:
        // /mnt/usb gives "usb".
        QTest::newRow("monté sans étiquette") << u""_s << u"/mnt/usb"_s << u"/mnt/usb/a.txt"_s
                                              << u"usb:a.txt"_s << u"a.txt"_s;
    }
    void pieceJointe()
    {
        QFETCH(QString, etiquette);
        QFETCH(QString, montage);
        QFETCH(QString, chemin);
        QFETCH(QString, stocke);
        QFETCH(QString, nom);
        QCOMPARE(CorpsMail::cheminPieceJointe(etiquette, montage, chemin), stocke);
        QCOMPARE(CorpsMail::nomFichier(stocke), nom);
    }

    void nomsEtChoix()
    {
        // With nothing but separators there is no name to extract, so the text comes back whole.
        QCOMPARE(CorpsMail::nomFichier(u":/:"_s), u":/:"_s);
        // A current value missing from the list goes in front; one already listed keeps its place,
        // and an empty one adds nothing.
        QCOMPARE(CorpsMail::choixAvecCourant({u"A"_s, u"B"_s}, u"C"_s), (QStringList{u"C"_s, u"A"_s, u"B"_s}));
        QCOMPARE(CorpsMail::choixAvecCourant({u"A"_s, u"B"_s}, u"B"_s), (QStringList{u"A"_s, u"B"_s}));
        QCOMPARE(CorpsMail::choixAvecCourant({u"A"_s}, u""_s), QStringList{u"A"_s});
    }

    // Which editor a body opens in: complex markup keeps the plain zone.
    void choixEditeur_data()
    {
        QTest::addColumn<QString>("corps");
        QTest::addColumn<bool>("brut");
        QTest::newRow("simple") << u"<p>a<br><b>b</b></p>"_s << false;
        // Upper case and no closing tag: detection must depend on neither.
        QTest::newRow("tableau") << u"<p>a</p><TD>x"_s << true;
        QTest::newRow("image") << u"<img src=x>"_s << true;
        QTest::newRow("préfixe") << u"<o:p>"_s << true;
        QTest::newRow("commentaire") << u"a<!-- b -->"_s << true;
        QTest::newRow("style") << u"<style>p{}</style>"_s << true;
    }
    void choixEditeur()
    {
        QFETCH(QString, corps);
        QFETCH(bool, brut);
        QCOMPARE(TexteRiche::brut(corps), brut);
    }

    void jetons()
    {
        // The angle-bracket tokens are plain text, not markup, so they must be escaped on the way
        // to HTML and restored on the way back.
        const QString stocke = u"<t>Total</t>\r<tab>x"_s;
        QString html = TexteRiche::versHTML(stocke);
        QVERIFY(html.contains(u"&lt;t&gt;"_s));
        QCOMPARE(TexteRiche::depuisHTML(html.replace(u"<br>"_s, u"\n"_s)), stocke);
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included at the end of
// that same file.
TAVOREL_ESSAI_MAIN(tst_ParametresMail)
#include "tst_ParametresMail.moc"
