/*
 * Talks to ServeurEssai through a plain QNetworkAccessManager and checks its login and session
 * cookies, its journal of requests, the faults played by a Panne and the certificate made at each
 * start. envoyer sends one request, waits for its end and copies the reply into a Recu;
 * seConnecter chains two such exchanges and returns a cookie string. Cookies are not kept between
 * requests, so a request belongs to a session only when the test passes that string along. init
 * resets the server and replaces the manager before each test, so no session or open connection
 * carries over.
 */
#include "EnvironnementEssai.h"
#include "ServeurEssai.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTest>
#include <QUrl>

#include <memory>

// The test server answered over real HTTPS, its certificate trusted for this process only.
class tst_ServeurEssai : public QObject
{
    Q_OBJECT

    struct Recu
    {
        // Stays 0 when no HTTP status was received, as after a cut connection.
        int statut = 0;
        QByteArray corps;
        QNetworkReply::NetworkError erreur = QNetworkReply::NoError;
        QByteArray location;
        QList<QNetworkCookie> cookies;

        // A body that is not a JSON object gives an empty one, so a lookup in it yields 0 or an
        // empty text and the comparison fails without a crash.
        QJsonObject json() const { return QJsonDocument::fromJson(corps).object(); }
    };

    ServeurEssai serveur;
    std::unique_ptr<QNetworkAccessManager> reseau;

    // Only the bar is encoded here. A query may be part of point, as in pannes, but its other
    // special characters must already be encoded, since strict parsing rejects a malformed
    // address.
    QUrl url(const QString &point) const
    {
        // Written as the client writes it: the bar of the path percent-encoded.
        QByteArray chemin = point.toUtf8();
        chemin.replace('|', "%7C");
        return QUrl::fromEncoded("https://127.0.0.1:" + QByteArray::number(serveur.port()) +
                                     "/app/" + chemin,
                                 QUrl::StrictMode);
    }

    // A null form sends a GET, any other a form POST.
    Recu envoyer(const QString &point, const QByteArray &formulaire = {},
                 const QByteArray &cookie = {}, int delaiMs = 0)
    {
        QNetworkRequest requete(url(point));
        // A redirect must come back as it is: the 302 row of pannes checks its status and its
        // Location.
        requete.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        // Like the client, no cookie jar: only the cookie string given here is sent.
        requete.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        requete.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        requete.setRawHeader("X-TL-App", "mac");
        requete.setRawHeader("Accept-Language", "fr-FR");
        if (!cookie.isEmpty())
            requete.setRawHeader("Cookie", cookie);
        // When this limit passes, Qt aborts the reply with OperationCanceledError, which
        // coupureEtLenteur expects.
        if (delaiMs > 0)
            requete.setTransferTimeout(delaiMs);
        QNetworkAccessManager *n = reseau.get();
        QNetworkReply *reponse = nullptr;
        if (formulaire.isNull()) {
            reponse = n->get(requete);
        } else {
            requete.setHeader(
                QNetworkRequest::ContentTypeHeader,
                QByteArrayLiteral("application/x-www-form-urlencoded; charset=utf-8"));
            reponse = n->post(requete, formulaire);
        }
        // The 20 s limit keeps a silent server from blocking the run; it lies well above the
        // delays used in the tests.
        const bool fini = essai::attendreQue([&] { return reponse->isFinished(); }, 20000);
        Recu r;
        if (!fini) {
            // The error is set by hand, so that giving up here is not mistaken for the
            // OperationCanceledError of a transfer time-out.
            reponse->abort();
            r.erreur = QNetworkReply::TimeoutError;
        } else {
            r.statut = reponse->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // A reply that failed may already be closed, and reading a closed device only gives a
            // warning.
            if (reponse->isOpen())
                r.corps = reponse->readAll();
            r.erreur = reponse->error();
            r.location = reponse->rawHeader("Location");
            r.cookies =
                reponse->header(QNetworkRequest::SetCookieHeader).value<QList<QNetworkCookie>>();
        }
        // Everything needed has been copied into r by now, so the reply can go at the next turn of
        // the event loop.
        reponse->deleteLater();
        return r;
    }

    // The login exchange of the fixtures' first user; returns the cookie string to send.
    QByteArray seConnecter()
    {
        // The first step tells which company the user belongs to, the second logs in with that
        // number. If either answer is not the expected one the result is empty, and the caller's
        // checks fail.
        const Recu societe = envoyer(QStringLiteral("tl/session/login-societe-admin"),
                                     "login=marie.durand&password=essai-marie");
        if (societe.json().value(QStringLiteral("societe")).toInt() != 3)
            return {};
        const Recu login = envoyer(QStringLiteral("tl/session/login-ok-admin"),
                                   "login=marie.durand&password=essai-marie&souvenir=&societe=3");
        if (login.corps.trimmed() != "Oui")
            return {};
        // Only names and values are joined, as in "a=1; b=2"; attributes such as the path have no
        // place in a Cookie header.
        QByteArrayList paires;
        for (const QNetworkCookie &c : login.cookies)
            paires.append(c.name() + '=' + c.value());
        return paires.join("; ");
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(serveur.demarrer()); }

    void init()
    {
        serveur.reinitialiser();
        // A new manager drops the kept-alive connections of the previous test.
        reseau = std::make_unique<QNetworkAccessManager>();
    }

    void connexionEtSession()
    {
        const QByteArray cookie = seConnecter();
        QVERIFY(cookie.startsWith("TLSESSION="));

        // The null QByteArray keeps this a GET while still passing a cookie.
        const Recu session = envoyer(QStringLiteral("tl/bloc/app|session"), QByteArray(), cookie);
        QCOMPARE(session.statut, 200);
        QCOMPARE(session.json().value(QStringLiteral("id")).toInt(), 17);
        QCOMPARE(session.json()
                     .value(QStringLiteral("societe"))
                     .toObject()
                     .value(QStringLiteral("id"))
                     .toInt(),
                 3);

        // The same request without the cookie, then after the server expired the sessions.
        QCOMPARE(envoyer(QStringLiteral("tl/bloc/app|session")).json(),
                 (QJsonObject{{QStringLiteral("ok"), false},
                              {QStringLiteral("erreur"), QStringLiteral("session")}}));
        // The cookie string stays the same; the server no longer accepts it, and the answer is the
        // one given to a request without a cookie.
        serveur.expirerSessions();
        QCOMPARE(envoyer(QStringLiteral("tl/bloc/app|session"), QByteArray(), cookie)
                     .json()
                     .value(QStringLiteral("erreur"))
                     .toString(),
                 QStringLiteral("session"));

        // A session opened through the control channel, without the login exchange.
        const QByteArray autre = serveur.ouvrirSession(QStringLiteral("paul")).toLatin1();
        QCOMPARE(envoyer(QStringLiteral("tl/bloc/app|session"), QByteArray(), autre)
                     .json()
                     .value(QStringLiteral("id"))
                     .toInt(),
                 42);
    }

    void identifiantsRefuses()
    {
        // A plus sign written %2B is a plus; a bare "+" would be a space.
        const Recu bon = envoyer(QStringLiteral("tl/session/login-ok-admin"),
                                 "login=paul&password=essai%20paul%2B1&souvenir=on");
        QCOMPARE(bon.corps.trimmed(), QByteArray("Oui"));
        // With souvenir=on the login sets two cookies.
        QCOMPARE(bon.cookies.size(), 2);
        // Here both plus signs decode to spaces, so the password no longer matches and no cookie
        // is set.
        const Recu mauvais = envoyer(QStringLiteral("tl/session/login-ok-admin"),
                                     "login=paul&password=essai+paul+1&souvenir=");
        QCOMPARE(mauvais.corps, QByteArray("Non"));
        QVERIFY(mauvais.cookies.isEmpty());
        QCOMPARE(envoyer(QStringLiteral("tl/session/login-societe-admin"), "login=paul&password=x")
                     .json(),
                 (QJsonObject{{QStringLiteral("ok"), false}}));
    }

    void journal()
    {
        const QByteArray cookie = seConnecter();
        // Removes the two login requests, so that the page request is the only one left.
        serveur.effacerJournal();
        // %26 is an ampersand inside the value of Nom and not a separator, so the body holds four
        // fields: societe, table, phase and Nom.
        envoyer(QStringLiteral("tl/bloc/app|page"),
                "societe=3&table=Produits&phase=page&Nom=Caf%C3%A9%20%26%20th%C3%A9", cookie);
        const QList<RequeteRecue> j = serveur.journal();
        QCOMPARE(j.size(), 1);
        const RequeteRecue &r = j.first();
        QCOMPARE(r.methode, QStringLiteral("POST"));
        // chemin keeps the path as it was sent, with %7C, while point is decoded and has lost the
        // /app/ prefix.
        QCOMPARE(r.chemin, QStringLiteral("/app/tl/bloc/app%7Cpage"));
        QCOMPARE(r.point, QStringLiteral("tl/bloc/app|page"));
        QCOMPARE(r.champ(QStringLiteral("Nom")), QStringLiteral("Café & thé"));
        QCOMPARE(r.champs.size(), 4);
        QCOMPARE(r.entete(QStringLiteral("Cookie")), QString::fromLatin1(cookie));
        // Sent as X-TL-App and found in lower case: the lookup of a header ignores capitals.
        QCOMPARE(r.entete(QStringLiteral("x-tl-app")), QStringLiteral("mac"));
        QCOMPARE(r.entete(QStringLiteral("Accept-Language")), QStringLiteral("fr-FR"));
        QVERIFY(r.requete.isEmpty());
    }

    void pannes_data()
    {
        QTest::addColumn<Panne>("panne");
        QTest::addColumn<int>("statut");
        QTest::addColumn<QByteArray>("contenu");

        // One Panne serves all rows and is copied into each. A field set for one row must be
        // cleared before the next, as location and erreur are below, or it would carry over.
        Panne p;
        p.point = QStringLiteral("tl/bloc/app|session");
        p.statut = 500;
        QTest::newRow("500") << p << 500 << QByteArray("<contents>Erreur provoquée</contents>");
        p.statut = 302;
        p.location = QStringLiteral("https://127.0.0.1/connexion");
        // An empty contenu is found in any body, so this row and the 401 one rest on the status
        // and the Location.
        QTest::newRow("302") << p << 302 << QByteArray();
        p.location.clear();
        p.statut = 401;
        QTest::newRow("401") << p << 401 << QByteArray();
        p.statut = 0;
        p.erreur = QStringLiteral("droits");
        // A refusal for rights still has status 200. Only a fragment of the JSON is compared, so
        // the other fields may vary.
        QTest::newRow("droits") << p << 200 << QByteArray(R"("erreur":"droits")");
        p.erreur.clear();
        p.corps = "<html>pas du JSON</html>";
        QTest::newRow("corps") << p << 200 << p.corps;
    }

    void pannes()
    {
        QFETCH(Panne, panne);
        QFETCH(int, statut);
        QFETCH(QByteArray, contenu);
        // The login comes before the fault is queued, and the fault names the session endpoint, so
        // it waits there until that endpoint is asked.
        const QByteArray cookie = seConnecter();
        serveur.panne(panne);
        // Another endpoint is not touched by it.
        QCOMPARE(envoyer(QStringLiteral("tl/bloc/app|popup?societe=3&table=Produits"), QByteArray(),
                         cookie)
                     .statut,
                 200);

        const Recu r = envoyer(QStringLiteral("tl/bloc/app|session"), QByteArray(), cookie);
        QCOMPARE(r.statut, statut);
        QVERIFY2(r.corps.contains(contenu), r.corps.constData());
        QCOMPARE(r.location, panne.location.toUtf8());
        // Played once, then the server answers normally again.
        QCOMPARE(envoyer(QStringLiteral("tl/bloc/app|session"), QByteArray(), cookie)
                     .json()
                     .value(QStringLiteral("id"))
                     .toInt(),
                 17);
    }

    void coupureEtLenteur()
    {
        Panne coupure;
        coupure.point = QStringLiteral("tl/session/login-societe-admin");
        coupure.coupure = true;
        coupure.fois = -1; // Qt sends a request again when the connection closes before any answer
        serveur.panne(coupure);
        const Recu coupe =
            envoyer(QStringLiteral("tl/session/login-societe-admin"), "login=a&password=b");
        // The connection closed before a status line, hence 0 together with the error.
        QCOMPARE(coupe.statut, 0);
        QCOMPARE(coupe.erreur, QNetworkReply::RemoteHostClosedError);
        // A fault with fois at -1 does not wear out and would cut the requests below as well.
        serveur.effacerPannes();
        serveur.effacerJournal();

        // Cut once the reply has begun: no second sending, the failure shows at once.
        Panne enCours;
        // No point is given, so the fault applies to the next request, whichever endpoint it is
        // for.
        enCours.coupureDansReponse = true;
        serveur.panne(enCours);
        QCOMPARE(
            envoyer(QStringLiteral("tl/session/login-societe-admin"), "login=a&password=b").erreur,
            QNetworkReply::RemoteHostClosedError);
        // A single journal entry shows that Qt did not send the request again once a reply had
        // begun.
        QCOMPARE(serveur.journal().size(), 1);
        serveur.effacerJournal();

        // A connection made first, so that the time-out counts only the server's wait.
        QCOMPARE(
            envoyer(QStringLiteral("tl/session/login-societe-admin"), "login=a&password=b").statut,
            200);
        Panne lente;
        // Three times the 1000 ms limit passed to envoyer, so the client gives up first.
        lente.delaiMs = 3000;
        serveur.panne(lente);
        QCOMPARE(envoyer(QStringLiteral("tl/session/login-societe-admin"), "login=a&password=b", {},
                         1000)
                     .erreur,
                 QNetworkReply::OperationCanceledError);
        // The request that opened the connection and the slow one: the server records a request
        // even if the client leaves before the answer.
        QCOMPARE(serveur.journal().size(), 2);
    }

    // Each start makes its own certificate, under a subject of its own: one left in a trust
    // store by an earlier run (or a second server) is never taken for the new one.
    void certificatsDeDeuxDemarrages()
    {
        ServeurEssai second;
        QVERIFY(second.demarrer());
        const QSslCertificate a = serveur.certificat();
        const QSslCertificate b = second.certificat();
        // Writes a subject as "name=value" parts joined by slashes, so that two subjects can be
        // compared and printed as one text.
        const auto sujet = [](const QSslCertificate &c) {
            QStringList r;
            for (const QByteArray &attribut : c.subjectInfoAttributes())
                r.append(QString::fromLatin1(attribut) + u'=' + c.subjectInfo(attribut).join(u','));
            return r.join(u'/');
        };
        QVERIFY2(sujet(a) != sujet(b), qPrintable(sujet(a)));
        QVERIFY(a.serialNumber() != b.serialNumber());
        // Both are trusted in this process now, the earlier first: each server verifies.
        for (const quint16 port : {serveur.port(), second.port()}) {
            // A manager of its own for each port, so each server goes through a full handshake and
            // neither reuses a connection.
            QNetworkAccessManager frais;
            QNetworkRequest requete(QUrl::fromEncoded(
                "https://127.0.0.1:" + QByteArray::number(port) + "/app/tl/bloc/app%7Csession"));
            QNetworkReply *reponse = frais.get(requete);
            QVERIFY(essai::attendreQue([&] { return reponse->isFinished(); }, 20000));
            QVERIFY2(reponse->error() != QNetworkReply::SslHandshakeFailedError,
                     qPrintable(reponse->errorString()));
            // A request without a cookie is still answered with 200; the missing session shows in
            // the body alone.
            QCOMPARE(reponse->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
            delete reponse;
        }
    }

    void certificatInconnuRefuse()
    {
        // A fresh manager (a kept-alive connection would skip the handshake) and a trust made of
        // the system's authorities only.
        QNetworkAccessManager autre;
        QNetworkRequest requete(url(QStringLiteral("tl/bloc/app|session")));
        // This is a copy: changing it leaves the process-wide default, and the trust in the test
        // certificate, as they were for the other requests.
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setCaCertificates(QSslConfiguration::systemCaCertificates());
        requete.setSslConfiguration(conf);
        QNetworkReply *reponse = autre.get(requete);
        QVERIFY(essai::attendreQue([&] { return reponse->isFinished(); }, 20000));
        QCOMPARE(reponse->error(), QNetworkReply::SslHandshakeFailedError);
        delete reponse;
        // The handshake failed before any HTTP was sent, so the server has no request to record.
        QVERIFY(serveur.journal().isEmpty());
    }
};

TAVOREL_ESSAI_MAIN(tst_ServeurEssai)
#include "tst_ServeurEssai.moc"
