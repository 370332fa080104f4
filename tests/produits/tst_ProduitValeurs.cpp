/*
 * Checks the static conversion functions of the product window, which need neither a window nor a
 * server. Each test pairs a data table with a slot that calls one function on the row's input and
 * compares the result. Together the tables fix the formats exchanged with the server: decimal
 * commas, day-first dates, carriage returns between lines, and a few pseudo-tags in descriptions.
 * They also fix what unreadable input becomes, which differs by function: zero, an empty text or
 * no value.
 */
#include "EnvironnementEssai.h"
#include "produits/ProduitWindow.h"

#include <QJsonObject>
#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

LigneBrute ligne(const QJsonObject &o)
{
    // Dereferenced unchecked: a row is expected to be readable from any object the tables give,
    // the empty one included.
    return *LigneBrute::depuisJSON(o);
}

} // namespace

// The product state's pure readings and writings of values: edit texts, numbers sent, prices,
// accounts, quantities and the description's stored text and HTML.
class TestProduitValeurs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valeursEdition_data()
    {
        QTest::addColumn<QJsonObject>("produit");
        QTest::addColumn<QString>("colonne");
        QTest::addColumn<QString>("attendu");
        // The order is cut toward zero, not rounded: 3.7 gives 3 and -2.5 gives -2. When absent it
        // shows 0, whereas a zero price or a missing weight shows an empty field.
        QTest::newRow("ordre décimal") << QJsonObject{{u"Ordre"_s, 3.7}} << u"Ordre"_s << u"3"_s;
        QTest::newRow("ordre négatif") << QJsonObject{{u"Ordre"_s, -2.5}} << u"Ordre"_s << u"-2"_s;
        QTest::newRow("ordre absent") << QJsonObject{} << u"Ordre"_s << u"0"_s;
        QTest::newRow("prix nul") << QJsonObject{{u"Prix Vente HT"_s, 0}} << u"Prix Vente HT"_s << QString();
        QTest::newRow("poids absent") << QJsonObject{} << u"Poids"_s << QString();
        QTest::newRow("online vrai") << QJsonObject{{u"Online"_s, true}} << u"Online"_s << u"1"_s;
        // This column is strict: only a JSON true gives "1", neither the number 1 nor the text
        // "1". The VAT flag below is lenient and also takes 1 and words such as OUI, Vrai or TRUE.
        QTest::newRow("online 1") << QJsonObject{{u"Online"_s, 1}} << u"Online"_s << u"0"_s;
        QTest::newRow("online texte") << QJsonObject{{u"Online"_s, u"1"_s}} << u"Online"_s << u"0"_s;
        // Wraps the value in the nested Données object, whose entries are read back as columns
        // with the prefix DB-.
        const auto tva = [](const QJsonValue &v) {
            return QJsonObject{{u"Données"_s, QJsonObject{{u"TVAFrance"_s, v}}}};
        };
        QTest::newRow("TVA France vrai") << tva(true) << u"DB-TVAFrance"_s << u"1"_s;
        QTest::newRow("TVA France oui") << tva(u"OUI"_s) << u"DB-TVAFrance"_s << u"1"_s;
        QTest::newRow("TVA France Vrai") << tva(u"Vrai"_s) << u"DB-TVAFrance"_s << u"1"_s;
        QTest::newRow("TVA France TRUE") << tva(u"TRUE"_s) << u"DB-TVAFrance"_s << u"1"_s;
        QTest::newRow("TVA France 1") << tva(1) << u"DB-TVAFrance"_s << u"1"_s;
        QTest::newRow("TVA France non") << tva(u"non"_s) << u"DB-TVAFrance"_s << u"0"_s;
        QTest::newRow("TVA France 0") << tva(0) << u"DB-TVAFrance"_s << u"0"_s;
        QTest::newRow("sans données") << QJsonObject{} << u"DB-TVAFrance"_s << u"0"_s;
        // The calendar day is kept as written: at 23:30 UTC, a shift to a zone one hour ahead
        // would show 6 March. A zero date or one without its day, as in the next rows, gives an
        // empty field.
        QTest::newRow("date") << QJsonObject{{u"Date Création"_s, u"2024-03-05T23:30:00Z"_s}}
                              << u"Date Création"_s << u"05/03/2024"_s;
        QTest::newRow("date nulle") << QJsonObject{{u"Nouveauté"_s, u"0000-00-00"_s}} << u"Nouveauté"_s
                                    << QString();
        QTest::newRow("date courte") << QJsonObject{{u"Nouveauté"_s, u"2024-03"_s}} << u"Nouveauté"_s
                                     << QString();
        // A boolean found in a text column is shown as a word.
        QTest::newRow("texte booléen") << QJsonObject{{u"Divers"_s, true}} << u"Divers"_s << u"Oui"_s;
    }

    void valeursEdition()
    {
        QFETCH(QJsonObject, produit);
        QFETCH(QString, colonne);
        QFETCH(QString, attendu);
        // Outside fr_FR too: the day and month never swap.
        const QLocale avant;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const auto v = ProduitWindow::valeursEdition(ligne(produit), FormatMonnaie::parDefaut());
        // Restored before the comparisons, because a failing QCOMPARE returns at once and would
        // leave the US locale in place for the rows that follow.
        QLocale::setDefault(avant);
        QCOMPARE(v.value(colonne), attendu);
        // The map has the same 49 entries whatever the product holds, even an empty one. A column
        // added to or removed from valeursEdition changes this count.
        QCOMPARE(v.size(), 49);
    }

    void nombreEnvoi_data()
    {
        QTest::addColumn<double>("n");
        QTest::addColumn<QString>("texte");
        // Numbers go out with a decimal comma, at least two decimals and more when needed: 2.5
        // gives "2,50" but 0.0125 keeps all four. There is no thousands separator and no exponent,
        // even for a million or 1e-7.
        QTest::newRow("quatre décimales") << 0.0125 << u"0,0125"_s;
        QTest::newRow("million") << 1e6 << u"1000000,00"_s;
        QTest::newRow("une décimale") << 2.5 << u"2,50"_s;
        QTest::newRow("zéro") << 0.0 << u"0,00"_s;
        QTest::newRow("négatif") << -3.0 << u"-3,00"_s;
        QTest::newRow("trois décimales") << 12.345 << u"12,345"_s;
        QTest::newRow("très petit") << 1e-7 << u"0,0000001"_s;
    }

    void nombreEnvoi()
    {
        QFETCH(double, n);
        QFETCH(QString, texte);
        QCOMPARE(ProduitWindow::nombreEnvoi(n), texte);
    }

    void prixHTDepuisTTC_data()
    {
        QTest::addColumn<double>("ttc");
        QTest::addColumn<double>("ecotaxe");
        QTest::addColumn<double>("taux");
        QTest::addColumn<double>("ht");
        QTest::newRow("20 %") << 120.0 << 0.0 << 20.0 << 100.0;
        QTest::newRow("5,5 %") << 10.0 << 0.0 << 5.5 << 9.48;
        // The ecotax comes off before the VAT: (10 - 0.5) / 1.20 = 7.9167, rounded to 7.92.
        // Dividing first would give 8.33 - 0.5 = 7.83.
        QTest::newRow("écotaxe ôtée d'abord") << 10.0 << 0.5 << 20.0 << 7.92;
        // 0.125 is exact in binary, so this is a true half cent, and it rounds away from zero on
        // both signs.
        QTest::newRow("demi-centime") << 0.125 << 0.0 << 0.0 << 0.13;
        QTest::newRow("demi-centime négatif") << -0.125 << 0.0 << 0.0 << -0.13;
        // Just under the half cent, the price must go down to 0.12; rounding in several steps
        // could push it up to 0.13.
        QTest::newRow("juste sous la moitié") << 0.12499999999999999 << 0.0 << 0.0 << 0.12;
        QTest::newRow("tout en écotaxe") << 2.0 << 2.0 << 20.0 << 0.0;
    }

    void prixHTDepuisTTC()
    {
        QFETCH(double, ttc);
        QFETCH(double, ecotaxe);
        QFETCH(double, taux);
        QFETCH(double, ht);
        QCOMPARE(ProduitWindow::prixHTDepuisTTC(ttc, ecotaxe, taux), ht);
    }

    void entierTexte_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<qint64>("n");
        QTest::newRow("chiffres") << u"7"_s << qint64(7);
        QTest::newRow("signe") << u"+7"_s << qint64(7);
        QTest::newRow("zéro devant") << u"07"_s << qint64(7);
        // The whole text must be an integer: "7.5" gives 0 rather than 7, and so does a trailing
        // space in "1 ". A result of 0 thus doesn't tell a real zero from unreadable text.
        QTest::newRow("décimal") << u"7.5"_s << qint64(0);
        QTest::newRow("mot") << u"sept"_s << qint64(0);
        QTest::newRow("vide") << QString() << qint64(0);
        QTest::newRow("blanc") << u"1 "_s << qint64(0);
    }

    void entierTexte()
    {
        QFETCH(QString, texte);
        QFETCH(qint64, n);
        QCOMPARE(ProduitWindow::entierTexte(texte), n);
    }

    void numeroCompte_data()
    {
        QTest::addColumn<QString>("compte");
        QTest::addColumn<QString>("numero");
        // The number is the first word once leading blanks are skipped; the label after it is
        // dropped, and a text of blanks gives an empty number.
        QTest::newRow("numéro et libellé") << u"707000 Ventes"_s << u"707000"_s;
        QTest::newRow("blancs devant") << u"  607000  Achats"_s << u"607000"_s;
        QTest::newRow("blancs seuls") << u"   "_s << QString();
    }

    void numeroCompte()
    {
        QFETCH(QString, compte);
        QFETCH(QString, numero);
        QCOMPARE(ProduitWindow::numeroCompte(compte), numero);
    }

    void texteVersHTML_data()
    {
        QTest::addColumn<QString>("stocke");
        QTest::addColumn<QString>("html");
        QTest::newRow("vide") << QString() << QString();
        // What a line end becomes depends on the text. In these rows it is a newline in plain text
        // and beside a real bold tag, but a br tag when only pseudo-tags are present.
        QTest::newRow("deux lignes") << u"Un\rDeux"_s << u"Un\nDeux"_s;
        // The pair CRLF counts as one line end, so no empty line appears between the two words.
        QTest::newRow("fins CRLF") << u"Un\r\nDeux\nTrois"_s << u"Un\nDeux\nTrois"_s;
        QTest::newRow("centré")
            << u"<center>Mot</center>\rSuite"_s << u"<div style=\"text-align:center\">Mot</div><br>Suite"_s;
        // The bold tag is already HTML in the stored text, so the line end stays a newline even
        // though the big tag is turned into a styled span.
        QTest::newRow("HTML avant les styles") << u"<b>Gras</b>\r<big>Grand</big>"_s
                                               << u"<b>Gras</b>\n<span style=\"font-size:19px\">Grand</span>"_s;
        // Style tags are recognised in any case, with opening and closing tags that need not match
        // in case.
        QTest::newRow("styles en majuscules") << u"<SMALL>p</Small><JUSTIFY>j</justify>"_s
                                              << u"<span style=\"font-size:12px\">p</span>"
                                                 "<div style=\"text-align:justify\">j</div>"_s;
        // These tags have no HTML equivalent here: they are escaped to stay visible as text in the
        // editor, and put in lower case on the way. htmlVersTexte turns them back into tags.
        QTest::newRow("balises gardées") << u"<T>Titre</T>\r<st>a<tab>b<cr></st>"_s
                                         << u"&lt;t&gt;Titre&lt;/t&gt;<br>&lt;st&gt;a&lt;tab&gt;b&lt;cr&gt;&lt;/st&gt;"_s;
        QTest::newRow("gauche droite") << u"<left>g</left><right>d</right>"_s
                                       << u"<div style=\"text-align:left\">g</div>"
                                          "<div style=\"text-align:right\">d</div>"_s;
    }

    void texteVersHTML()
    {
        QFETCH(QString, stocke);
        QFETCH(QString, html);
        QCOMPARE(ProduitWindow::texteVersHTML(stocke), html);
    }

    void htmlVersTexte_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("stocke");
        // The reverse of the conversion above: escaped pseudo-tags become tags again and a newline
        // becomes a carriage return.
        QTest::newRow("balises gardées") << u"&lt;t&gt;Titre&lt;/t&gt;\nSuite"_s << u"<t>Titre</t>\rSuite"_s;
        // Only the lower-case entities that texteVersHTML writes are turned back; the upper-case
        // ones stay as they are.
        QTest::newRow("casse respectée") << u"&LT;t&GT; &lt;cr&gt;"_s << u"&LT;t&GT; <cr>"_s;
        // The style tags are not written back: the editor's HTML is stored as it is.
        QTest::newRow("styles") << u"<span style=\"font-size:19px\">G</span>"_s
                                << u"<span style=\"font-size:19px\">G</span>"_s;
    }

    void htmlVersTexte()
    {
        QFETCH(QString, html);
        QFETCH(QString, stocke);
        QCOMPARE(ProduitWindow::htmlVersTexte(html), stocke);
    }

    void descriptifBrut_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("brut");
        QTest::newRow("vide") << QString() << false;
        QTest::newRow("texte") << u"Un\rDeux"_s << false;
        QTest::newRow("pseudo-balises") << u"<center>x</center><t>y</t>"_s << false;
        QTest::newRow("gras et listes") << u"<b>a</b><strong>b</strong><ul><li>c</li></ul>"_s << false;
        // True is expected as soon as the text holds one of the tags or marks listed from here on;
        // basic formatting, lists and the pseudo-tags above don't count.
        QTest::newRow("tableau") << u"<table><tr><td>1</td></tr></table>"_s << true;
        // A blank after the opening bracket, or after the slash as in the style row, doesn't hide
        // the tag.
        QTest::newRow("image") << u"Voir < img src=\"a.png\">"_s << true;
        QTest::newRow("titre majuscule") << u"<H2>Titre</H2>"_s << true;
        QTest::newRow("commentaire") << u"a <!-- b -->"_s << true;
        QTest::newRow("collage Word") << u"<o:p></o:p>"_s << true;
        QTest::newRow("exposant") << u"m<sup>2</sup>"_s << true;
        QTest::newRow("indice") << u"H<sub>2</sub>O"_s << true;
        QTest::newRow("style fermant") << u"</ style>"_s << true;
        // The name is compared whole, so a longer word that merely begins with "table" isn't taken
        // for a table.
        QTest::newRow("nom plus long") << u"<tablet>"_s << false;
    }

    void descriptifBrut()
    {
        QFETCH(QString, texte);
        QFETCH(bool, brut);
        QCOMPARE(ProduitWindow::descriptifBrut(texte), brut);
    }

    void hauteurDescriptif_data()
    {
        QTest::addColumn<int>("vue");
        QTest::addColumn<int>("haut");
        QTest::addColumn<bool>("erreur");
        QTest::addColumn<int>("hauteur");
        // The height is what is left below the top, less 16: 800 - 500 - 16 = 284. A shown error
        // takes 30 more, giving 254.
        QTest::newRow("sans erreur") << 800 << 500 << false << 284;
        QTest::newRow("avec erreur") << 800 << 500 << true << 254;
        // Only 500 - 450 - 16 = 34 would be left, so the minimum of 200 applies.
        QTest::newRow("petite fenêtre") << 500 << 450 << false << 200;
    }

    void hauteurDescriptif()
    {
        QFETCH(int, vue);
        QFETCH(int, haut);
        QFETCH(bool, erreur);
        QFETCH(int, hauteur);
        QCOMPARE(ProduitWindow::hauteurDescriptif(vue, haut, erreur), hauteur);
    }

    void quantiteEnvoi_data()
    {
        QTest::addColumn<double>("quantite");
        QTest::addColumn<QString>("texte");
        QTest::newRow("deux et demi") << 2.5 << u"2,5"_s;
        // Unlike nombreEnvoi, no decimals are added: 12 stays "12" rather than "12,00".
        QTest::newRow("douze") << 12.0 << u"12"_s;
        QTest::newRow("million") << 1e6 << u"1000000"_s;
        QTest::newRow("quatre décimales") << 0.0125 << u"0,0125"_s;
        QTest::newRow("très petit") << 1e-7 << u"0,0000001"_s;
        // Guards against a format limited to six significant digits, which would lose the end of
        // 1234567.5 or switch to an exponent.
        QTest::newRow("sept chiffres") << 1234567.5 << u"1234567,5"_s;
    }

    void quantiteEnvoi()
    {
        QFETCH(double, quantite);
        QFETCH(QString, texte);
        QCOMPARE(ProduitWindow::quantiteEnvoi(quantite), texte);
    }

    void lireQuantite_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<std::optional<double>>("quantite");
        // Both the comma and the point are taken as the decimal mark, and a blank between
        // thousands is ignored.
        QTest::newRow("virgule") << u"2,5"_s << std::optional(2.5);
        QTest::newRow("point") << u"2.5"_s << std::optional(2.5);
        QTest::newRow("blanc") << u"1 000"_s << std::optional(1000.0);
        QTest::newRow("lettres") << u"abc"_s << std::optional<double>();
        // One stray letter rejects the whole text; reading the valid start would quietly give
        // 12.5. Unreadable and empty texts give no value, which keeps them apart from a typed 0.
        QTest::newRow("O pour 0") << u"12,5O"_s << std::optional<double>();
        QTest::newRow("vide") << QString() << std::optional<double>();
    }

    void lireQuantite()
    {
        QFETCH(QString, texte);
        QFETCH(std::optional<double>, quantite);
        QCOMPARE(ProduitWindow::lireQuantite(texte), quantite);
    }
};

TAVOREL_ESSAI_MAIN(TestProduitValeurs)
#include "tst_ProduitValeurs.moc"
