/*
 * Checks that the endpoints built by APIEndpoint give the expected path, HTTP method, parameters
 * and final address, with no server involved. Each data function stores ready-made endpoints in a
 * Qt Test table, and its partner compares what one endpoint reports with the rest of its row. The
 * URL tests also join the endpoint to a server base address, with an optional company that may or
 * may not end up in the query. The last two tests vary the base itself: one without a final slash,
 * one empty.
 */
#include "APIEndpoint.h"
#include "APIError.h"
#include "EnvironnementEssai.h"
#include "MetaTypeAPIEndpoint.h"

namespace tst_APIEndpoint_ns {

using Parametres = APIEndpoint::Parametres;

namespace {
// Ends in a slash, so the expected addresses put the endpoint's path straight after "app/";
// baseSansBarreFinale covers the other form.
const QUrl base(QStringLiteral("https://serveur.exemple.fr/app/"));
// Decodes as UTF-8 so that accented literals, such as the one in the "valeurs encodees" row,
// arrive intact.
QString s(const char *t)
{
    return QString::fromUtf8(t);
}
} // namespace

class tst_APIEndpoint : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls the _data function first to build the table, then the function of the same
    // name once per row. Paths here keep a plain "|": it turns into %7C only in the result of
    // url().
    void cheminsEtMethodes_data()
    {
        QTest::addColumn<APIEndpoint>("point");
        QTest::addColumn<QString>("chemin");
        QTest::addColumn<QByteArray>("methode");
        // The company does not show in the path: this row and the next expect the same chemin(),
        // and only the parameters tell the two endpoints apart.
        QTest::newRow("sessionSociete")
            << APIEndpoint::sessionSociete(3) << s("tl/bloc/app|session") << QByteArray("GET");
        QTest::newRow("session") << APIEndpoint::session() << s("tl/bloc/app|session")
                                 << QByteArray("GET");
        QTest::newRow("deconnexion")
            << APIEndpoint::deconnexion() << s("tl/session/deconnexion-admin") << QByteArray("GET");
        QTest::newRow("login") << APIEndpoint::login() << s("tl/session/login-ok-admin")
                               << QByteArray("POST");
        QTest::newRow("societeConnexion")
            << APIEndpoint::societeConnexion() << s("tl/session/login-societe-admin")
            << QByteArray("POST");
        QTest::newRow("sousListe") << APIEndpoint::sousListe(1, 2, s("adresses"))
                                   << s("tl/bloc/app|sous-liste") << QByteArray("GET");
        QTest::newRow("documentVente") << APIEndpoint::documentVente(1, s("Factures"), 2)
                                       << s("tl/bloc/app|document-vente") << QByteArray("GET");
        QTest::newRow("apercu") << APIEndpoint::apercu(1, s("t"), s("c"), s("m"))
                                << s("tl/bloc/app|apercu") << QByteArray("GET");
        QTest::newRow("enregistrer")
            << APIEndpoint::enregistrer() << s("enregistrer") << QByteArray("POST");
        QTest::newRow("motDePasseClient") << APIEndpoint::motDePasseClient()
                                          << s("tl/bloc/app|client-password") << QByteArray("POST");
        QTest::newRow("scanAchat")
            << APIEndpoint::scanAchat() << s("tl/bloc/app|scan-achat") << QByteArray("POST");
        QTest::newRow("brouillonAbandonner")
            << APIEndpoint::brouillonAbandonner() << s("tl/bloc/app|brouillon-abandonner")
            << QByteArray("POST");
    }
    void cheminsEtMethodes()
    {
        QFETCH(APIEndpoint, point);
        QFETCH(QString, chemin);
        QFETCH(QByteArray, methode);
        QCOMPARE(point.chemin(), chemin);
        QCOMPARE(point.methode(), methode);
    }

    void parametres_data()
    {
        QTest::addColumn<APIEndpoint>("point");
        QTest::addColumn<Parametres>("attendus");
        // An empty "depuis" is left out altogether rather than sent as an empty value.
        QTest::newRow("repertoire depuis vide")
            << APIEndpoint::repertoire(4, QString()) << Parametres{{s("societe"), s("4")}};
        QTest::newRow("repertoire depuis")
            << APIEndpoint::repertoire(4, s("20240101120000"))
            << Parametres{{s("societe"), s("4")}, {s("depuis"), s("20240101120000")}};
        // The 10 is the position to continue from. Without a limit it is dropped, so "apres" is
        // absent from the expected list.
        QTest::newRow("liste apres sans limite")
            << APIEndpoint::liste(4, s("Factures"), s("x"), 10)
            << Parametres{
                   {s("societe"), s("4")}, {s("onglet"), s("Factures")}, {s("depuis"), s("x")}};
        // The reverse case: a limit of 500 with no position still sends "apres", as "0", so the
        // two parameters go out together.
        QTest::newRow("liste limite sans apres")
            << APIEndpoint::liste(4, s("Factures"), std::nullopt, std::nullopt, 500)
            << Parametres{{s("societe"), s("4")},
                          {s("onglet"), s("Factures")},
                          {s("limite"), s("500")},
                          {s("apres"), s("0")}};
        // The table names are joined with a comma into one parameter, and a negative company is
        // written as it stands.
        QTest::newRow("ping") << APIEndpoint::ping(-2, {s("clients"), s("articles")})
                              << Parametres{{s("societe"), s("-2")},
                                            {s("tables"), s("clients,articles")}};
        // This id is 2^53 + 1, which a double cannot hold: passing through one would give
        // 9007199254740992. The row shows that the id stays a 64-bit integer until it becomes
        // text.
        QTest::newRow("fiche") << APIEndpoint::fiche(1, 9007199254740993)
                               << Parametres{{s("societe"), s("1")},
                                             {s("id"), s("9007199254740993")}};
        QTest::newRow("apercu") << APIEndpoint::apercu(1, s("t"), s("c"), s("m"))
                                << Parametres{{s("societe"), s("1")},
                                              {s("table"), s("t")},
                                              {s("code"), s("c")},
                                              {s("modele"), s("m")}};
        QTest::newRow("sans payload") << APIEndpoint::page() << Parametres{};
    }
    void parametres()
    {
        QFETCH(APIEndpoint, point);
        QFETCH(Parametres, attendus);
        QCOMPARE(point.parametres(), attendus);
    }

    void url_data()
    {
        QTest::addColumn<APIEndpoint>("point");
        QTest::addColumn<std::optional<qint64>>("societe");
        QTest::addColumn<QString>("attendue");
        // Qt Test requires each value to have the exact type of its column, so the empty case is a
        // typed optional; a bare std::nullopt would not match.
        const auto aucune = std::optional<qint64>();
        QTest::newRow("barre encodee")
            << APIEndpoint::liste(1, s("Factures")) << aucune
            << s("https://serveur.exemple.fr/app/tl/bloc/app%7Cliste?societe=1&onglet=Factures");
        // The endpoint already carries company 7, so the 12 handed to url() is ignored: it neither
        // replaces the 7 nor adds a second "societe".
        QTest::newRow("societe de la lecture gagne")
            << APIEndpoint::sessionSociete(7) << std::optional<qint64>(12)
            << s("https://serveur.exemple.fr/app/tl/bloc/app%7Csession?societe=7");
        QTest::newRow("societe ajoutee")
            << APIEndpoint::session() << std::optional<qint64>(12)
            << s("https://serveur.exemple.fr/app/tl/bloc/app%7Csession?societe=12");
        // Zero means no company and adds nothing to the query; the next row shows the same for a
        // negative number.
        QTest::newRow("societe zero") << APIEndpoint::session() << std::optional<qint64>(0)
                                      << s("https://serveur.exemple.fr/app/tl/bloc/app%7Csession");
        QTest::newRow("societe negative") << APIEndpoint::page() << std::optional<qint64>(-3)
                                          << s("https://serveur.exemple.fr/app/tl/bloc/app%7Cpage");
        // The two sign-in endpoints never take the company, even when a valid one such as 12 is
        // passed.
        QTest::newRow("login jamais")
            << APIEndpoint::login() << std::optional<qint64>(12)
            << s("https://serveur.exemple.fr/app/tl/session/login-ok-admin");
        QTest::newRow("societeConnexion jamais")
            << APIEndpoint::societeConnexion() << std::optional<qint64>(12)
            << s("https://serveur.exemple.fr/app/tl/session/login-societe-admin");
        QTest::newRow("enregistrer") << APIEndpoint::enregistrer() << aucune
                                     << s("https://serveur.exemple.fr/app/enregistrer");
        QTest::newRow("ping") << APIEndpoint::ping(2, {s("clients"), s("articles")}) << aucune
                              << s("https://serveur.exemple.fr/app/tl/bloc/"
                                   "app%7Cping?societe=2&tables=clients,articles");
        // Unescaped, these values would change the query's structure: "x&y=z" would split into two
        // parameters, "#" would start the fragment and "+" could be read as a space. "é" becomes
        // its two UTF-8 bytes, %C3%A9. Comparing the whole string also fixes the parameter order,
        // which is not alphabetical.
        QTest::newRow("valeurs encodees")
            << APIEndpoint::apercu(1, s("a b"), s("x&y=z"), s("1+1é#")) << aucune
            << s("https://serveur.exemple.fr/app/tl/bloc/app%7Capercu?societe=1&table=a%20b"
                 "&code=x%26y%3Dz&modele=1%2B1%C3%A9%23");
    }
    void url()
    {
        QFETCH(APIEndpoint, point);
        QFETCH(std::optional<qint64>, societe);
        QFETCH(QString, attendue);
        // toEncoded() returns plain ASCII, so fromLatin1 loses nothing, and the comparison sees
        // the escapes themselves.
        QCOMPARE(QString::fromLatin1(point.url(base, societe).toEncoded()), attendue);
    }

    void baseSansBarreFinale()
    {
        // "app" must survive as a path segment. Standard relative resolution against a base
        // without a final slash would replace it and give /chemin/tl/bloc/... instead. The port
        // has to be kept too.
        const QUrl b(s("https://h.fr:8443/chemin/app"));
        QCOMPARE(QString::fromLatin1(APIEndpoint::page().url(b, std::nullopt).toEncoded()),
                 s("https://h.fr:8443/chemin/app/tl/bloc/app%7Cpage"));
    }

    void baseInvalide()
    {
        // An empty base must throw. If url() returns normally, control reaches QFAIL and the test
        // fails; if it throws, the case must be invalidURL.
        try {
            APIEndpoint::page().url(QUrl(), std::nullopt);
            QFAIL("adresse vide acceptée");
        } catch (const APIError &e) {
            QCOMPARE(e.cas(), APIError::Cas::invalidURL);
        }
    }
};

} // namespace tst_APIEndpoint_ns

using tst_APIEndpoint_ns::tst_APIEndpoint;

// The using-declaration above lets the macro take the class by its short name. The .moc include is
// needed because a Q_OBJECT class is defined in a .cpp file.
TAVOREL_ESSAI_MAIN(tst_APIEndpoint)
#include "tst_APIEndpoint.moc"
