#include "APIClient.h"
#include "DecodageJson.h"
#include "EnvironnementEssai.h"
#include "KeychainService.h"
#include "Reglages.h"

#include <QJsonArray>

Q_DECLARE_METATYPE(APIEndpoint)

namespace {

using F = std::optional<Formulaire>;
using Cookies = std::optional<QString>;

QString s(const char *t) { return QString::fromUtf8(t); }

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
    bool operator==(const Article &) const = default;
};

template <typename T>
std::optional<T> decoder(const QByteArray &corps)
{
    return DecodeurReponse<T>::decoder(APIClient::jsonReponse(corps));
}

APIError::Cas casDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const APIError &e) {
        return e.cas();
    }
    return APIError::Cas(-1);
}

} // namespace

class tst_APIClient : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        KeychainService::reinitialiserShared(KeychainService::stockageMemoire());
        Reglages::ecrire(s("tl_serveur"), s("https://gestion.exemple.fr/admin2/"));
    }

    void encodageFormulaire_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QByteArray>("encode");
        QTest::newRow("exemple") << s("a b+c/é&d=e") << QByteArray("a%20b%2Bc%2F%C3%A9%26d%3De");
        QTest::newRow("gardes") << s("AZaz09-._~!'()*") << QByteArray("AZaz09-._~!'()*");
        QTest::newRow("reserves") << s("+&=?/:@;$,#%") << QByteArray("%2B%26%3D%3F%2F%3A%40%3B%24%2C%23%25");
        QTest::newRow("controles") << s("\r\n\t") << QByteArray("%0D%0A%09");
        QTest::newRow("hors BMP") << QString::fromUcs4(U"\U0001F600") << QByteArray("%F0%9F%98%80");
        QTest::newRow("vide") << QString() << QByteArray();
    }
    void encodageFormulaire()
    {
        QFETCH(QString, texte);
        QFETCH(QByteArray, encode);
        QCOMPARE(EncodageFormulaire::composant(texte), encode);
    }

    void corpsFormulaire()
    {
        QCOMPARE(EncodageFormulaire::corps(*formulaire({{"b", "1 2"}, {"a é", ""}})),
                 QByteArray("a%20%C3%A9=&b=1%202"));
        QCOMPARE(EncodageFormulaire::corps({}), QByteArray());
    }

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
        QTest::newRow("session, societe stockee")
            << APIEndpoint::session() << F() << 12 << Cookies() << base + s("tl/bloc/app%7Csession?societe=12")
            << QByteArray("GET") << sansCorps << 60000;
        QTest::newRow("societe dans le formulaire")
            << APIEndpoint::page() << formulaire({{"societe", "4"}, {"action", "x"}}) << 12
            << Cookies(s("a=1")) << base + s("tl/bloc/app%7Cpage") << QByteArray("POST")
            << std::optional<QByteArray>("action=x&societe=4") << 60000;
        QTest::newRow("formulaire vide") << APIEndpoint::page() << F(Formulaire()) << 0 << Cookies()
                                         << base + s("tl/bloc/app%7Cpage") << QByteArray("POST")
                                         << std::optional<QByteArray>(QByteArray()) << 60000;
        QTest::newRow("societe negative") << APIEndpoint::page() << F() << -5 << Cookies()
                                          << base + s("tl/bloc/app%7Cpage") << QByteArray("POST")
                                          << sansCorps << 60000;
        QTest::newRow("societe absente") << APIEndpoint::deconnexion() << F() << -99 << Cookies()
                                         << base + s("tl/session/deconnexion-admin")
                                         << QByteArray("GET") << sansCorps << 60000;
        QTest::newRow("login") << APIEndpoint::login() << formulaire({{"login", "m"}}) << 12
                               << Cookies() << base + s("tl/session/login-ok-admin")
                               << QByteArray("POST") << std::optional<QByteArray>("login=m")
                               << 60000;
        QTest::newRow("societeConnexion") << APIEndpoint::societeConnexion() << F() << 12
                                          << Cookies() << base + s("tl/session/login-societe-admin")
                                          << QByteArray("POST") << sansCorps << 60000;
        QTest::newRow("liste") << APIEndpoint::liste(3, s("Factures")) << F() << 12 << Cookies()
                               << base + s("tl/bloc/app%7Cliste?societe=3&onglet=Factures")
                               << QByteArray("GET") << sansCorps << 180000;
        QTest::newRow("ia") << APIEndpoint::ia() << F() << 0 << Cookies(s(""))
                            << base + s("tl/bloc/app%7Cia") << QByteArray("POST") << sansCorps
                            << 115000;
        QTest::newRow("scanAchat") << APIEndpoint::scanAchat() << F() << 0 << Cookies()
                                   << base + s("tl/bloc/app%7Cscan-achat") << QByteArray("POST")
                                   << sansCorps << 115000;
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
        if (societeStockee == -99)
            Reglages::supprimer(s("tl_societe_session"));
        else
            Reglages::ecrire(s("tl_societe_session"), societeStockee);

        APIClient client;
        const RequeteHTTP r = client.construireRequete(point, champs, cookies);
        QCOMPARE(QString::fromLatin1(r.requete.url().toEncoded()), url);
        QCOMPARE(r.methode, methode);
        QCOMPARE(r.corps, corps);
        QCOMPARE(r.requete.transferTimeout(), delai);
        QCOMPARE(r.requete.rawHeader("X-TL-App"), QByteArray("mac"));
        QCOMPARE(r.requete.rawHeader("Accept-Language"), QByteArray("fr-FR"));
        QCOMPARE(r.requete.hasRawHeader("Content-Type"), corps.has_value());
        if (corps)
            QCOMPARE(r.requete.rawHeader("Content-Type"),
                     QByteArray("application/x-www-form-urlencoded; charset=utf-8"));
        const bool avecCookie = cookies && !cookies->isEmpty();
        QCOMPARE(r.requete.hasRawHeader("Cookie"), avecCookie);
        if (avecCookie)
            QCOMPARE(r.requete.rawHeader("Cookie"), cookies->toUtf8());
        QCOMPARE(r.requete.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(),
                 int(QNetworkRequest::ManualRedirectPolicy));
    }

    void delaisReglables()
    {
        APIClient client;
        client.definirDelais({100, 200, 300, 400});
        QCOMPARE(client.construireRequete(APIEndpoint::page(), F(), Cookies()).requete.transferTimeout(), 100);
        QCOMPARE(client.construireRequete(APIEndpoint::liste(1, s("x")), F(), Cookies()).requete.transferTimeout(), 200);
        QCOMPARE(client.construireRequete(APIEndpoint::ia(), F(), Cookies()).requete.transferTimeout(), 300);
    }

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
        QTest::newRow("Droits") << QByteArray(R"({"ok": false, "erreur": "Droits"})")
                                << int(APIError::Cas::serveur) << s("Erreur serveur : Droits");
        QTest::newRow("session") << QByteArray(R"({"ok": false, "erreur": "session"})")
                                 << int(APIError::Cas::sessionExpired)
                                 << s("Votre session a expiré, reconnectez-vous");
        QTest::newRow("session entouree") << QByteArray(R"({"ok": false, "erreur": " session"})")
                                          << int(APIError::Cas::serveur)
                                          << s("Erreur serveur :  session");
        QTest::newRow("vide") << QByteArray() << int(APIError::Cas::decodingError)
                              << s("Réponse inattendue du serveur (bloc app non déployé ?)");
        QTest::newRow("html") << QByteArray("<html>erreur</html>")
                              << int(APIError::Cas::decodingError)
                              << s("Réponse inattendue du serveur (bloc app non déployé ?)");
        QTest::newRow("deux valeurs") << QByteArray("1,2") << int(APIError::Cas::decodingError)
                                      << s("Réponse inattendue du serveur (bloc app non déployé ?)");
        QTest::newRow("crochet injecte") << QByteArray("1],[2") << int(APIError::Cas::decodingError)
                                         << s("Réponse inattendue du serveur (bloc app non déployé ?)");
        QTest::newRow("utf8 invalide") << QByteArray("{\"nom\": \"a\xff\"}")
                                       << int(APIError::Cas::decodingError)
                                       << s("Réponse inattendue du serveur (bloc app non déployé ?)");
    }
    void erreursDeLEnveloppe()
    {
        QFETCH(QByteArray, corps);
        QFETCH(int, cas);
        QFETCH(QString, message);
        try {
            decoder<Article>(corps);
            QFAIL("aucune erreur");
        } catch (const APIError &e) {
            QCOMPARE(nomCas(e.cas()), nomCas(APIError::Cas(cas)));
            QCOMPARE(e.errorDescription(), message);
        }
    }

    void decodage()
    {
        QCOMPARE(decoder<Article>(R"({"ok": true, "erreur": "x", "nom": "Vis", "stock": 3})"),
                 std::optional(Article{s("Vis"), 3}));
        QCOMPARE(decoder<Article>(R"({"nom": "Prix 12&euro;", "stock": 1e300})"),
                 std::optional(Article{s("Prix 12€"), 0}));
        // With the entity, an invalid byte is repaired instead of failing the whole reply.
        QCOMPARE(decoder<Article>("{\"nom\": \"\xff&euro;\"}"),
                 std::optional(Article{s("\uFFFD€"), 0}));
        QCOMPARE(decoder<Article>(R"({"nom": 12})"), std::optional<Article>());
        QCOMPARE(decoder<Article>(R"([{"nom": "x"}])"), std::optional<Article>());

        using Optionnel = std::optional<Article>;
        QCOMPARE(decoder<Optionnel>("null"), std::optional<Optionnel>(Optionnel()));
        QCOMPARE(decoder<Optionnel>(" null\n"), std::optional<Optionnel>(Optionnel()));
        QCOMPARE(decoder<Optionnel>(R"({"nom": "x"})"),
                 std::optional<Optionnel>(Optionnel(Article{s("x"), 0})));
        QCOMPARE(casDe([] { decoder<Optionnel>(""); }), APIError::Cas::decodingError);

        QCOMPARE(decoder<QJsonArray>("[1, 2]"), std::optional(QJsonArray{1, 2}));
        QCOMPARE(decoder<QJsonObject>("[1, 2]"), std::optional<QJsonObject>());
        QCOMPARE(decoder<QJsonValue>("\"Oui\""), std::optional(QJsonValue(s("Oui"))));
    }

    void entreesHostiles()
    {
        QByteArray profond(100000, '[');
        QCOMPARE(casDe([&] { decoder<QJsonValue>(profond); }), APIError::Cas::decodingError);
        QCOMPARE(casDe([] { decoder<QJsonValue>(QByteArray("\0\0\0", 3)); }),
                 APIError::Cas::decodingError);
        // Beyond the range of a double the parser refuses the whole reply.
        QCOMPARE(casDe([] { decoder<Article>("{\"nom\": \"x\", \"stock\": -1e400}"); }),
                 APIError::Cas::decodingError);
    }

    void partageReinitialisable()
    {
        APIClient *avant = &APIClient::shared();
        QCOMPARE(&APIClient::shared(), avant);
        APIClient::reinitialiserShared();
        QVERIFY(&APIClient::shared() != avant);
    }
};

TAVOREL_ESSAI_MAIN(tst_APIClient)
#include "tst_APIClient.moc"
