#pragma once

#include <QNetworkCookieJar>

// A network manager's jar that keeps nothing: no cookie a server sets is stored or sent back on
// our behalf. The session cookie is the one the client keeps itself and writes in each request.
class JarreRefusee : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
    bool insertCookie(const QNetworkCookie &) override { return false; }
    bool updateCookie(const QNetworkCookie &) override { return false; }
};
