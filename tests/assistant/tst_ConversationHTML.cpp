/*
 * Compares the HTML built by ConversationHTML with exact expected text. The shared exchange has
 * markup characters in its question, author and file name, so escaping shows in whatever block is
 * built from it. One test fixes a whole block, one feeds raw answers through htmlEchange and
 * compares all that follows the opening of the answer div, and one looks for fragments that must
 * or must not appear in blocks and pages. Attribute order, quoting and blanks count in these
 * comparisons, so a change of markup needs the same change here.
 */
#include "EnvironnementEssai.h"
#include "assistant/ConversationHTML.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The title and the answers are the caller's choice; the rest is fixed because expected strings
// quote it. With std::nullopt as title, the block shows the question in the title's place.
ia::Echange echange(std::optional<QString> titre, QStringList reponses)
{
    ia::Echange e;
    e.id = QUuid(u"0A1B2C3D-0000-4000-8000-00000000ABCD"_s);
    e.question = u"a < b & c\nsuite"_s;
    e.titre = titre;
    e.auteur = u"<b>Marie</b> & co"_s;
    e.date = QDateTime(QDate(2024, 3, 5), QTime(14, 7)); // local time
    e.fichiers = {u"x<y>.csv"_s};
    e.reponses = reponses;
    return e;
}

} // namespace

// Qt Test runs each "_data" slot first to fill a table, then calls the slot of the same name once
// per row.
class tst_ConversationHTML : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Texts of the user and the server are escaped, the author included; answers are inserted
    // as they come.
    void blocEcran()
    {
        const QString b = ConversationHTML::htmlEchange(echange(u"Titre & co"_s, {u"<p>R</p>"_s}),
                                                        std::nullopt, true, true, true);
        // With a title, the question gets its own span between « and », and its line break becomes
        // <br>. The answer's <p> goes through unescaped.
        QCOMPARE(b,
                 u"<details open><summary><span class=\"actions\"><a href=\"tlia://rejouer/0A1B2C3D-0000-4000-8000-00000000ABCD\" "
                 "title=\"Rejouer la demande pour la mettre à jour (documents relus)\">↻ Rejouer</a>"
                 "<a href=\"tlia://supprimer/0A1B2C3D-0000-4000-8000-00000000ABCD\" title=\"Supprimer la demande et sa réponse\">✕ Supprimer</a></span>"
                 "<span class=\"titre\">Titre &amp; co</span><span class=\"meta\">&lt;b&gt;Marie&lt;/b&gt; &amp; co · 05/03/2024 14:07 · 📎 x&lt;y&gt;.csv</span>"
                 "<span class=\"demande\">« a &lt; b &amp; c<br>suite »</span></summary><div class=\"rep\"><p>R</p></div></details>"_s);
    }

    // An answer (the server's, or another user's in a shared session) reaches the page with
    // only its harmless markup: no script, no event attribute, no address but http, https and
    // mailto; what it opens is closed inside its own block.
    void reponsesHostiles_data()
    {
        // The raw answer, and in the next column the exact text expected between the answer div
        // and its closing tag.
        QTest::addColumn<QString>("reponse");
        QTest::addColumn<QString>("montree");
        // The split "</scr"+"ipt>" does not end the element, but "</script >" does, in spite of
        // its case and blank. The script's text goes with its tags; the "b" after it stays.
        QTest::newRow("script")
            << u"<p>a</p><SCRIPT type=\"text/javascript\">x=\"</scr\"+\"ipt>\"</script >b"_s
            << u"<p>a</p>b"_s;
        // A slash may separate attributes and blanks may surround "=", so "p/onclick" and
        // "onmouseover  =" must still be recognised. Kept values come out in double quotes:
        // class=note becomes class="note".
        QTest::newRow("attributs on")
            << u"<img src=\"data:image/png;base64,AAAA\" onerror=\"alert(1)\">"
               "<p/onclick=alert(1)>x</p><div onmouseover  =  'a()' class=note>t</div>"_s
            << u"<img src=\"data:image/png;base64,AAAA\"><p>x</p><div class=\"note\">t</div>"_s;
        QTest::newRow("liens javascript")
            << u"<a href=\"javascript:alert(1)\">1</a><a href=\" "
               u"&#106;ava&#x73;cript&colon;alert(1)\">2</a>"
               "<a href=\"java&#9;script:alert(1)\">3</a><a href=JaVaScRiPt:alert(1)>4</a>"
               "<a href=\"data:text/html,x\">5</a><a href=\"tlia://supprimer/0A1B2C3D-0000-4000-8000-00000000ABCD\">6</a>"_s
            << u"<a>1</a><a>2</a><a>3</a><a>4</a><a>5</a><a>6</a>"_s;
        // The blank before "mailto:" is trimmed and target is dropped. References already in the
        // text, such as "&amp;", stay as they are instead of becoming "&amp;amp;".
        QTest::newRow("liens gardés")
            << u"<a href=\"https://exemple.fr/?a=1&amp;b=2\" target=\"_blank\" title=\"Site "
               u"&eacute;\">x</a>"
               "<a href=\" mailto:compta@exemple.fr\">y</a>"_s
            << u"<a href=\"https://exemple.fr/?a=1&amp;b=2\" title=\"Site &eacute;\">x</a>"
               "<a href=\"mailto:compta@exemple.fr\">y</a>"_s;
        // Names come out in lower case, which an HTML parser maps back to viewBox and
        // linearGradient inside a drawing. A paint may point into the drawing, as url(#g) does,
        // but not to an outside address. The link, animate, foreignObject and iframe tags go,
        // while the text "t" and "html" inside them stays.
        QTest::newRow("dessin")
            << u"<svg onload=\"alert(1)\" viewBox=\"0 0 10 10\"><script>alert(1)</script>"
               "<linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"red\"/></linearGradient>"
               "<rect width=\"5\" height=\"5\" fill=\"url(#g)\"/><circle r=\"2\" "
               "fill=\"url(https://x/y)\"/>"
               "<a href=\"javascript:alert(1)\"><text>t</text></a><animate attributeName=\"href\" "
               "to=\"javascript:alert(1)\"/>"
               "<foreignObject><iframe src=\"https://x\"></iframe><p>html</p></foreignObject></svg>"_s
            << u"<svg viewbox=\"0 0 10 10\"><lineargradient id=\"g\"><stop offset=\"0\" "
               u"stop-color=\"red\"/>"
               "</lineargradient><rect width=\"5\" height=\"5\" fill=\"url(#g)\"/><circle "
               "r=\"2\"/><text>t</text>"
               "html</svg>"_s;
        // In CSS "\\75 rl(" is "url(": a paint or clip escaped, or split by a NUL that the page
        // drops, is refused like an outside address.
        QTest::newRow("peinture échappée")
            << u"<svg><rect fill=\"\\75 rl(https://host/x.svg#p)\"/><circle "
               u"stroke=\"\\75 rl(https://host/x.svg#p)\"/><g clip-path=\"\\55 "
               u"RL(https://host/x.svg#c)\"/>"
               u"<path fill=\"&#92;75 rl(https://host/x.svg#p)\"/><line "
               u"stroke=\"u\0rl(https://host/x.svg#p)\" "
               u"x1=\"1\"/><polygon fill=\"#0a0\" stroke=\"url(#g)\"/></svg>"_s
            << u"<svg><rect/><circle/><g/><path/><line x1=\"1\"/><polygon fill=\"#0a0\" "
               u"stroke=\"url(#g)\"/></svg>"_s;
        // The page reads a drawing's title and description as HTML, where "<circle/>" stays open.
        QTest::newRow("titre du dessin")
            << u"<svg><title><circle/>T<b>i</b><rect/></title><desc>d<text>x</text>"
               u"</desc><circle r=\"1\"/></svg><p>après</p>"_s
            << u"<svg><title>Ti</title><desc>dx</desc><circle r=\"1\"/></svg><p>après</p>"_s;
        // The first occurrence wins, as in an HTML parser, and names are compared without case:
        // "a" is kept, "b" and "d" are dropped.
        QTest::newRow("attributs répétés")
            << u"<p title=\"a\" class=\"c\" TITLE=\"b\" title=d>x</p>"_s
            << u"<p title=\"a\" class=\"c\">x</p>"_s;
        // The style element goes with its content, but a style attribute is filtered one
        // declaration at a time. Of four, color alone is kept; "u&#114;l(x)" is decoded to
        // "url(x)" before it is judged.
        QTest::newRow("styles") << u"<style>body{display:none}</style><p style=\"color: red; "
                                   u"background: url(https://x/y); "
                                   "position: fixed; background-color:u&#114;l(x)\">p</p>"_s
                                << u"<p style=\"color: red\">p</p>"_s;
        // An end tag that closes nothing opened by the answer is dropped; otherwise
        // "</div></details>" would leave the block and the false summary would look like another
        // exchange. The details element the answer does open is closed for it.
        QTest::newRow("sortie du bloc")
            << u"</div></details><details open><summary>Faux</summary>"_s
            << u"<details open=\"\"><summary>Faux</summary></details>"_s;
        // The object's fallback text "secours" goes with the object, whereas a button loses its
        // tags and leaves its label as plain text.
        QTest::newRow("cadres et formulaires")
            << u"<iframe src=\"https://x\"></iframe><object data=\"x\">secours</object><embed "
               u"src=\"x\">"
               "<form action=\"https://x\"><input name=\"a\"><button>Envoyer</button></form>"
               "<meta http-equiv=\"refresh\" content=\"0;url=https://x\"><base href=\"https://x/\">"
               "<link rel=\"stylesheet\" href=\"https://x\">"_s
            << u"Envoyer"_s;
        // Outside a drawing, HTML reads "<![CDATA[" as a comment that ends at the first ">", here
        // the one of the img tag. What remains, "]]>", is ordinary text and is escaped.
        QTest::newRow("commentaires")
            << u"a<!-- <script>alert(1)</script> -->b<![CDATA[<img src=x onerror=alert(1)>]]>c"_s
            << u"ab]]&gt;c"_s;
        // Both elements go with their content, unlike the title of a drawing, whose text is kept.
        QTest::newRow("textes bruts")
            << u"<title>T</title><textarea><img src=x onerror=alert(1)></textarea>ok"_s << u"ok"_s;
        // The quote never closes, so the tag has no end and everything from its "<" is dropped.
        QTest::newRow("balise inachevée") << u"ok<img src=x onerror=\"alert(1)"_s << u"ok"_s;
        // A ">" between quotes does not end the tag. The value moves from single to double quotes,
        // so its own double quote must become &quot; or it would end the attribute early.
        QTest::newRow("guillemets")
            << u"<p title='a\"><script>alert(1)</script>'>x</p>"_s
            << u"<p title=\"a&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\">x</p>"_s;
        // Without its src the image makes no request when the conversation is shown. The data:
        // image of an earlier row keeps its own.
        QTest::newRow("image distante")
            << u"<img src=\"https://suivi.exemple/pixel.gif\" alt=\"logo\">"_s
            << u"<img alt=\"logo\">"_s;
        // A lone "<" or "&" is escaped, but a complete reference such as "&eacute;" is not escaped
        // a second time.
        QTest::newRow("texte") << u"a < b && c > d &eacute; &#233;"_s
                               << u"a &lt; b &amp;&amp; c &gt; d &eacute; &#233;"_s;
        // "</b>" first closes the <i> still open inside it, so the later "</i>" matches nothing
        // and is dropped. A <div> ends the open <p>, as it does in an HTML parser.
        QTest::newRow("fermetures") << u"<b>gras <i>italique</b> fin</i><p>un<div>deux</div>"_s
                                    << u"<b>gras <i>italique</i></b> fin<p>un</p><div>deux</div>"_s;
        // Nesting stops at 200 levels: of 300 spans the last 100 lose their tags, the text stays,
        // and exactly 200 end tags follow.
        QTest::newRow("imbrication profonde")
            << u"<span>"_s.repeated(300) + u"x"_s
            << u"<span>"_s.repeated(200) + u"x"_s + u"</span>"_s.repeated(200);
        // Ordinary markup must survive. The differences are tags HTML lets a writer omit: the
        // tbody and the two "</li>".
        QTest::newRow("contenu légitime")
            << u"<p class=\"note\">✅ Confirmé : a &amp; b</p><table><tr><th>Mois</th><td "
               u"class=\"n\" "
               "colspan=\"2\">12 400 €</td></tr></table><ul><li><b>un</b><li><em>deux</em></ul><br>"_s
            << u"<p class=\"note\">✅ Confirmé : a &amp; b</p><table><tbody><tr><th>Mois</th><td "
               u"class=\"n\" "
               "colspan=\"2\">12 400 €</td></tr></tbody></table><ul><li><b>un</b></li><li><em>deux</em></li></ul><br>"_s;
    }
    void reponsesHostiles()
    {
        QFETCH(QString, reponse);
        QFETCH(QString, montree);
        const QString bloc = ConversationHTML::htmlEchange(echange(std::nullopt, {reponse}),
                                                           std::nullopt, true, true, true);
        const QString debut = u"<div class=\"rep\">"_s;
        const qsizetype i = bloc.indexOf(debut);
        // Without this check an index of -1 would make the next line cut at 16 (-1 plus the 17
        // characters of the opening tag) and report a misleading difference.
        QVERIFY(i >= 0);
        // Comparing to the very end of the block, closing tags included, shows that the answer
        // neither closed its container nor added anything after it.
        QCOMPARE(bloc.mid(i + debut.size()), montree + u"</div></details>"_s);
    }

    // The HTML is built while the table is filled; the test itself just searches it.
    void variantes_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QStringList>("presents");
        QTest::addColumn<QStringList>("absents");
        const auto rep = QStringList{u"<p>R</p>"_s};
        // The question stands in for the title, so it must not be repeated in a "demande" span.
        QTest::newRow("sans titre")
            << ConversationHTML::htmlEchange(echange(std::nullopt, rep), std::nullopt, true, true, true)
            << QStringList{u"<span class=\"titre\">a &lt; b &amp; c<br>suite</span>"_s}
            << QStringList{u"class=\"demande\""_s};
        // The flags are those of the row above, yet neither link appears while there is no answer.
        QTest::newRow("sans réponse")
            << ConversationHTML::htmlEchange(echange(std::nullopt, {}), std::nullopt, true, true, true)
            << QStringList{} << QStringList{u"tlia://"_s};
        QTest::newRow("lecture seule")
            << ConversationHTML::html({echange(std::nullopt, rep)}, true, std::nullopt)
            << QStringList{u"↻ Rejouer"_s} << QStringList{u"✕ Supprimer"_s};
        // The waiting text is escaped and sits in the last block, just before the end of the body.
        // While it shows, both exchanges lose their links, even the one already answered.
        QTest::newRow("en attente")
            << ConversationHTML::html({echange(std::nullopt, rep), echange(std::nullopt, rep)}, false,
                                      u"Étape <1>"_s)
            << QStringList{u"<div class=\"attente\">Étape &lt;1&gt;</div></details></body>"_s}
            << QStringList{u"tlia://"_s};
        // On paper the block is not a details element, and the colours are the light ones with no
        // rule for a dark scheme.
        QTest::newRow("impression")
            << ConversationHTML::page(
                   ConversationHTML::htmlEchange(echange(std::nullopt, rep), std::nullopt, false, false, true), true)
            << QStringList{u"<div class=\"tete\">"_s, u"color-scheme: light;"_s, u"background: white;"_s,
                           u"--fond-tete: #f3f5f8; }\n\nbody"_s}
            << QStringList{u"tlia://"_s, u"prefers-color-scheme"_s, u"<details"_s};
        // With no exchange the invitation is the whole body and the waiting text is ignored. The
        // closing quote in the absent fragment aims at a class attribute, since the bare word
        // could also match a style rule.
        QTest::newRow("vide")
            << ConversationHTML::html({}, false, u"attente"_s)
            << QStringList{u"<body><div class=\"vide\">Posez une question sur les données de la société (chiffre d'affaires, clients, factures impayées, stock…) ou déposez un fichier à importer.</div></body></html>"_s,
                           u"color-scheme: light dark;"_s}
            << QStringList{u"attente\""_s};
    }
    void variantes()
    {
        QFETCH(QString, html);
        QFETCH(QStringList, presents);
        QFETCH(QStringList, absents);
        // Each fragment is its own failure message; the first one that fails ends the row.
        for (const QString &p : presents)
            QVERIFY2(html.contains(p), qPrintable(p));
        for (const QString &a : absents)
            QVERIFY2(!html.contains(a), qPrintable(a));
    }
};

TAVOREL_ESSAI_MAIN(tst_ConversationHTML)
#include "tst_ConversationHTML.moc"
