#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

// Catches the addresses of a scheme (files by default) the code asks the desktop to open, for as
// long as it lives.
class Ouvertures : public QObject
{
    Q_OBJECT

public:
    explicit Ouvertures(const QString &schema = QStringLiteral("file")) : m_schema(schema)
    {
        QDesktopServices::setUrlHandler(m_schema, this, "ouvrir");
    }
    ~Ouvertures() override { QDesktopServices::unsetUrlHandler(m_schema); }

    QList<QUrl> urls;

public Q_SLOTS:
    void ouvrir(const QUrl &url) { urls.append(url); }

private:
    QString m_schema;
};
