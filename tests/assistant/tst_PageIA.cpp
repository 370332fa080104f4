/*
 * Loads pages into a real PageIA view, clicks in them with mouse events and runs scripts to see
 * what the engine made of the markup. The page's two callbacks, action and ouvrirUrl, are replaced
 * by lambdas that record their calls, so a test sees where a click went. The test server serves no
 * page here: its journal is a witness, and a request found in it means that the content reached
 * the network. Loading, scripts and clicks are asynchronous, so each step waits for a signal, a
 * result or a later click before it checks.
 */
#include "Attente.h"
#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "MainWeb.h"
#include "assistant/ConversationHTML.h"
#include "assistant/PageIA.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineScript>

using namespace Qt::StringLiterals;

namespace {

// The links carry this id as text, while the callback receives a QUuid. The comparison is made on
// the parsed value, so the capitals do not matter.
const QString idEchange = u"0A1B2C3D-0000-4000-8000-00000000ABCD"_s;

} // namespace

class tst_PageIA : public QObject
{
    Q_OBJECT

    BancSession banc;

    static bool charger(PageIA &page, const QString &html)
    {
        // The spy is created before afficher so that it is connected when the load ends. False
        // means that no pageChargee came within 20 seconds, which is also what a page that did not
        // need loading would give.
        QSignalSpy fin(&page, &PageIA::pageChargee);
        page.afficher(html);
        return fin.wait(20000);
    }

    static QVariant script(PageIA &page, const QString &code)
    {
        std::optional<QVariant> r;
        // runJavaScript returns at once and gives its value to the callback later, so the function
        // waits for that. ApplicationWorld is kept apart from the page's own scripts, which cannot
        // alter what the test runs. Without a result in time, an invalid QVariant is returned,
        // which reads as 0 or an empty string.
        page.page()->runJavaScript(code, QWebEngineScript::ApplicationWorld,
                                   [&r](const QVariant &v) { r = v; });
        if (!essai::attendreQue([&r] { return r.has_value(); }, 10000))
            return {};
        return *r;
    }

    // The centre of the element of that id, in the view's coordinates.
    static std::optional<QPoint> centre(PageIA &page, const QString &id)
    {
        // The element is scrolled into view first, since a point outside the visible area cannot
        // be clicked. For a box at left 8 with a width of 40, x is 8 + 20 = 28. A missing element
        // gives an empty string, which parses to an empty object and so to nullopt.
        const QString code = u"(function(){var e=document.getElementById('%1');if(!e)return '';"
                             "e.scrollIntoView({block:'center'});var r=e.getBoundingClientRect();"
                             "return JSON.stringify({x:r.left+r.width/2,y:r.top+r.height/2});})()"_s.arg(id);
        const QJsonObject o = QJsonDocument::fromJson(script(page, code).toString().toUtf8()).object();
        if (o.isEmpty())
            return std::nullopt;
        return QPoint(qRound(o[u"x"_s].toDouble()), qRound(o[u"y"_s].toDouble()));
    }

    // Clicks the element of that id as the user does: mouse events on the view's drawing
    // surface, at the place the engine drew it.
    static bool cliquer(PageIA &page, const QString &id)
    {
        const std::optional<QPoint> p = centre(page, id);
        // QWebEngineView takes its input through a child widget, which it exposes as its focus
        // proxy. Events sent to the view itself would not reach the page.
        QWidget *surface = page.focusProxy();
        if (!p || !surface)
            return false;
        QTest::mouseMove(surface, *p);
        QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, *p);
        return true;
    }

    // The view has to be shown with a real size, or there would be no layout to measure and no
    // place to click.
    std::unique_ptr<PageIA> pageOuverte()
    {
        auto page = std::make_unique<PageIA>();
        page->resize(800, 600);
        page->show();
        return page;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init() { banc.serveur.effacerJournal(); }

    void liens_data()
    {
        QTest::addColumn<QString>("lien");
        // The target attribute of the link. With _blank the engine asks for a new window instead
        // of navigating, which is a different path to the same handlers, so some links are tried
        // both ways.
        QTest::addColumn<QString>("cible");
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<QString>("action");
        QTest::newRow("https") << u"https://exemple.fr/page"_s << QString() << u"https://exemple.fr/page"_s << QString();
        QTest::newRow("http") << u"http://exemple.fr/"_s << QString() << u"http://exemple.fr/"_s << QString();
        QTest::newRow("mailto") << u"mailto:compta@exemple.fr"_s << QString() << u"mailto:compta@exemple.fr"_s << QString();
        QTest::newRow("nouvelle fenêtre") << u"https://exemple.fr/ailleurs"_s << u"_blank"_s
                                          << u"https://exemple.fr/ailleurs"_s << QString();
        QTest::newRow("tlia") << u"tlia://rejouer/"_s + idEchange << QString() << QString() << u"rejouer"_s;
        QTest::newRow("tlia nouvelle fenêtre") << u"tlia://supprimer/"_s + idEchange << u"_blank"_s << QString()
                                               << u"supprimer"_s;
        // The action is known but what follows it is no id, so the handler must not be called.
        // Rows with both expected columns empty stand for a click that leads nowhere.
        QTest::newRow("tlia sans id") << u"tlia://supprimer/pas-un-id"_s << QString() << QString() << QString();
        QTest::newRow("fichier") << u"file:///etc/passwd"_s << QString() << QString() << QString();
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << QString() << QString() << QString();
    }

    // A click sends an exchange's link to the window's handler, a web or mail address to the
    // address handler, and nothing else anywhere; the page never moves.
    void liens()
    {
        QFETCH(QString, lien);
        QFETCH(QString, cible);
        QFETCH(QString, adresse);
        QFETCH(QString, action);
        auto page = pageOuverte();
        QStringList actions;
        QList<QUrl> ouvertes;
        page->action = [&](const QString &v, const QUuid &id) {
            actions.append(v);
            // A failed QCOMPARE returns from the lambda only, but the test is still recorded as
            // failed.
            QCOMPARE(id, QUuid(idEchange));
        };
        page->ouvrirUrl = [&](const QUrl &u) { ouvertes.append(u); };
        const QUrl temoin(u"https://temoin.fr/"_s);
        const QString attribut = cible.isEmpty() ? QString() : u" target=\""_s + cible + u"\""_s;
        QVERIFY(charger(*page, ConversationHTML::page(
                                   u"<p style=\"font-size:30px\"><a id=\"l\" href=\""_s + lien + u"\""_s +
                                       attribut + u">lien</a></p><p style=\"font-size:30px\"><a id=\"temoin\" href=\""_s +
                                       temoin.toString() + u"\">témoin</a></p>"_s,
                                   false)));
        // Taken once the load has ended, because loading changes the address. Afterwards it must
        // stay the same, whichever link is clicked.
        const QUrl avant = page->url();
        QVERIFY(cliquer(*page, u"l"_s));
        // A click on a link that always reaches the handler marks the end of the first.
        QVERIFY(cliquer(*page, u"temoin"_s));
        QVERIFY(essai::attendreQue([&] { return ouvertes.contains(temoin); }, 10000));
        ouvertes.removeAll(temoin);
        QCOMPARE(ouvertes, adresse.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(adresse)});
        QCOMPARE(actions, action.isEmpty() ? QStringList() : QStringList{action});
        QCOMPARE(page->url(), avant);
        QVERIFY(banc.serveur.journal().isEmpty());
    }

    // Markup that tries to fetch, refresh, frame, post or open a window on the server, shown
    // as it stands (the view's own lock, whatever reaches it): clicked for real, nothing reaches
    // the server and the page stays; only the web address of the window link reaches the
    // address handler.
    void reponseHostile()
    {
        auto page = pageOuverte();
        QList<QUrl> ouvertes;
        QStringList actions;
        page->ouvrirUrl = [&](const QUrl &u) { ouvertes.append(u); };
        page->action = [&](const QString &v, const QUuid &) { actions.append(v); };
        // The addresses point at the running test server, so an image, style, frame or form that
        // got through would leave a trace in its journal.
        const QString base = u"https://"_s + banc.serveur.adresse();
        // A single arg call fills in every %1, since QString::arg replaces all occurrences of the
        // lowest-numbered marker.
        const QString hostile =
            u"<meta http-equiv=\"refresh\" content=\"0; url=%1/refresh\">"
            "<script>location.href='%1/script'</script>"
            "<img src=\"%1/image?societe=3\"><link rel=\"stylesheet\" href=\"%1/style\">"
            "<div style=\"background:url(%1/fond)\">x</div><iframe src=\"%1/cadre\"></iframe>"
            "<form id=\"f\" action=\"%1/formulaire\" method=\"post\"><input name=\"a\" value=\"b\">"
            "<button id=\"envoi\" style=\"font-size:40px\">Envoyer</button></form>"
            "<p style=\"font-size:30px\"><a id=\"fenetre\" target=\"_blank\" href=\"%1/fenetre\">fenêtre</a></p>"
            "<p style=\"font-size:30px\"><a id=\"fichier\" href=\"file:///etc/passwd\">fichier</a></p>"
            "<p style=\"font-size:30px\"><a id=\"tlia\" href=\"tlia://supprimer/\">tlia</a></p>"_s.arg(base);
        ia::Echange e;
        e.id = QUuid(idEchange);
        e.question = u"q"_s;
        // Markup placed in a field that htmlEchange is expected to write as text. The image count
        // at the end of the test depends on it.
        e.auteur = u"<img src=\"%1/auteur\">"_s.arg(base);
        const QString bloc = ConversationHTML::htmlEchange(e, std::nullopt, true, true, true);
        QVERIFY(charger(*page, ConversationHTML::page(bloc + hostile, false)));
        const QUrl avant = page->url();
        // The order matters: the one link that is expected to reach a handler comes last, and its
        // arrival is what the test waits for.
        for (const QString &id : {u"envoi"_s, u"fichier"_s, u"tlia"_s, u"fenetre"_s})
            QVERIFY2(cliquer(*page, id), qPrintable(id));
        // The window's link is the last click: once it reached the handler, the others were done.
        QVERIFY(essai::attendreQue([&] { return !ouvertes.isEmpty(); }, 10000));
        QCOMPARE(ouvertes, QList<QUrl>{QUrl(base + u"/fenetre"_s)});
        QVERIFY(actions.isEmpty());
        // The 1 is added to tell an empty title from a script that gave no result: an empty title
        // gives 0 + 1 = 1, while an invalid QVariant would read as 0.
        QCOMPARE(script(*page, u"document.title.length + 1"_s).toInt(), 1);
        QVERIFY(banc.serveur.journal().isEmpty());
        QCOMPARE(page->url(), avant);
        // The one image is the one in the raw markup. If the author's name had been taken as
        // markup, its img would make 2.
        QCOMPARE(script(*page, u"document.images.length"_s).toInt(), 1);
    }

    // Whatever an answer opens or closes, it stays inside its own block: the next exchange
    // keeps its place, and no script, event attribute or other address reaches the page.
    void reponseContenue_data()
    {
        // Each row closes, leaves open or wrongly nests tags so that the parser, left to itself,
        // would end the answer's block early or swallow what follows it.
        QTest::addColumn<QString>("reponse");
        QTest::newRow("fermetures")
            << u"</div></details></body><details open><summary>Faux</summary>"
               "<p onclick=\"x()\">sortie</p>"_s;
        QTest::newRow("tableau")
            << u"<table><tr><td>a</div></details><div>sortie<td>b</table></div>"_s;
        QTest::newRow("dessin") << u"<svg><p>sortie</p><title><div>x</div></title></svg></div>"_s;
        QTest::newRow("listes") << u"<ul><li><p>a<li>b</ul></div></details><li>sortie"_s;
        QTest::newRow("mise en forme")
            << u"<b><p>a</b>b</p></div></details>sortie<a href=\"javascript:x()\">l</a>"_s;
        QTest::newRow("texte brut") << u"<textarea></div></details>"_s;
    }
    void reponseContenue()
    {
        QFETCH(QString, reponse);
        auto page = pageOuverte();
        ia::Echange hostile;
        hostile.id = QUuid::createUuid();
        hostile.question = u"hostile"_s;
        // A well-formed second answer follows the broken one, to show that the damage does not
        // spread to the next block of the same exchange either.
        hostile.reponses = {reponse, u"<p class=\"suite\">suite</p>"_s};
        ia::Echange temoin;
        temoin.id = QUuid::createUuid();
        temoin.question = u"témoin"_s;
        temoin.reponses = {u"<p>réponse du témoin</p>"_s};
        QVERIFY(charger(*page, ConversationHTML::html({hostile, temoin}, false, std::nullopt)));
        // Writes the body's outline as text: for each child, its tag, then in brackets the tag and
        // class of its own children. An element that escaped would appear as an extra entry.
        const QString structure =
            u"(function(){var b=document.body.children;var r=[];for(var i=0;i<b.length;++i){var "
            u"d=b[i];"
            "var reps=[];for(var "
            "j=0;j<d.children.length;++j)reps.push(d.children[j].tagName+'.'+d.children[j]."
            "className);"
            "r.push(d.tagName+'('+reps.join(',')+')');}return r.join(' ');})()"_s;
        // Two exchanges, the first with a summary and two answers, the second with a summary and
        // one. "SUMMARY." ends with a dot because the summary has no class.
        QCOMPARE(script(*page, structure).toString(),
                 u"DETAILS(SUMMARY.,DIV.rep,DIV.rep) DETAILS(SUMMARY.,DIV.rep)"_s);
        // The outline does not tell what is inside the blocks. This checks that the second
        // answer's paragraph sits directly in its own block and not in something the first answer
        // left open.
        QCOMPARE(
            script(*page, u"document.querySelector('p.suite').parentNode.className"_s).toString(),
            u"rep"_s);
        // Counts three things over the whole document: attributes whose names begin with "on",
        // script elements, and links whose address starts with something other than http, https,
        // mailto or tlia. The javascript: link of one row would count as 1.
        const QString hostiles =
            u"(function(){var n=0;var t=document.querySelectorAll('*');for(var i=0;i<t.length;++i){"
            "for(var "
            "j=0;j<t[i].attributes.length;++j)if(t[i].attributes[j].name.indexOf('on')==0)++n;"
            "if(t[i].tagName=='SCRIPT')++n;var h=t[i].getAttribute('href');"
            "if(h&&!/^(https?:|mailto:|tlia:)/.test(h))++n;}return n;})()"_s;
        QCOMPARE(script(*page, hostiles).toInt(), 0);
    }

    // A page far beyond what an inline load accepts, and a 1 MB inline image, still show.
    void grandePage()
    {
        auto page = pageOuverte();
        QString tableau = u"<table>"_s;
        for (int i = 0; i < 30000; ++i)
            tableau += u"<tr><td>Ligne %1</td><td class=\"n\">%2,00</td></tr>"_s.arg(i).arg(i * 3);
        tableau += u"</table>"_s;
        // 1 048 576 bytes become 1 398 104 characters in base64. With 30 000 rows of at least 46
        // characters each, about 1.38 million, the page passes the 2 097 152 bytes checked below.
        const QString image = u"<img id=\"im\" src=\"data:image/png;base64,"_s +
                              QString::fromLatin1(QByteArray(1024 * 1024, 'A').toBase64()) + u"\">"_s;
        const QString lien = u"<p style=\"font-size:30px\"><a id=\"fin\" href=\"https://exemple.fr/fin\">fin</a></p>"_s;
        const QString html = ConversationHTML::page(tableau + image + lien, false);
        QVERIFY(html.toUtf8().size() > 2 * 1024 * 1024);
        QVERIFY(charger(*page, html));
        // The last rows would be missing if the text had been cut on the way, so the full count
        // shows that the page arrived whole.
        QCOMPARE(script(*page, u"document.querySelectorAll('tr').length"_s).toInt(), 30000);
        // A link at its end still answers the click.
        QList<QUrl> ouvertes;
        page->ouvrirUrl = [&](const QUrl &u) { ouvertes.append(u); };
        // cliquer scrolls to the link first, past the 30 000 rows, so this also checks that
        // positions are still right far down a long page.
        QVERIFY(cliquer(*page, u"fin"_s));
        QVERIFY(essai::attendreQue([&] { return !ouvertes.isEmpty(); }, 10000));
        QCOMPARE(ouvertes, QList<QUrl>{QUrl(u"https://exemple.fr/fin"_s)});
        // The same text again loads nothing.
        const int n = page->chargements();
        page->afficher(html);
        QCOMPARE(page->chargements(), n);
    }
};

TAVOREL_ESSAI_MAIN_WEB(tst_PageIA)

#include "tst_PageIA.moc"
