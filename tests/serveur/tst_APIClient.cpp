/*
 * Drives the shared HTTP client against a local test server, then compares what the caller got
 * with what the server's journal recorded. Some tests only build requests or decode bodies in
 * memory. The others begin with preparer(), which gives a fresh client, and most of these then
 * call seConnecter() for a session cookie and an empty journal. A test shapes the server's next
 * answer with a Panne, and essai::attendre runs the coroutine to its end. Settings, the keychain
 * and the shared client are process-wide, so cleanup() drops the outages and puts the server
 * address back between tests.
 */
#include "APIClient.h"
#include "Attente.h"
#include "DecodageJson.h"
#include "EnvironnementEssai.h"
#include "KeychainService.h"
#include "MetaTypeAPIEndpoint.h"
#include "Reglages.h"
#include "ServeurEssai.h"
#include "UtilisateurSession.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QSslConfiguration>

namespace {

using F = std::optional<Formulaire>;
using Cookies = std::optional<QString>;

// The literals hold accents and the euro sign as UTF-8 bytes, so they are decoded as UTF-8 and not
// as Latin-1.
QString s(const char *t)
{
    return QString::fromUtf8(t);
}

// The result holds a form even for an empty list, so callers may dereference it at once. A request
// with no form at all is written F() instead.
F formulaire(std::initializer_list<std::pair<const char *, const char *>> champs)
{
    Formulaire f;
    for (const auto &[n, v] : champs)
        f.insert(s(n), s(v));
    return f;
}

// A reply type as every service writes one.
struct Article
{
    QString nom;
    qint64 stock = 0;

    // An empty optional means that the JSON is not an article: it is no object, or "nom" is
    // missing or is not a string. A bad "stock" does not refuse the article, it falls back to 0.
    static std::optional<Article> depuisJSON(const QJsonValue &json)
    {
        if (!json.isObject())
            return std::nullopt;
        const QJsonObject o = json.toObject();
        if (!o.value(QLatin1String("nom")).isString())
            return std::nullopt;
        return Article{o.value(QLatin1String("nom")).toString(),
                       DecodageJson::entier64Ou(o.value(QLatin1String("stock")))};
    }
    // QCOMPARE needs this to compare a decoded article, inside its optional, with the expected
    // one.
    bool operator==(const Article &) const = default;
};

// Decodes a body without any network, in two stages that fail differently. An unreadable body or
// an envelope with "ok" false throws an APIError, while readable JSON of the wrong shape for T
// gives an empty optional.
template <typename T> std::optional<T> decoder(const QByteArray &corps)
{
    return DecodeurReponse<T>::decoder(APIClient::jsonReponse(corps));
}

template <typename T> std::optional<APIError> erreurDe(const essai::Resultat<T> &r)
{
    // A task that did not end within the wait carries no exception, so one is made up for it.
    // casFinal() then reports "networkError" for it.
    if (!r.fini)
        return APIError::networkError(QNetworkReply::TimeoutError, false,
                                      QStringLiteral("attente"));
    // Empty when the task succeeded or ended with another exception type. Tests mostly check
    // casFinal() first: a failed QCOMPARE leaves the function, so the dereference that follows is
    // not reached on an empty value.
    return r.template erreur<APIError>();
}

// The case of the error a task ended with, "aucune" when it succeeded.
template <typename T> QByteArray casFinal(const essai::Resultat<T> &r)
{
    if (r.reussi())
        return "aucune";
    const auto e = erreurDe(r);
    return e ? QByteArray(nomCas(e->cas())) : QByteArray("autre exception");
}

// Runs f and gives the case of the APIError it throws. Other exceptions pass through to the
// caller.
APIError::Cas casDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const APIError &e) {
        return e.cas();
    }
    // Reached when f threw nothing. The value -1 stands for "no error", so that a comparison with
    // the expected case fails.
    return APIError::Cas(-1);
}

} // namespace

// One server runs for the whole class and keeps its port, while its state is reset by preparer().
// Tests that talk to it must call preparer() first, since cleanup() leaves the address setting on
// the example host.
class tst_APIClient : public QObject
{
    Q_OBJECT

    ServeurEssai m_serveur;

    // A fresh client and keychain on the test server, nobody logged in, no reply kept.
    void preparer()
    {
        // The server is reset before its address is written, and the folder of kept replies is
        // removed before the new client is made, so that client finds nothing from an earlier test
        // in memory or on disk.
        m_serveur.reinitialiser();
        Reglages::ecrire(s("tl_serveur"), m_serveur.adresse());
        Reglages::supprimer(s("tl_societe_session"));
        UtilisateurSession::enregistrer(std::nullopt);
        KeychainService::reinitialiserShared(KeychainService::stockageMemoire());
        QDir(MemoLectures::dossierParDefaut()).removeRecursively();
        APIClient::reinitialiserShared();
    }

    // Logs in as the session service would, and keeps what it keeps.
    bool seConnecter()
    {
        // Returns a bool because QVERIFY can't be used in a function that returns a value. Callers
        // wrap the call in QVERIFY themselves.
        const auto r = essai::attendre(
            APIClient::shared().connexion(s("marie.durand"), s("essai-marie"), false));
        if (!r.reussi())
            return false;
        // connexion() stores nothing, so without these two writes the next requests would carry
        // neither cookie nor company.
        KeychainService::shared().enregistrer(s("tl_session_cookies"), r.valeur->cookies);
        Reglages::ecrire(s("tl_societe_session"), r.valeur->societe.value_or(0));
        // Drops the login requests, so that a journal of size 1 later means one request made by
        // the test itself.
        m_serveur.effacerJournal();
        return true;
    }

    // Names the endpoint and leaves the rest at its defaults. Such an outage serves for one
    // request: in reponseIlisibleNonGardee the second call gets the server's normal reply. Set
    // fois to -1 to make it last until effacerPannes().
    Panne panne(const char *point)
    {
        Panne p;
        p.point = s(point);
        return p;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Comes first, so that no test reaches the keychain with another storage than the one in
        // memory.
        KeychainService::reinitialiserShared(KeychainService::stockageMemoire());
        Reglages::ecrire(s("tl_serveur"), s("https://gestion.exemple.fr/admin2/"));
        QVERIFY(m_serveur.demarrer());
    }

    // Runs after each test and each data row, even after a failure. The tests that only build
    // requests expect the example host, which preparer() and some tests replace.
    void cleanup()
    {
        m_serveur.effacerPannes();
        Reglages::ecrire(s("tl_serveur"), s("https://gestion.exemple.fr/admin2/"));
    }

    void corpsFormulaire()
    {
        // Fields come out in name order whatever the order of insertion. A space becomes %20 and
        // not "+", "é" becomes its two UTF-8 bytes C3 A9, and an empty value keeps its "=".
        QCOMPARE(EncodageFormulaire::corps(*formulaire({{"b", "1 2"}, {"a é", ""}})),
                 QByteArray("a%20%C3%A9=&b=1%202"));
        QCOMPARE(EncodageFormulaire::corps({}), QByteArray());
    }

    // Each row gives an endpoint, a form, the stored company and the cookies, then the exact URL,
    // method, body and time-out expected. The rows differ mostly in where the company goes: the
    // query, the body or nowhere.
    void construireRequete_data()
    {
        QTest::addColumn<APIEndpoint>("point");
        QTest::addColumn<F>("champs");
        QTest::addColumn<int>("societeStockee"); // -99: absent
        QTest::addColumn<Cookies>("cookies");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("methode");
        QTest::addColumn<std::optional<QByteArray>>("corps");
        QTest::addColumn<int>("delai");
        const QString base = s("https://gestion.exemple.fr/app/");
        const auto sansCorps = std::optional<QByteArray>();
        // With a GET and no form, the stored company 12 goes into the query. The "|" of the
        // endpoint path is sent encoded as %7C.
        QTest::newRow("session, societe stockee")
            << APIEndpoint::session() << F() << 12 << Cookies()
            << base + s("tl/bloc/app%7Csession?societe=12") << QByteArray("GET") << sansCorps
            << 60000;
        // The form names company 4, which wins over the stored 12, and the query stays empty. The
        // body is in name order, "action" before "societe".
        QTest::newRow("societe dans le formulaire")
            << APIEndpoint::page() << formulaire({{"societe", "4"}, {"action", "x"}}) << 12
            << Cookies(s("a=1")) << base + s("tl/bloc/app%7Cpage") << QByteArray("POST")
            << std::optional<QByteArray>("action=x&societe=4") << 60000;
        // An empty form is not the same as no form: the body is present with zero bytes, so the
        // request keeps its Content-Type header.
        QTest::newRow("formulaire vide") << APIEndpoint::page() << F(Formulaire()) << 0 << Cookies()
                                         << base + s("tl/bloc/app%7Cpage") << QByteArray("POST")
                                         << std::optional<QByteArray>(QByteArray()) << 60000;
        // A stored company below 1 counts as none: -5 here, and 0 in other rows, leave the URL
        // without a query.
        QTest::newRow("societe negative")
            << APIEndpoint::page() << F() << -5 << Cookies() << base + s("tl/bloc/app%7Cpage")
            << QByteArray("POST") << sansCorps << 60000;
        QTest::newRow("societe absente")
            << APIEndpoint::deconnexion() << F() << -99 << Cookies()
            << base + s("tl/session/deconnexion-admin") << QByteArray("GET") << sansCorps << 60000;
        // Company 12 is stored, yet it appears neither in the URL nor in the body: the login
        // endpoints do not take the company of the current session.
        QTest::newRow("login") << APIEndpoint::login() << formulaire({{"login", "m"}}) << 12
                               << Cookies() << base + s("tl/session/login-ok-admin")
                               << QByteArray("POST") << std::optional<QByteArray>("login=m")
                               << 60000;
        QTest::newRow("societeConnexion") << APIEndpoint::societeConnexion() << F() << 12
                                          << Cookies() << base + s("tl/session/login-societe-admin")
                                          << QByteArray("POST") << sansCorps << 60000;
        // The endpoint carries its own company 3, which must not be replaced or doubled by the
        // stored 12. Lists also get a longer time-out, 180 seconds instead of 60.
        QTest::newRow("liste") << APIEndpoint::liste(3, s("Factures")) << F() << 12 << Cookies()
                               << base + s("tl/bloc/app%7Cliste?societe=3&onglet=Factures")
                               << QByteArray("GET") << sansCorps << 180000;
        // An empty cookie string must act like no cookie at all, which construireRequete() checks
        // through the missing Cookie header.
        QTest::newRow("ia") << APIEndpoint::ia() << F() << 0 << Cookies(s(""))
                            << base + s("tl/bloc/app%7Cia") << QByteArray("POST") << sansCorps
                            << 115000;
        QTest::newRow("scanAchat")
            << APIEndpoint::scanAchat() << F() << 0 << Cookies()
            << base + s("tl/bloc/app%7Cscan-achat") << QByteArray("POST") << sansCorps << 115000;
    }
    void construireRequete()
    {
        QFETCH(APIEndpoint, point);
        QFETCH(F, champs);
        QFETCH(int, societeStockee);
        QFETCH(Cookies, cookies);
        QFETCH(QString, url);
        QFETCH(QByteArray, methode);
        QFETCH(std::optional<QByteArray>, corps);
        QFETCH(int, delai);
        // Settings outlive a row, so the absent case has to remove the key that an earlier row
        // wrote.
        if (societeStockee == -99)
            Reglages::supprimer(s("tl_societe_session"));
        else
            Reglages::ecrire(s("tl_societe_session"), societeStockee);

        // A local client is enough here: the request is built and inspected but not sent.
        APIClient client;
        const RequeteHTTP r = client.construireRequete(point, champs, cookies);
        QCOMPARE(QString::fromLatin1(r.requete.url().toEncoded()), url);
        QCOMPARE(r.methode, methode);
        QCOMPARE(r.corps, corps);
        QCOMPARE(r.requete.transferTimeout(), delai);
        QCOMPARE(r.requete.rawHeader("X-TL-App"), QByteArray("mac"));
        QCOMPARE(r.requete.rawHeader("Accept-Language"), QByteArray("fr-FR"));
        // The header follows the presence of a body, not its length: "formulaire vide" has it, a
        // POST without a form does not.
        QCOMPARE(r.requete.hasRawHeader("Content-Type"), corps.has_value());
        if (corps)
            QCOMPARE(r.requete.rawHeader("Content-Type"),
                     QByteArray("application/x-www-form-urlencoded; charset=utf-8"));
        const bool avecCookie = cookies && !cookies->isEmpty();
        QCOMPARE(r.requete.hasRawHeader("Cookie"), avecCookie);
        if (avecCookie)
            QCOMPARE(r.requete.rawHeader("Cookie"), cookies->toUtf8());
        // Redirects must stay manual, because a 302 is read as an expired session. If Qt followed
        // it, the client would see the target's reply instead; statuts() checks this on the wire.
        QCOMPARE(r.requete.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(),
                 int(QNetworkRequest::ManualRedirectPolicy));
    }

    // Gives each delay another value to show which one an endpoint takes: the first for ordinary
    // requests, the second for lists, the third for the ia endpoint. The fourth limits the whole
    // request and does not show in transferTimeout(); limiteDeDureeTotale() covers it.
    void delaisReglables()
    {
        APIClient client;
        client.definirDelais({100, 200, 300, 400});
        QCOMPARE(
            client.construireRequete(APIEndpoint::page(), F(), Cookies()).requete.transferTimeout(),
            100);
        QCOMPARE(client.construireRequete(APIEndpoint::liste(1, s("x")), F(), Cookies())
                     .requete.transferTimeout(),
                 200);
        QCOMPARE(
            client.construireRequete(APIEndpoint::ia(), F(), Cookies()).requete.transferTimeout(),
            300);
    }

    // The same client is used throughout, so an address kept from its construction or from its
    // first request would fail the second or third step. The first address has no scheme and must
    // still give the right host.
    void adresseServeurRelueAChaqueRequete()
    {
        APIClient client;
        Reglages::ecrire(s("tl_serveur"), s("autre.exemple.fr"));
        QCOMPARE(client.construireRequete(APIEndpoint::page(), F(), Cookies()).requete.url().host(),
                 s("autre.exemple.fr"));
        Reglages::ecrire(s("tl_serveur"), s("https://gestion.exemple.fr/admin2/"));
        QCOMPARE(client.construireRequete(APIEndpoint::page(), F(), Cookies()).requete.url().host(),
                 s("gestion.exemple.fr"));
    }

    // Bodies that must throw, with the case and the exact text shown to the user. The case travels
    // as an int because the column type is then known to Qt Test without a declaration.
    void erreursDeLEnveloppe_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<int>("cas");
        QTest::addColumn<QString>("message");
        QTest::newRow("inconnue") << QByteArray(R"({"ok": false})") << int(APIError::Cas::serveur)
                                  << s("Erreur serveur : inconnue");
        QTest::newRow("droits") << QByteArray(R"({"ok": false, "erreur": "droits", "nom": "x"})")
                                << int(APIError::Cas::acces)
                                << s("Accès refusé : droits insuffisants");
        // The error words are compared exactly: "Droits" is not "droits", so it stays a plain
        // server error and its text is shown as received.
        QTest::newRow("Droits") << QByteArray(R"({"ok": false, "erreur": "Droits"})")
                                << int(APIError::Cas::serveur) << s("Erreur serveur : Droits");
        QTest::newRow("session") << QByteArray(R"({"ok": false, "erreur": "session"})")
                                 << int(APIError::Cas::sessionExpired)
                                 << s("Votre session a expiré, reconnectez-vous");
        // The leading space is kept, so this is not the "session" error, and the message has two
        // spaces after the colon.
        QTest::newRow("session entouree")
            << QByteArray(R"({"ok": false, "erreur": " session"})") << int(APIError::Cas::serveur)
            << s("Erreur serveur :  session");
        QTest::newRow("vide") << QByteArray() << int(APIError::Cas::decodingError)
                              << s("Réponse inattendue du serveur (bloc app non déployé ?)");
        QTest::newRow("html") << QByteArray("<html>erreur</html>")
                              << int(APIError::Cas::decodingError)
                              << s("Réponse inattendue du serveur (bloc app non déployé ?)");
        // Were a bare value read by putting brackets round it, "1,2" would become a valid array of
        // two. This row and the next keep such bodies refused.
        QTest::newRow("deux valeurs")
            << QByteArray("1,2") << int(APIError::Cas::decodingError)
            << s("Réponse inattendue du serveur (bloc app non déployé ?)");
        QTest::newRow("crochet injecte")
            << QByteArray("1],[2") << int(APIError::Cas::decodingError)
            << s("Réponse inattendue du serveur (bloc app non déployé ?)");
        // The byte FF can't occur in UTF-8. This body has no HTML entity, so it is refused;
        // decodage() shows the repair made when there is one.
        QTest::newRow("utf8 invalide")
            << QByteArray("{\"nom\": \"a\xff\"}") << int(APIError::Cas::decodingError)
            << s("Réponse inattendue du serveur (bloc app non déployé ?)");
    }
    void erreursDeLEnveloppe()
    {
        QFETCH(QByteArray, corps);
        QFETCH(int, cas);
        QFETCH(QString, message);
        try {
            decoder<Article>(corps);
            // Reached only when nothing was thrown, and it ends the test there. The decoded value
            // itself is of no interest.
            QFAIL("aucune erreur");
        } catch (const APIError &e) {
            // Compared by name rather than by number, so that a failure prints readable cases.
            QCOMPARE(nomCas(e.cas()), nomCas(APIError::Cas(cas)));
            QCOMPARE(e.errorDescription(), message);
        }
    }

    void decodage()
    {
        // With "ok" true, the "erreur" member is ignored and the rest is read as the article.
        QCOMPARE(decoder<Article>(R"({"ok": true, "erreur": "x", "nom": "Vis", "stock": 3})"),
                 std::optional(Article{s("Vis"), 3}));
        // HTML entities are turned into characters before the article is read. 1e300 does not fit
        // in 64 bits, so the stock falls back to 0 instead of being converted out of range.
        QCOMPARE(decoder<Article>(R"({"nom": "Prix 12&euro;", "stock": 1e300})"),
                 std::optional(Article{s("Prix 12€"), 0}));
        // With the entity, an invalid byte is repaired instead of failing the whole reply.
        QCOMPARE(decoder<Article>("{\"nom\": \"\xff&euro;\"}"),
                 std::optional(Article{s("\uFFFD€"), 0}));
        // Here and in the next check, the JSON is readable but is not an article: the result is
        // empty and nothing is thrown. requeteDecodee() turns this same outcome into a
        // decodingError for its callers.
        QCOMPARE(decoder<Article>(R"({"nom": 12})"), std::optional<Article>());
        QCOMPARE(decoder<Article>(R"([{"nom": "x"}])"), std::optional<Article>());

        using Optionnel = std::optional<Article>;
        // Two levels of optional: the outer one says that decoding worked, the inner one is the
        // JSON null. An empty outer value would mean a refused reply.
        QCOMPARE(decoder<Optionnel>("null"), std::optional<Optionnel>(Optionnel()));
        QCOMPARE(decoder<Optionnel>(" null\n"), std::optional<Optionnel>(Optionnel()));
        QCOMPARE(decoder<Optionnel>(R"({"nom": "x"})"),
                 std::optional<Optionnel>(Optionnel(Article{s("x"), 0})));
        // An empty body is not null: even a type that accepts null gets an error for it.
        QCOMPARE(casDe([] { decoder<Optionnel>(""); }), APIError::Cas::decodingError);

        QCOMPARE(decoder<QJsonArray>("[1, 2]"), std::optional(QJsonArray{1, 2}));
        QCOMPARE(decoder<QJsonObject>("[1, 2]"), std::optional<QJsonObject>());
        QCOMPARE(decoder<QJsonValue>("\"Oui\""), std::optional(QJsonValue(s("Oui"))));
    }

    void entreesHostiles()
    {
        // The nesting goes far beyond what Qt's JSON parser accepts, so it must end in an ordinary
        // error and not in a stack overflow.
        QByteArray profond(100000, '[');
        QCOMPARE(casDe([&] { decoder<QJsonValue>(profond); }), APIError::Cas::decodingError);
        // The length is given because a QByteArray made from the literal alone would stop at the
        // first zero and be empty.
        QCOMPARE(casDe([] { decoder<QJsonValue>(QByteArray("\0\0\0", 3)); }),
                 APIError::Cas::decodingError);
        // Beyond the range of a double the parser refuses the whole reply.
        QCOMPARE(casDe([] { decoder<Article>("{\"nom\": \"x\", \"stock\": -1e400}"); }),
                 APIError::Cas::decodingError);
    }

    // Follows one GET and one POST to the server and checks what arrived, where
    // construireRequete() checks what was built.
    void getEtPostAtteignentLeServeur()
    {
        preparer();
        QVERIFY(seConnecter());
        const auto u = essai::attendre(
            APIClient::shared().requeteDecodee<UtilisateurSession>(APIEndpoint::session()));
        QVERIFY(u.reussi());
        QCOMPARE(u.valeur->id, 17);
        QCOMPARE(u.valeur->societe.nom, s("Atelier Durand"));

        Formulaire champs;
        champs.insert(s("societe"), s("3"));
        champs.insert(s("table"), s("Produits"));
        champs.insert(s("phase"), s("page-debut"));
        champs.insert(s("id"), s("1"));
        // The value mixes a space, "+", "/", an accent and the two form separators "&" and "=".
        // One left unencoded could change the value or split it into another field.
        champs.insert(s("Nom"), s("a b+c/é&d=e"));
        const auto page = essai::attendre(APIClient::shared().envoyer(APIEndpoint::page(), champs));
        QVERIFY(page.reussi());
        QCOMPARE(page.valeur->reponse.statut, 200);

        const QList<RequeteRecue> j = m_serveur.journal();
        // The login requests were cleared, so entry 0 is the GET and entry 1 the POST.
        QCOMPARE(j.size(), 2);
        const QString cookies = *KeychainService::shared().lire(s("tl_session_cookies")).result();
        QCOMPARE(j[0].methode, s("GET"));
        QCOMPARE(j[0].chemin, s("/app/tl/bloc/app%7Csession"));
        // Company 3 comes from the login reply, through the setting that seConnecter() wrote.
        QCOMPARE(j[0].requete, (QList<QPair<QString, QString>>{{s("societe"), s("3")}}));
        QCOMPARE(j[0].corps, QByteArray());
        QVERIFY(j[0].entete(s("Content-Type")).isEmpty());
        QCOMPARE(j[0].entete(s("Cookie")), cookies);
        QCOMPARE(j[0].entete(s("X-TL-App")), s("mac"));
        QCOMPARE(j[0].entete(s("Accept-Language")), s("fr-FR"));

        QCOMPARE(j[1].methode, s("POST"));
        QCOMPARE(j[1].chemin, s("/app/tl/bloc/app%7Cpage"));
        QVERIFY(j[1].requete.isEmpty()); // the company travels in the body
        // Checked twice: the raw bytes show that "+" travels as %2B, which a form decoder would
        // otherwise read as a space, and the decoded field then gives the original value back.
        QVERIFY(j[1].corps.contains("Nom=a%20b%2Bc%2F%C3%A9%26d%3De"));
        QCOMPARE(j[1].champ(s("Nom")), s("a b+c/é&d=e"));
        QCOMPARE(j[1].entete(s("Content-Type")),
                 s("application/x-www-form-urlencoded; charset=utf-8"));
        QCOMPARE(j[1].entete(s("Cookie")), cookies);
        // The protocol's default cache policy: no cache headers of the client's own.
        for (const RequeteRecue &q : j) {
            QVERIFY2(!q.entetes.contains(s("cache-control")), qPrintable(q.methode));
            QVERIFY2(!q.entetes.contains(s("pragma")), qPrintable(q.methode));
        }
    }

    // 302, 401 and 403 all mean that the session is over. Other failures keep their number, and
    // the message is completed with the text of the server's error page.
    void statuts_data()
    {
        QTest::addColumn<int>("statut");
        QTest::addColumn<QByteArray>("cas");
        QTest::addColumn<QString>("message");
        QTest::newRow("302") << 302 << QByteArray("sessionExpired")
                             << s("Votre session a expiré, reconnectez-vous");
        QTest::newRow("401") << 401 << QByteArray("sessionExpired")
                             << s("Votre session a expiré, reconnectez-vous");
        QTest::newRow("403") << 403 << QByteArray("sessionExpired")
                             << s("Votre session a expiré, reconnectez-vous");
        QTest::newRow("500") << 500 << QByteArray("httpError")
                             << s("Erreur serveur (500) : Erreur provoquée dans "
                                  "tl/bloc/app|session ligne 1");
        QTest::newRow("404") << 404 << QByteArray("httpError")
                             << s("Erreur serveur (404) : Erreur provoquée dans "
                                  "tl/bloc/app|session ligne 1");
    }
    void statuts()
    {
        QFETCH(int, statut);
        QFETCH(QByteArray, cas);
        QFETCH(QString, message);
        preparer();
        QVERIFY(seConnecter());
        Panne p = panne("tl/bloc/app|session");
        p.statut = statut;
        // The target is not the test server, so a client that followed it would end with another
        // error than the expected one.
        p.location = statut == 302 ? s("https://127.0.0.1:1/ailleurs") : QString();
        m_serveur.panne(p);
        const auto r = essai::attendre(APIClient::shared().envoyer(APIEndpoint::session()));
        QCOMPARE(casFinal(r), cas);
        QCOMPARE(erreurDe(r)->errorDescription(), message);
        // A redirect is never followed: the server saw one request.
        QCOMPARE(m_serveur.journal().size(), 1);
    }

    // The session error is recognised by envoyer() itself, even with status 200. Other envelope
    // errors are left in the body there, and become exceptions when the reply is decoded by
    // requeteDecodee().
    void enveloppeSessionExpiree()
    {
        preparer();
        // No cookie: the server answers {"ok": false, "erreur": "session"} with status 200.
        const auto r = essai::attendre(APIClient::shared().envoyer(APIEndpoint::session()));
        QCOMPARE(casFinal(r), QByteArray("sessionExpired"));
        // Another error text is the caller's to read.
        QVERIFY(seConnecter());
        Panne droits = panne("tl/bloc/app|session");
        droits.erreur = s("droits");
        m_serveur.panne(droits);
        const auto d = essai::attendre(APIClient::shared().envoyer(APIEndpoint::session()));
        QVERIFY(d.reussi());
        // The first outage was used up by the call above, so it is set again for the decoded read.
        m_serveur.panne(droits);
        const auto t = essai::attendre(
            APIClient::shared().requeteDecodee<UtilisateurSession>(APIEndpoint::session()));
        QCOMPARE(erreurDe(t)->errorDescription(), s("Accès refusé : droits insuffisants"));
    }

    // Follows one kept reply through its life: answered from memory, then from disk after a
    // relaunch, then cleared by a settings change. The journal tells a kept reply from a new
    // request.
    void memoSansTransfert()
    {
        preparer();
        QVERIFY(seConnecter());
        const auto premiere =
            essai::attendre(APIClient::shared().envoyer(APIEndpoint::popup(3, s("Produits"))));
        QVERIFY(premiere.reussi());
        // From now on the server would cut every popup request: the kept reply answers.
        Panne coupure = panne("tl/bloc/app|popup");
        coupure.coupure = true;
        // The cut has to last: a single one could be used up by a request that a later step should
        // not have made, and would then hide it.
        coupure.fois = -1;
        m_serveur.panne(coupure);
        const auto seconde =
            essai::attendre(APIClient::shared().envoyer(APIEndpoint::popup(3, s("Produits"))));
        QVERIFY(seconde.reussi());
        QCOMPARE(seconde.valeur->corps, premiere.valeur->corps);
        QCOMPARE(seconde.valeur->reponse, premiere.valeur->reponse);
        QCOMPARE(m_serveur.journal().size(), 1);

        // After a relaunch, the file answers. The relaunch comes a second after the file's date
        // as the file system gives it: the kernel dates a file, not the client's clock.
        QDateTime ecrit;
        // Takes the latest date of the kept files, to place the client's clock just after it.
        for (const QFileInfo &f :
             QDir(MemoLectures::dossierParDefaut()).entryInfoList({s("*.memo")}, QDir::Files)) {
            if (!ecrit.isValid() || f.lastModified() > ecrit)
                ecrit = f.lastModified();
        }
        QVERIFY(ecrit.isValid());
        // The new client has an empty memory, so a reply obtained now without a request can only
        // come from the file.
        APIClient::reinitialiserShared();
        APIClient::shared().memoLectures().definirHorloge([ecrit] { return ecrit.addSecs(1); });
        const auto relance =
            essai::attendre(APIClient::shared().envoyer(APIEndpoint::popup(3, s("Produits"))));
        QVERIFY(relance.reussi());
        QCOMPARE(relance.valeur->corps, premiere.valeur->corps);
        // A reply read from disk carries this fixed URL instead of the one requested, which proves
        // where it came from.
        QCOMPARE(relance.valeur->reponse.url, QUrl(s("https://memo")));
        QCOMPARE(m_serveur.journal().size(), 1);

        // A settings change clears everything before it is sent, even when it then fails.
        const auto parametrage =
            essai::attendre(APIClient::shared().envoyer(APIEndpoint::parametrage()));
        QVERIFY(!QFileInfo::exists(MemoLectures::dossierParDefaut()));
        // The cut has to go before the last read, since that one must reach the server: one
        // request in the cleared journal shows that the kept reply is really lost.
        m_serveur.effacerPannes();
        m_serveur.effacerJournal();
        QVERIFY(essai::attendre(APIClient::shared().envoyer(APIEndpoint::popup(3, s("Produits"))))
                    .reussi());
        QCOMPARE(m_serveur.journal().size(), 1);
    }

    // An envelope with another error than "session" is a success for envoyer(), yet it must not be
    // kept. The second read therefore goes to the server, which makes two requests.
    void erreurNonMemorisee()
    {
        preparer();
        QVERIFY(seConnecter());
        Panne p = panne("tl/bloc/app|popup");
        p.erreur = s("verrou");
        m_serveur.panne(p);
        QVERIFY(essai::attendre(APIClient::shared().envoyer(APIEndpoint::popup(3, s("Produits"))))
                    .reussi());
        QVERIFY(essai::attendre(APIClient::shared().envoyer(APIEndpoint::popup(3, s("Produits"))))
                    .reussi());
        QCOMPARE(m_serveur.journal().size(), 2);
    }

    // Kept reads asked again while the first is on its way: one request, every caller answered
    // by it; when it fails, each of the others goes on its own.
    void lectureEnVolPartagee_data()
    {
        QTest::addColumn<bool>("premiereEchoue");
        QTest::addColumn<qsizetype>("requetes");
        QTest::newRow("réponse gardée") << false << qsizetype(1);
        // The first request fails, then the two waiting callers each send their own: 1 + 2 = 3.
        QTest::newRow("première en échec") << true << qsizetype(3);
    }
    void lectureEnVolPartagee()
    {
        QFETCH(bool, premiereEchoue);
        QFETCH(qsizetype, requetes);
        preparer();
        QVERIFY(seConnecter());
        Panne lente = panne("tl/bloc/app|popup");
        // The delay must outlast the starting of the three tasks. If the reply came earlier, the
        // later calls would find a kept reply and sharing would not be tested.
        lente.delaiMs = essai::delaiEchelle(300);
        if (premiereEchoue)
            lente.erreur = s("verrou");
        m_serveur.panne(lente);
        std::vector<QCoro::Task<ReponseEnvoi>> taches;
        // A QCoro task starts as soon as it is created, so all three reads are under way before
        // the first one is awaited.
        for (int i = 0; i < 3; ++i)
            taches.push_back(APIClient::shared().envoyer(APIEndpoint::popup(3, s("Produits"))));
        QList<essai::Resultat<ReponseEnvoi>> reponses;
        for (QCoro::Task<ReponseEnvoi> &t : taches)
            reponses.append(essai::attendre(std::move(t)));
        for (const auto &r : std::as_const(reponses))
            QVERIFY(r.reussi());
        QCOMPARE(m_serveur.journal().size(), requetes);
        if (!premiereEchoue)
            QCOMPARE(reponses.at(2).valeur->corps, reponses.at(0).valeur->corps);
        // Another company's list is another read: it goes to the server.
        QVERIFY(essai::attendre(APIClient::shared().envoyer(APIEndpoint::popup(5, s("Produits"))))
                    .reussi());
        QCOMPARE(m_serveur.journal().size(), requetes + 1);
    }

    void reponseIlisibleNonGardee()
    {
        // A kept read whose body cannot be decoded must not keep failing for half an hour.
        preparer();
        QVERIFY(seConnecter());
        Panne p = panne("tl/bloc/app|popup");
        // Valid JSON, but an array where an object is asked. The transfer succeeds and only the
        // decoding fails, so the reply must be dropped after it was received.
        p.corps = QByteArrayLiteral("[1, 2]");
        m_serveur.panne(p);
        const auto echec = essai::attendre(
            APIClient::shared().requeteDecodee<QJsonObject>(APIEndpoint::popup(3, s("Produits"))));
        QCOMPARE(casFinal(echec), QByteArray("decodingError"));
        const auto suivante = essai::attendre(
            APIClient::shared().requeteDecodee<QJsonObject>(APIEndpoint::popup(3, s("Produits"))));
        QVERIFY(suivante.reussi());
        QCOMPARE(m_serveur.journal().size(), 2);
        // A good reply is kept as before.
        QVERIFY(essai::attendre(APIClient::shared().requeteDecodee<QJsonObject>(
                                    APIEndpoint::popup(3, s("Produits"))))
                    .reussi());
        // Still two: the third read was answered by the good reply that the second one left.
        QCOMPARE(m_serveur.journal().size(), 2);
    }

    void lenteurEtCoupure()
    {
        preparer();
        // The session endpoint uses the first delay, 400 ms, while the server waits 3000 ms. The
        // whole-request limit is put far away so that the transfer time-out is the one that cuts.
        APIClient::shared().definirDelais({400, 400, 400, 900'000});
        Panne lente = panne("tl/bloc/app|session");
        lente.delaiMs = 3000;
        m_serveur.panne(lente);
        const auto r = essai::attendre(APIClient::shared().envoyer(APIEndpoint::session()));
        QCOMPARE(casFinal(r), QByteArray("networkError"));
        // The request may have reached the server before the failure, so the error must not claim
        // that nothing was sent.
        QCOMPARE(erreurDe(r)->avantEnvoi(), false);
        QCOMPARE(erreurDe(r)->errorDescription(), s("Erreur réseau — vérifiez votre connexion"));

        m_serveur.effacerPannes();
        Panne coupure = panne("tl/bloc/app|session");
        coupure.coupure = true;
        // Cuts every attempt, in case the network layer opens a new connection by itself after the
        // first cut.
        coupure.fois = -1;
        m_serveur.panne(coupure);
        const auto c = essai::attendre(APIClient::shared().envoyer(APIEndpoint::session()));
        QCOMPARE(casFinal(c), QByteArray("networkError"));
        QCOMPARE(erreurDe(c)->avantEnvoi(), false);
    }

    void limiteDeDureeTotale()
    {
        preparer();
        // The transfer time-out alone would wait: the whole-request limit cuts it.
        APIClient::shared().definirDelais({60'000, 60'000, 60'000, 500});
        Panne lente = panne("tl/bloc/app|session");
        lente.delaiMs = 4000;
        m_serveur.panne(lente);
        // The server would answer in the end: only the limit turns the request into a failure.
        const auto r = essai::attendre(APIClient::shared().envoyer(APIEndpoint::session()));
        QCOMPARE(casFinal(r), QByteArray("networkError"));
    }

    void certificatNonReconnu()
    {
        preparer();
        const QSslConfiguration avant = QSslConfiguration::defaultConfiguration();
        QSslConfiguration systeme = avant;
        // With the system's authorities alone, the certificate of the test server is unknown and
        // the handshake must fail.
        systeme.setCaCertificates(QSslConfiguration::systemCaCertificates());
        QSslConfiguration::setDefaultConfiguration(systeme);
        APIClient::reinitialiserShared(); // a kept-alive connection would skip the handshake
        const auto r = essai::attendre(APIClient::shared().envoyer(APIEndpoint::session()));
        // Put back before the checks: a failed QCOMPARE leaves the function, and the later tests
        // would then run with the wrong authorities.
        QSslConfiguration::setDefaultConfiguration(avant);
        APIClient::reinitialiserShared();
        QCOMPARE(casFinal(r), QByteArray("networkError"));
        QCOMPARE(erreurDe(r)->codeReseau(), QNetworkReply::SslHandshakeFailedError);
        // The handshake comes before any HTTP data, so the error can state that nothing was sent.
        // The empty journal confirms it.
        QVERIFY(erreurDe(r)->avantEnvoi());
        QVERIFY(m_serveur.journal().isEmpty());
    }

    void serveurInjoignable()
    {
        preparer();
        // Written after preparer(), which sets the test server's address. Nothing is expected to
        // listen on this port, so the connection is refused before a request can leave.
        Reglages::ecrire(s("tl_serveur"), s("127.0.0.1:1"));
        const auto r = essai::attendre(APIClient::shared().envoyer(APIEndpoint::session()));
        QCOMPARE(casFinal(r), QByteArray("networkError"));
        QCOMPARE(erreurDe(r)->codeReseau(), QNetworkReply::ConnectionRefusedError);
        QVERIFY(erreurDe(r)->avantEnvoi());
    }

    // Replies with a success status that are not a usable session: no JSON, an id of the wrong
    // type or out of range, broken UTF-8, a cut body, blanks. All must end in the same
    // decodingError.
    void reponsesHostiles_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::newRow("pas du json") << QByteArray("<html><body>Maintenance</body></html>");
        QTest::newRow("mauvais type")
            << QByteArray(R"({"id": "17", "societe": {"id": 3, "nom": "A"}})");
        QTest::newRow("nombre immense")
            << QByteArray(R"({"id": 1e300, "societe": {"id": 3, "nom": "A"}})");
        QTest::newRow("utf8 invalide")
            << QByteArray("{\"id\": 17, \"societe\": {\"id\": 3, \"nom\": \"\xc3\x28\"}}");
        QTest::newRow("tronque") << QByteArray(R"({"id": 17, "societe": {"id": 3, "nom")");
        QTest::newRow("blancs") << QByteArray(" \n ");
    }
    void reponsesHostiles()
    {
        QFETCH(QByteArray, corps);
        preparer();
        QVERIFY(seConnecter());
        // A known user and the cookies are stored beforehand, to show that a bad reply does not
        // log the user out or overwrite what is kept.
        UtilisateurSession connu;
        connu.id = 17;
        UtilisateurSession::enregistrer(connu);
        const auto cookies = KeychainService::shared().lire(s("tl_session_cookies")).result();
        Panne p = panne("tl/bloc/app|session");
        p.corps = corps;
        p.typeContenu = s("application/json");
        m_serveur.panne(p);
        const auto r = essai::attendre(
            APIClient::shared().requeteDecodee<UtilisateurSession>(APIEndpoint::session()));
        QCOMPARE(casFinal(r), QByteArray("decodingError"));
        QCOMPARE(erreurDe(r)->errorDescription(),
                 s("Réponse inattendue du serveur (bloc app non déployé ?)"));
        // Nothing kept was touched.
        QCOMPARE(KeychainService::shared().lire(s("tl_session_cookies")).result(), cookies);
        QCOMPARE(UtilisateurSession::enregistre(), std::optional(connu));
    }

    void corpsVide()
    {
        preparer();
        QVERIFY(seConnecter());
        Panne p = panne("tl/bloc/app|session");
        // 204 is a success status, so no httpError is raised. The empty body then fails in the
        // decoding.
        p.statut = 204;
        m_serveur.panne(p);
        const auto r = essai::attendre(
            APIClient::shared().requeteDecodee<UtilisateurSession>(APIEndpoint::session()));
        QCOMPARE(casFinal(r), QByteArray("decodingError"));
    }

    void texte()
    {
        preparer();
        Panne p = panne("tl/session/deconnexion-admin");
        // The line end and the blanks round the text are removed, so callers can compare the reply
        // with "Oui" directly.
        p.corps = " Oui\r\n";
        m_serveur.panne(p);
        const auto r = essai::attendre(APIClient::shared().texte(APIEndpoint::deconnexion()));
        QVERIFY(r.reussi());
        QCOMPARE(*r.valeur, s("Oui"));
        // The escape stops before "u", which is not a hexadecimal digit, so the body is "O", the
        // byte FF and "ui". Invalid UTF-8 is refused here instead of being repaired.
        p.corps = "O\xffui";
        m_serveur.panne(p);
        const auto mauvais = essai::attendre(APIClient::shared().texte(APIEndpoint::deconnexion()));
        QCOMPARE(casFinal(mauvais), QByteArray("invalidResponse"));
    }

    void connexion()
    {
        preparer();
        // An old company and an old cookie are left in place to show that the login requests carry
        // neither.
        Reglages::ecrire(s("tl_societe_session"), 9);
        KeychainService::shared().enregistrer(s("tl_session_cookies"), s("ANCIEN=1"));
        const auto r = essai::attendre(
            APIClient::shared().connexion(s("marie.durand"), s("essai-marie"), false));
        QVERIFY(r.reussi());
        QVERIFY(r.valeur->cookies.startsWith(s("TLSESSION=")));
        // One cookie as name=value: its attributes, which follow a ";" in Set-Cookie, must be gone
        // before it is sent back.
        QVERIFY(!r.valeur->cookies.contains(u';'));
        QCOMPARE(r.valeur->societe.value_or(-1), 3);
        // Stores nothing itself.
        QCOMPARE(KeychainService::shared().lire(s("tl_session_cookies")).result(),
                 std::optional<QString>(s("ANCIEN=1")));

        const QList<RequeteRecue> j = m_serveur.journal();
        // The login takes two requests in this order: the first finds the company, the second
        // opens the session with it.
        QCOMPARE(j.size(), 2);
        QCOMPARE(j[0].chemin, s("/app/tl/session/login-societe-admin"));
        QCOMPARE(j[0].champs.size(), 2);
        QCOMPARE(j[1].chemin, s("/app/tl/session/login-ok-admin"));
        QCOMPARE(j[1].champ(s("societe")), s("3"));
        // The field is sent even when the user does not stay logged in, but empty. champ() alone
        // would not tell an empty field from a missing one.
        QVERIFY(j[1].aChamp(s("souvenir")));
        QCOMPARE(j[1].champ(s("souvenir")), QString());
        for (const RequeteRecue &q : j) {
            // Company 9 is still stored, so an empty query shows that it was not added.
            QVERIFY(q.requete.isEmpty());
            QVERIFY(q.entete(s("Cookie")).isEmpty());
            QCOMPARE(q.entete(s("X-TL-App")), s("mac"));
        }
    }

    void connexionResterConnecteSansSociete()
    {
        preparer();
        // This account's server answers the company login with a plain page: no company.
        const auto r =
            essai::attendre(APIClient::shared().connexion(s("paul"), s("essai paul+1"), true));
        QVERIFY(r.reussi());
        QVERIFY(!r.valeur->societe.has_value());
        const QStringList cookies = r.valeur->cookies.split(s("; "));
        // Staying logged in adds a second cookie. Both are joined by "; ", the form the Cookie
        // header needs.
        QCOMPARE(cookies.size(), 2);
        QVERIFY(cookies[0].startsWith(s("TLSESSION=")));
        QVERIFY(cookies[1].startsWith(s("TLSOUVENIR=")));
        const RequeteRecue login = m_serveur.journal().last();
        QCOMPARE(login.champ(s("souvenir")), s("on"));
        // The password holds a space and a "+", which a wrong form encoding would confuse.
        QCOMPARE(login.champ(s("password")), s("essai paul+1"));
        // Without a company the field is left out, not sent as 0.
        QVERIFY(!login.aChamp(s("societe")));
    }

    // The last column tells where the login stopped: 1 means that the company reply ended it, 2
    // that the second request was made.
    void connexionRefusee_data()
    {
        QTest::addColumn<QByteArray>("societe"); // company login reply ("" : the server's own)
        QTest::addColumn<QByteArray>("login");   // login reply ("" : the server's own)
        QTest::addColumn<QString>("motDePasse");
        QTest::addColumn<QByteArray>("cas");
        QTest::addColumn<int>("requetes");
        const QString bon = s("essai-marie");
        // A clear refusal, with company 0, no company or "ok" false, counts as wrong credentials.
        // A reply without "ok", or one that can't be understood, is an invalidResponse instead.
        QTest::newRow("societe 0") << QByteArray(R"({"ok": true, "societe": 0})") << QByteArray()
                                   << bon << QByteArray("identifiantsRefuses") << 1;
        QTest::newRow("sans societe") << QByteArray(R"({"ok": true})") << QByteArray() << bon
                                      << QByteArray("identifiantsRefuses") << 1;
        QTest::newRow("ok faux") << QByteArray(R"({"ok": false, "societe": 3})") << QByteArray()
                                 << bon << QByteArray("identifiantsRefuses") << 1;
        QTest::newRow("sans ok") << QByteArray(R"({"societe": 3})") << QByteArray() << bon
                                 << QByteArray("invalidResponse") << 1;
        QTest::newRow("tableau") << QByteArray("[]") << QByteArray() << bon
                                 << QByteArray("invalidResponse") << 1;
        // The number can't be a company id and must not be cut down to one.
        QTest::newRow("societe immense")
            << QByteArray(R"({"ok": true, "societe": 1e300})") << QByteArray() << bon
            << QByteArray("invalidResponse") << 1;
        // A bare number is readable JSON but no object, so the login goes on without a company. It
        // does not take the 3 as the company, and the second request succeeds.
        QTest::newRow("nombre nu, suite")
            << QByteArray("3") << QByteArray() << bon << QByteArray("aucune") << 2;
        QTest::newRow("mauvais mot de passe")
            << QByteArray() << QByteArray() << s("x") << QByteArray("identifiantsRefuses") << 1;
        // The reply must be "Oui" with its capital; other text is a refusal.
        QTest::newRow("oui minuscule")
            << QByteArray() << QByteArray("oui") << bon << QByteArray("identifiantsRefuses") << 2;
        // The text is accepted once trimmed, but a login without a cookie gives no session, so it
        // is an invalidResponse and not a refusal.
        QTest::newRow("Oui sans cookie")
            << QByteArray() << QByteArray(" Oui\n") << bon << QByteArray("invalidResponse") << 2;
    }
    void connexionRefusee()
    {
        QFETCH(QByteArray, societe);
        QFETCH(QByteArray, login);
        QFETCH(QString, motDePasse);
        QFETCH(QByteArray, cas);
        QFETCH(int, requetes);
        preparer();
        // An empty column sets no outage, so the server answers by its own rules.
        if (!societe.isEmpty()) {
            Panne p = panne("tl/session/login-societe-admin");
            p.corps = societe;
            m_serveur.panne(p);
        }
        if (!login.isEmpty()) {
            Panne p = panne("tl/session/login-ok-admin");
            p.corps = login;
            m_serveur.panne(p);
        }
        const auto r =
            essai::attendre(APIClient::shared().connexion(s("marie.durand"), motDePasse, false));
        QCOMPARE(casFinal(r), cas);
        QCOMPARE(m_serveur.journal().size(), requetes);
        // Reached by the "nombre nu, suite" row, the one that expects success.
        if (r.reussi()) {
            QVERIFY(!r.valeur->societe.has_value());
            QVERIFY(!m_serveur.journal().last().aChamp(s("societe")));
        }
    }

    void partageReinitialisable()
    {
        // The old pointer is kept for comparison only and is not dereferenced after the reset.
        // Code that holds a reference from shared() must ask for it again after
        // reinitialiserShared().
        APIClient *avant = &APIClient::shared();
        QCOMPARE(&APIClient::shared(), avant);
        APIClient::reinitialiserShared();
        QVERIFY(&APIClient::shared() != avant);
    }
};

// The class is declared with Q_OBJECT in a .cpp file, so the moc output has to be included here,
// after the complete class.
TAVOREL_ESSAI_MAIN(tst_APIClient)
#include "tst_APIClient.moc"
