#include "Attente.h"
#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "MainWeb.h"
#include "assistant/ConversationHTML.h"
#include "assistant/PageIA.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineScript>

using namespace Qt::StringLiterals;

namespace {

const QString idEchange = u"0A1B2C3D-0000-4000-8000-00000000ABCD"_s;

} // namespace

class tst_PageIA : public QObject
{
    Q_OBJECT

    BancSession banc;

    static bool charger(PageIA &page, const QString &html)
    {
        QSignalSpy fin(&page, &PageIA::pageChargee);
        page.afficher(html);
        return fin.wait(20000);
    }

    static QVariant script(PageIA &page, const QString &code)
    {
        std::optional<QVariant> r;
        page.page()->runJavaScript(code, QWebEngineScript::ApplicationWorld,
                                   [&r](const QVariant &v) { r = v; });
        if (!QTest::qWaitFor([&r] { return r.has_value(); }, 10000))
            return {};
        return *r;
    }

    // Clicks the element of that id from the application's script world (the page's own
    // scripts are off): the click goes through the page's navigation like the user's.
    static bool cliquer(PageIA &page, const QString &id)
    {
        const QString code = u"(function(){var e=document.getElementById('%1');"
                             "if(!e)return false;e.click();return true;})()"_s.arg(id);
        return script(page, code).toBool();
    }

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

    // Only web addresses reach the address handler; other links do nothing, and the page
    // stays where it is.
    void liens_data()
    {
        QTest::addColumn<QString>("lien");
        QTest::addColumn<QString>("adresse");
        QTest::newRow("web") << u"https://exemple.fr/page"_s << u"https://exemple.fr/page"_s;
        QTest::newRow("fichier") << u"file:///etc/passwd"_s << QString();
        QTest::newRow("tlia sans id") << u"tlia://supprimer/pas-un-id"_s << QString();
    }
    void liens()
    {
        QFETCH(QString, lien);
        QFETCH(QString, adresse);
        auto page = pageOuverte();
        QStringList actions;
        QList<QUrl> ouvertes;
        page->action = [&](const QString &v, const QUuid &) { actions.append(v); };
        page->ouvrirUrl = [&](const QUrl &u) { ouvertes.append(u); };
        const QUrl temoin(u"https://temoin.fr/"_s);
        QVERIFY(charger(*page, ConversationHTML::page(
                                   u"<p><a id=\"l\" href=\""_s + lien +
                                       u"\">lien</a></p><p><a id=\"temoin\" href=\""_s +
                                       temoin.toString() + u"\">témoin</a></p>"_s,
                                   false)));
        const QUrl avant = page->url();
        QVERIFY(cliquer(*page, u"l"_s));
        // A second click on a link that always reaches the handler marks the end of the first.
        QVERIFY(cliquer(*page, u"temoin"_s));
        QVERIFY(QTest::qWaitFor([&] { return ouvertes.contains(temoin); }, 10000));
        ouvertes.removeAll(temoin);
        QCOMPARE(ouvertes, adresse.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(adresse)});
        QVERIFY(actions.isEmpty());
        QCOMPARE(page->url(), avant);
    }

    // An answer that tries to fetch, refresh, frame or post reaches nothing and stays put.
    void reponseHostile()
    {
        auto page = pageOuverte();
        QList<QUrl> ouvertes;
        page->ouvrirUrl = [&](const QUrl &u) { ouvertes.append(u); };
        const QString base = u"https://"_s + banc.serveur.adresse();
        const QString hostile =
            u"<meta http-equiv=\"refresh\" content=\"0; url=%1/refresh\">"
            "<script>location.href='%1/script'</script>"
            "<img src=\"%1/image?societe=3\"><link rel=\"stylesheet\" href=\"%1/style\">"
            "<div style=\"background:url(%1/fond)\">x</div><iframe src=\"%1/cadre\"></iframe>"
            "<form id=\"f\" action=\"%1/formulaire\" method=\"post\"><input name=\"a\" value=\"b\">"
            "<button id=\"envoi\" style=\"font-size:40px\">Envoyer</button></form>"_s.arg(base);
        ia::Echange e;
        e.id = QUuid(idEchange);
        e.question = u"q"_s;
        e.auteur = u"<img src=\"%1/auteur\">"_s.arg(base);
        e.reponses = {hostile};
        QVERIFY(charger(*page, ConversationHTML::html({e}, false, std::nullopt)));
        const QUrl avant = page->url();
        QVERIFY(cliquer(*page, u"envoi"_s));
        // The page answers a script of ours only once it has handled the click.
        QCOMPARE(script(*page, u"document.title.length + 1"_s).toInt(), 1);
        QVERIFY(banc.serveur.journal().isEmpty());
        QCOMPARE(page->url(), avant);
        QVERIFY(ouvertes.isEmpty());
        QCOMPARE(script(*page, u"document.images.length"_s).toInt(), 1);
    }

    // A page far beyond what an inline load accepts, and a 1 MB inline image, still show.
    void grandePage()
    {
        auto page = pageOuverte();
        QString tableau = u"<table>"_s;
        for (int i = 0; i < 30000; ++i)
            tableau += u"<tr><td>Ligne %1</td><td class=\"n\">%2,00</td></tr>"_s.arg(i).arg(i * 3);
        tableau += u"</table>"_s;
        const QString image = u"<img id=\"im\" src=\"data:image/png;base64,"_s +
                              QString::fromLatin1(QByteArray(1024 * 1024, 'A').toBase64()) + u"\">"_s;
        const QString html = ConversationHTML::page(tableau + image, false);
        QVERIFY(html.toUtf8().size() > 2 * 1024 * 1024);
        QVERIFY(charger(*page, html));
        QCOMPARE(script(*page, u"document.querySelectorAll('tr').length"_s).toInt(), 30000);
        // The same text again loads nothing.
        const int n = page->chargements();
        page->afficher(html);
        QCOMPARE(page->chargements(), n);
    }
};

TAVOREL_ESSAI_MAIN_WEB(tst_PageIA)

#include "tst_PageIA.moc"
