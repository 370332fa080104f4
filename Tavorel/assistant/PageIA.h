#pragma once

#include <QUrl>
#include <QUuid>
#include <QWebEngineView>

#include <functional>

class QWebEngineProfile;
class SchemaPageIA;

// The conversation page's web view, locked: the page's own scripts, plugins, WebGL, window
// opening, downloads and every request but the page itself are refused, and nothing is kept on
// disk. A click on a "tlia" link with an exchange id goes to `action`; on an http, https or
// mailto link to `ouvrirUrl`; both queued, and the page never navigates away.
class PageIA : public QWebEngineView
{
    Q_OBJECT

public:
    // The page's own schemes, registered before the application object exists.
    static void declarerSchemas();

    explicit PageIA(QWidget *parent = nullptr);
    ~PageIA() override;

    // Loads the text when it differs from the one shown.
    void afficher(const QString &html);
    QString dernier() const { return m_dernier; }
    int chargements() const { return m_numero; }

    std::function<void(const QString &verbe, const QUuid &id)> action;
    std::function<void(const QUrl &)> ouvrirUrl;

    // What a click on that address does (the rule of the page and of any window it asks for).
    void lienActive(const QUrl &url);

Q_SIGNALS:
    void pageChargee(bool ok);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QWebEngineProfile *m_profil = nullptr;
    SchemaPageIA *m_schema = nullptr;
    QObject *m_verrou = nullptr;
    QString m_dernier;
    int m_numero = 0;
};
