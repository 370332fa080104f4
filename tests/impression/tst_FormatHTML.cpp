/*
 * Pins down the stored text format by comparing exact strings, with no server or window. A value
 * goes through htmlVersAttribue into a QTextDocument and back through attribueVersHtml; lu does
 * both, ecrit starts from typed text, and formatDe looks at the document in between. The pair is
 * stable on the writer's own form, while other input is normalised: unmarked faces, black text and
 * external images do not survive reading. A document without formatting is written as plain text,
 * so the result is not always HTML.
 */
#include "EnvironnementEssai.h"

#include "impression/FormatHTML.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

using namespace Qt::StringLiterals;

namespace {

QString lu(const QString &valeur, bool polices = false)
{
    QTextDocument d;
    FormatHTML::htmlVersAttribue(valeur, d);
    return FormatHTML::attribueVersHtml(d, polices);
}

// Looks at the first run of the first paragraph; the value must have some content there, or there
// is no fragment to read.
QTextCharFormat formatDe(const QString &html)
{
    QTextDocument d;
    FormatHTML::htmlVersAttribue(html, d);
    return d.begin().begin().fragment().charFormat();
}

// A one-run document typed in the editor's default font.
QString ecrit(const QString &texte, const QTextCharFormat &format, bool polices = false)
{
    QTextDocument d;
    d.setDefaultFont(FormatHTML::policeParDefaut());
    QTextCursor c(&d);
    c.insertText(texte, format);
    return FormatHTML::attribueVersHtml(d, polices);
}

} // namespace

// The stored rich-text dialect: what the writer emits, what the reader makes of it, and the two
// plain-text helpers the printing and the lines use.
class tst_FormatHTML : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Detection goes by known tag names, not by angle brackets: bold is not b, h7 is not a
    // heading, and a comparison sign before a space and a digit is text. Case, a slash before the
    // closing bracket and spaces inside a closing tag make no difference.
    void detection_data()
    {
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<bool>("html");
        QTest::newRow("texte") << u"Prix < 5 et > 2"_s << false;
        QTest::newRow("inférieur à un chiffre") << u"a < 3"_s << false;
        QTest::newRow("br") << u"a<br>b"_s << true;
        QTest::newRow("P majuscule") << u"<P>x</P>"_s << true;
        QTest::newRow("fermante espacée") << u"x< / b >"_s << true;
        QTest::newRow("br auto-fermant") << u"a<br/>"_s << true;
        QTest::newRow("balise inconnue") << u"<bold>x</bold>"_s << false;
        QTest::newRow("h7") << u"<h7>x"_s << false;
        QTest::newRow("table") << u"<table><tr><td>x"_s << true;
    }
    void detection()
    {
        QFETCH(QString, valeur);
        QFETCH(bool, html);
        QCOMPARE(FormatHTML::estHTML(valeur), html);
    }

    // What the writer emits for one document, read from the writer's own form: the pair holds.
    void allerRetour_data()
    {
        // A row must already be in the writer's form, with two decimals in sizes, double-quoted
        // attributes and lower-case tags, otherwise the comparison fails on a harmless difference.
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("polices");
        QTest::newRow("gras") << u"<p><b>a</b></p>"_s << false;
        QTest::newRow("paragraphe centré vide")
            << u"<p>a</p><p style=\"text-align:center\"><br></p><p>b</p>"_s << false;
        QTest::newRow("droite et justifié")
            << u"<p style=\"text-align:right\">a</p><p style=\"text-align:justify\">b</p>"_s
            << false;
        // Fixes the nesting from the outside in: link, span, s, u, i, b. Within the style, the
        // size comes before the colour.
        QTest::newRow("tout à la fois")
            << u"<p><a href=\"https://exemple.fr/?a=1&amp;b=2\"><span style=\"font-size:18.00px;color:#ff0000\"><s><u><i><b>x</b></i></u></s></span></a></p>"_s
            << false;
        QTest::newRow("lien seul") << u"<p>voir <a href=\"https://a.fr\">ici</a></p>"_s << false;
        QTest::newRow("taille décimale")
            << u"<p><span style=\"font-size:15.02px\">a</span></p>"_s << false;
        QTest::newRow("entités") << u"<p><b>&amp; &lt;x&gt; &quot;l'a&quot;</b></p>"_s << false;
        QTest::newRow("listes") << u"<ul><li>a</li><li>b</li></ul><ol><li>c</li></ol>"_s << false;
        QTest::newRow("liste puis paragraphe")
            << u"<ol><li><i>a</i></li></ol><p>b</p><ul><li>c</li></ul>"_s << false;
        // The br inside the bold run stays a line break within one paragraph and must not split it
        // in two.
        QTest::newRow("saut de ligne") << u"<p><b>a<br>b</b></p><p><br></p><p>c</p>"_s << false;
        QTest::newRow("blancs gardés") << u"<p><u>a   b</u>  c</p>"_s << false;
    }
    void allerRetour()
    {
        QFETCH(QString, html);
        QFETCH(bool, polices);
        QCOMPARE(lu(html, polices), html);
    }

    // A marked face comes back as that face, and is written again only when fonts may be chosen.
    void policeMarquee()
    {
        const QString html =
            u"<p><span style=\"font-family:'DejaVuSerif',tlpolice;font-size:12.00px\">a</span>b</p>"_s;
        const QTextCharFormat f = formatDe(html);
        // The stored name has no spaces; the reader has to find the real family, DejaVu Serif,
        // from DejaVuSerif.
        QCOMPARE(f.fontFamilies().toStringList().value(0), u"DejaVu Serif"_s);
        // A px figure in this dialect is taken as points without conversion: 12.00px reads as 12
        // pt and is written back as 12.00px.
        QCOMPARE(f.fontPointSize(), 12.0);
        QVERIFY(!f.hasProperty(QTextFormat::BackgroundBrush));
        QCOMPARE(lu(html, true), html);
        QCOMPARE(lu(html, false), u"<p><span style=\"font-size:12.00px\">a</span>b</p>"_s);
    }

    // A face pasted from elsewhere (not through the marker) becomes the default family; its size,
    // bold and italic stay.
    void policeEtrangere()
    {
        // The family is the same as in the previous test but lacks tlpolice, which is what
        // separates a chosen face from a pasted one.
        const QTextCharFormat f = formatDe(
            u"<p><span style=\"font-family:'DejaVu Serif';font-size:20px\"><b><i>a</i></b></span></p>"_s);
        QCOMPARE(f.fontFamilies().toStringList().value(0), FormatHTML::policeParDefaut().family());
        QCOMPARE(f.fontPointSize(), 20.0);
        QVERIFY(f.fontWeight() > QFont::Medium);
        QVERIFY(f.fontItalic());
    }

    // Of 256 distinct marked faces, the first of the text finds the list full: its declaration is
    // left to Qt, whose family is then brought back to the default one.
    void centCinquanteSixPolices()
    {
        QString html = u"<p>"_s;
        for (int i = 0; i < 256; ++i)
            html += u"<span style=\"font-family:'Face%1',tlpolice\">x</span>"_s.arg(i);
        html += u"</p>"_s;
        QTextDocument d;
        FormatHTML::htmlVersAttribue(html, d);
        QCOMPARE(d.toPlainText(), QString(256, u'x'));
        for (auto it = d.begin().begin(); !it.atEnd(); ++it)
            QVERIFY(!it.fragment().charFormat().hasProperty(QTextFormat::BackgroundBrush));
        // Fonts are allowed here, yet the output is bare text: no run kept a family that differs
        // from the default, the overflowing one included.
        QCOMPARE(lu(html, true), u"x"_s.repeated(256));
    }

    void ecriture_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QTextCharFormat>("format");
        QTest::addColumn<QString>("attendu");
        const QTextCharFormat simple;
        QTest::newRow("vide") << QString() << simple << QString();
        // Blank content is stored as an empty string, whereas blanks around real text are kept as
        // typed.
        QTest::newRow("blancs seuls") << u"  \n \n"_s << simple << QString();
        QTest::newRow("texte simple, non rogné") << u" a\nb \n"_s << simple << u" a\nb \n"_s;
        QTextCharFormat noir;
        noir.setForeground(Qt::black);
        // Explicit black counts as formatting when writing and turns the value into HTML, although
        // reading drops it again, so this string does not survive a round trip.
        QTest::newRow("noir explicite")
            << u"a"_s << noir << u"<p><span style=\"color:#000000\">a</span></p>"_s;
        QTextCharFormat presque;
        presque.setFontPointSize(15.004);
        // 15.004 rounds to 15.00 and passes for the default size; 15.02 remains different at two
        // decimals and is written.
        QTest::newRow("15,004 pt") << u"a"_s << presque << u"a"_s;
        QTextCharFormat taille;
        taille.setFontPointSize(15.02);
        QTest::newRow("15,02 pt") << u"a"_s << taille
                                  << u"<p><span style=\"font-size:15.02px\">a</span></p>"_s;
        QTextCharFormat gras;
        gras.setFontWeight(QFont::Bold);
        QTest::newRow("apostrophe")
            << u"l'a \"b\""_s << gras << u"<p><b>l'a &quot;b&quot;</b></p>"_s;
        // Two line feeds make three paragraphs, and the last empty one is dropped: what remains is
        // a, then one empty paragraph.
        QTest::newRow("lignes finales") << u"a\n\n"_s << gras << u"<p><b>a</b></p><p><br></p>"_s;
    }
    void ecriture()
    {
        QFETCH(QString, texte);
        QFETCH(QTextCharFormat, format);
        QFETCH(QString, attendu);
        QCOMPARE(ecrit(texte, format), attendu);
    }

    // The family declaration comes first, only with fonts chosen, only off the default family.
    void declarationPolice()
    {
        QTextCharFormat f;
        f.setFontFamilies(QStringList{u"DejaVu Sans Mono"_s});
        f.setFontPointSize(18);
        f.setForeground(QColor(255, 0, 0));
        QCOMPARE(
            ecrit(u"a"_s, f, true),
            u"<p><span style=\"font-family:'DejaVuSansMono',tlpolice;font-size:18.00px;color:#ff0000\">a</span></p>"_s);
        QCOMPARE(ecrit(u"a"_s, f, false),
                 u"<p><span style=\"font-size:18.00px;color:#ff0000\">a</span></p>"_s);
    }

    // The separator of sizes is a point under any locale.
    void tailleSousLocaleFrancaise()
    {
        const QLocale avant;
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        QTextCharFormat f;
        f.setFontPointSize(9.5);
        const QString html = ecrit(u"a"_s, f);
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave the French locale to the later tests.
        QLocale::setDefault(avant);
        QCOMPARE(html, u"<p><span style=\"font-size:9.50px\">a</span></p>"_s);
    }

    void lecture()
    {
        QTextDocument d;
        FormatHTML::htmlVersAttribue(
            u"<p>un</p><p>  deux  <span style=\"color:#000000\">noir</span></p>"_s, d);
        QCOMPARE(FormatHTML::texteDocument(d), u"un\n  deux  noir"_s);
        for (QTextBlock b = d.begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                QVERIFY2(!it.fragment().charFormat().hasProperty(QTextFormat::ForegroundBrush),
                         "le noir suit la couleur du texte");
        // The same document is filled again; three paragraphs, not five, show that reading
        // replaces the old content.
        FormatHTML::htmlVersAttribue(u"<ul><li>a</li><li>b</li></ul><ol><li>c</li></ol>"_s, d);
        QCOMPARE(d.blockCount(), 3);
        QVERIFY(d.begin().textList());
        QCOMPARE(d.begin().textList()->format().style(), QTextListFormat::ListDisc);
        QCOMPARE(d.lastBlock().textList()->format().style(), QTextListFormat::ListDecimal);
    }

    // Nothing named by a value is read, whatever its scheme; data: images are drawn.
    void ressources()
    {
        QTemporaryDir dossier;
        QImage rouge(4, 3, QImage::Format_RGB32);
        rouge.fill(Qt::red);
        // The file really exists and measures 4 by 3, so a 1 by 1 result below means it was
        // refused, not that it was missing.
        const QString fichier = dossier.filePath(u"logo.png"_s);
        QVERIFY(rouge.save(fichier));
        QByteArray png;
        QBuffer tampon(&png);
        tampon.open(QIODevice::WriteOnly);
        rouge.save(&tampon, "PNG");
        const QString donnees = u"data:image/png;base64,"_s + QString::fromLatin1(png.toBase64());

        QTextDocument d;
        FormatHTML::htmlVersAttribue(u"<p><img src=\""_s + QUrl::fromLocalFile(fichier).toString() +
                                         u"\"><img src=https://exemple.fr/a.png>"_s +
                                         u"<img src='"_s + donnees + u"'></p>"_s,
                                     d);
        QStringList noms;
        for (auto it = d.begin().begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                noms.append(it.fragment().charFormat().toImageFormat().name());
        QCOMPARE(noms.size(), 3);
        // Both the file and the https source are swapped for the same tiny inline GIF, so drawing
        // the document asks for neither.
        QVERIFY(noms.at(0).startsWith(u"data:image/gif"_s));
        QCOMPARE(noms.at(1), noms.at(0));
        QCOMPARE(noms.at(2), donnees);
        QCOMPARE(d.resource(QTextDocument::ImageResource, QUrl(noms.at(0))).value<QImage>().size(),
                 QSize(1, 1));
        QCOMPARE(d.resource(QTextDocument::ImageResource, QUrl(donnees)).value<QImage>().size(),
                 QSize(4, 3));
        // The rule also holds when a URL is asked for directly, without going through the HTML.
        QCOMPARE(
            FormatHTML::ressourceAutorisee(QUrl::fromLocalFile(fichier)).value<QImage>().size(),
            QSize(1, 1));
    }

    void texteBrut_data()
    {
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("texte") << u"a\r\nb\rc\nd"_s << u"a\nb\nc\nd"_s;
        // Paragraphs are separated by a line feed but br becomes U+2028, so the two can still be
        // told apart in the plain text.
        QTest::newRow("html") << u"<p>a</p><p><b>b</b><br>c</p>"_s << u"a\nb\u2028c"_s;
        QTest::newRow("entités") << u"<p>a &amp; b</p>"_s << u"a & b"_s;
        QTest::newRow("liste") << u"<ul><li>a</li><li>b</li></ul>"_s << u"a\nb"_s;
        QTest::newRow("blancs") << u"<p>a   b</p>"_s << u"a   b"_s;
    }
    void texteBrut()
    {
        QFETCH(QString, valeur);
        QFETCH(QString, attendu);
        QCOMPARE(FormatHTML::texteBrut(valeur), attendu);
    }

    // A stored plain value reads as paragraphs, in the default font, with no colour.
    void lectureTexteSimple()
    {
        QTextDocument d;
        // The CR LF pair counts as one break, hence two paragraphs; written back, it is a single
        // line feed.
        FormatHTML::htmlVersAttribue(u"a\r\nb"_s, d);
        QCOMPARE(d.blockCount(), 2);
        QCOMPARE(d.defaultFont(), FormatHTML::policeParDefaut());
        QCOMPARE(FormatHTML::attribueVersHtml(d, true), u"a\nb"_s);
    }

    void aplatirListes_data()
    {
        const QString n = QString(QChar(0x00A0));
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("sans liste") << u"<p>a</p>"_s << u"<p>a</p>"_s;
        // A br follows an item, except where the list ends the value: two items give one br.
        QTest::newRow("numérotée au bout") << u"<ol><li>A</li><li>B</li></ol>"_s
                                           << u"<span>1."_s + n + u"A<br>2."_s + n + u"B</span>"_s;
        QTest::newRow("puces, texte après") << u"<UL class=\"x\"><LI>a</LI></UL><p>z</p>"_s
                                            << u"<span>\u2022"_s + n + u"a<br><p>z</p></span>"_s;
        // Inner items are indented by two no-break spaces, and the outer count resumes at 2 after
        // the inner list. Of the two br in a row, one closes the inner item and the other the
        // outer.
        QTest::newRow("imbriquées") << u"<ol><li>a<ul><li>b</li></ul></li><li>c</li></ol>"_s
                                    << u"<span>1."_s + n + u"a"_s + n + n + u"\u2022"_s + n +
                                           u"b<br><br>2."_s + n + u"c</span>"_s;
        // A stray li loses its tag and gets no marker; the value is still wrapped in a span
        // because it held list tags.
        QTest::newRow("li hors liste") << u"<ul></ul><li>x</li>"_s << u"<span>x</span>"_s;
    }
    void aplatirListes()
    {
        QFETCH(QString, valeur);
        QFETCH(QString, attendu);
        QCOMPARE(FormatHTML::aplatirListes(valeur), attendu);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_FormatHTML)
#include "tst_FormatHTML.moc"
