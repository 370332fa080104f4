#include "PageIA.h"

#include "SchemasIA.h"

#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

using namespace Qt::StringLiterals;

namespace {

const QByteArray schemaPage = "tlpage";
const QByteArray schemaLien = "tlia";

// Every request of the profile but the page being shown is blocked before it leaves.
class Verrou : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    QUrl permise;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QUrl url = info.requestUrl();
        if (url == permise || url.scheme() == u"data"_s)
            return;
        info.block(true);
    }
};

} // namespace

// Serves the current page's text, and only it.
class SchemaPageIA : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    QUrl url;
    QByteArray octets;
    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        if (job->requestUrl() != url) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto *tampon = new QBuffer(job);
        tampon->setData(octets);
        job->reply("text/html;charset=utf-8", tampon);
    }
};

namespace {

// The page a link aimed at another window asks for: it says where the link goes, then is
// thrown away without loading anything.
class PageJetable : public QWebEnginePage
{
public:
    PageJetable(QWebEngineProfile *profil, QObject *parent, QPointer<PageIA> vue)
        : QWebEnginePage(profil, parent), m_vue(std::move(vue))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        if (m_vue)
            m_vue->lienActive(url);
        deleteLater();
        return false;
    }

private:
    QPointer<PageIA> m_vue;
};

class PageVerrouillee : public QWebEnginePage
{
public:
    PageVerrouillee(QWebEngineProfile *profil, PageIA *vue, std::function<QUrl()> propre)
        : QWebEnginePage(profil, vue), m_vue(vue), m_propre(std::move(propre))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool principal) override
    {
        // Only the view's own loads go through: a refresh, a form or a frame of an answer
        // never takes the page anywhere.
        if (type != NavigationTypeLinkClicked)
            return principal && url == m_propre();
        if (principal && m_vue)
            m_vue->lienActive(url);
        return false;
    }

    QWebEnginePage *createWindow(WebWindowType) override
    {
        return new PageJetable(profile(), this, m_vue);
    }

private:
    QPointer<PageIA> m_vue;
    std::function<QUrl()> m_propre;
};

} // namespace

void PageIA::declarerSchemas()
{
    QWebEngineUrlScheme page(schemaPage);
    page.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    page.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::NoAccessAllowed);
    QWebEngineUrlScheme::registerScheme(page);
    // The page's own links and mail addresses are navigations the page's filter decides on;
    // nothing ever serves them.
    for (const QByteArray &nom : {schemaLien, QByteArray("mailto")}) {
        QWebEngineUrlScheme lien(nom);
        lien.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        lien.setFlags({});
        QWebEngineUrlScheme::registerScheme(lien);
    }
}

void declarerSchemasIA()
{
    PageIA::declarerSchemas();
}

namespace {

// The engine reads its colour scheme once, when the first web object is made.
QWidget *suivreApparence(QWidget *parent)
{
    static const bool fait = [] {
        if (QApplication::palette().color(QPalette::Window).lightness() < 128) {
            QByteArray drapeaux = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
            drapeaux += " --blink-settings=preferredColorScheme=0";
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", drapeaux.trimmed());
        }
        return true;
    }();
    (void)fait;
    return parent;
}

} // namespace

PageIA::PageIA(QWidget *parent) : QWebEngineView(suivreApparence(parent))
{
    m_profil = new QWebEngineProfile(this); // off the record: nothing on disk
    m_schema = new SchemaPageIA(m_profil);
    m_profil->installUrlSchemeHandler(schemaPage, m_schema);
    auto *refus = new SchemaPageIA(m_profil);
    m_profil->installUrlSchemeHandler(schemaLien, refus);
    m_profil->installUrlSchemeHandler("mailto", refus);
    auto *verrou = new Verrou(m_profil);
    m_profil->setUrlRequestInterceptor(verrou);
    connect(m_profil, &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest *d) { d->cancel(); });
    auto *page = new PageVerrouillee(m_profil, this, [this] { return m_schema->url; });
    QWebEngineSettings *s = page->settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::WebGLEnabled, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    page->setBackgroundColor(Qt::transparent);
    setPage(page);
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        this->page()->runJavaScript(u"window.scrollTo(0, document.body.scrollHeight)"_s,
                                    QWebEngineScript::ApplicationWorld);
        Q_EMIT pageChargee(ok);
    });
    ouvrirUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    m_verrou = verrou;
}

PageIA::~PageIA()
{
    // The page goes before the profile it runs in.
    delete page();
}

void PageIA::afficher(const QString &html)
{
    if (html == m_dernier && m_numero > 0)
        return;
    m_dernier = html;
    const int numero = ++m_numero;
    // Loaded on the next turn of the event loop: a new view's first load starts its page, work
    // that need not add to the change that asked for it; a later text of the same turn replaces
    // this one.
    QTimer::singleShot(0, this, [this, numero] {
        if (numero != m_numero)
            return;
        const QUrl url(QString::fromLatin1(schemaPage) + u"://page/"_s + QString::number(numero));
        m_schema->url = url;
        m_schema->octets = m_dernier.toUtf8();
        static_cast<Verrou *>(m_verrou)->permise = url;
        load(url);
    });
}

void PageIA::lienActive(const QUrl &url)
{
    QPointer<PageIA> moi(this);
    if (url.scheme() == QLatin1String(schemaLien)) {
        const QUuid id(url.path().section(u'/', -1));
        if (id.isNull())
            return;
        const QString verbe = url.host();
        QTimer::singleShot(0, this, [moi, verbe, id] {
            if (moi && moi->action)
                moi->action(verbe, id);
        });
    } else if (url.scheme() == u"http"_s || url.scheme() == u"https"_s || url.scheme() == u"mailto"_s) {
        QTimer::singleShot(0, this, [moi, url] {
            if (moi && moi->ouvrirUrl)
                moi->ouvrirUrl(url);
        });
    }
}

void PageIA::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.addAction(u"Copier"_s, this, [this] { triggerPageAction(QWebEnginePage::Copy); })
        ->setEnabled(hasSelection());
    menu.addAction(u"Tout sélectionner"_s, this, [this] { triggerPageAction(QWebEnginePage::SelectAll); });
    menu.exec(event->globalPos());
}
