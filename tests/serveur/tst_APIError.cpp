/*
 * Checks the wording of API errors and the way a readable detail is drawn from a server's HTML
 * error page. The first tests build APIError values directly and compare their text, their network
 * code and whether the failure came before sending. The others pass raw page bytes to
 * APIClient::texteErreurHTML, or short strings to APIClient::element, which looks up one tag. They
 * share no state, so their order does not matter.
 */
#include "APIClient.h"
#include "APIError.h"
#include "EnvironnementEssai.h"

class tst_APIError : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void messages_data()
    {
        QTest::addColumn<APIError>("erreur");
        QTest::addColumn<QString>("message");
        // With an empty detail the message stops after the status; the next row shows that " : "
        // appears only when there is text to follow it.
        QTest::newRow("http sans detail")
            << APIError::httpError(500, {}) << QStringLiteral("Erreur serveur (500)");
        QTest::newRow("http avec detail") << APIError::httpError(500, QStringLiteral("x"))
                                          << QStringLiteral("Erreur serveur (500) : x");
        // The cause given to the error is kept out of the user's message, as is the network text
        // in the next row.
        QTest::newRow("decodage") << APIError::decodingError(QStringLiteral("cause cachée"))
                                  << QStringLiteral(
                                         "Réponse inattendue du serveur (bloc app non déployé ?)");
        QTest::newRow("reseau") << APIError::networkError(QNetworkReply::TimeoutError, false,
                                                          QStringLiteral("délai"))
                                << QStringLiteral("Erreur réseau — vérifiez votre connexion");
        QTest::newRow("acces") << APIError::acces(QStringLiteral("droits insuffisants"))
                               << QStringLiteral("Accès refusé : droits insuffisants");
        // A server text that ends like a sentence is shown alone; a bare word, as in the next row,
        // gets the "Erreur serveur : " prefix.
        QTest::newRow("serveur phrase")
            << APIError::serveur(QStringLiteral("Le document est verrouillé."))
            << QStringLiteral("Le document est verrouillé.");
        QTest::newRow("serveur mot") << APIError::serveur(QStringLiteral("verrou"))
                                     << QStringLiteral("Erreur serveur : verrou");
        // Blanks and tabs are trimmed before the ending is judged, so the "!" is found and the
        // trimmed text is shown.
        QTest::newRow("serveur exclamation entouree")
            << APIError::serveur(QStringLiteral(" \tStock épuisé ! \t"))
            << QStringLiteral("Stock épuisé !");
        QTest::newRow("serveur inconnue") << APIError::serveur(QStringLiteral("inconnue"))
                                          << QStringLiteral("Erreur serveur : inconnue");
        // In the prefixed form the text is not trimmed: the prefix's own space and the word's
        // leading one give two spaces after the colon.
        QTest::newRow("serveur mot entoure garde ses blancs")
            << APIError::serveur(QStringLiteral(" verrou "))
            << QStringLiteral("Erreur serveur :  verrou ");
        // Having several words is not enough: without a closing mark the text is still prefixed.
        QTest::newRow("serveur phrase sans point")
            << APIError::serveur(QStringLiteral("champ manquant"))
            << QStringLiteral("Erreur serveur : champ manquant");
        QTest::newRow("adresse") << APIError::invalidURL()
                                 << QStringLiteral("Adresse du serveur invalide");
        QTest::newRow("reponse") << APIError::invalidResponse()
                                 << QStringLiteral("Réponse serveur invalide");
        QTest::newRow("session") << APIError::sessionExpired()
                                 << QStringLiteral("Votre session a expiré, reconnectez-vous");
        QTest::newRow("identifiants") << APIError::identifiantsRefuses()
                                      << QStringLiteral("Vos identifiants n'ont pas été reconnus");
    }
    void messages()
    {
        QFETCH(APIError, erreur);
        QFETCH(QString, message);
        QCOMPARE(erreur.errorDescription(), message);
        // what() must carry the same text as UTF-8, so code that catches a std::exception sees the
        // same message.
        QCOMPARE(QString::fromUtf8(erreur.what()), message);
    }

    void reseauAvantEnvoi()
    {
        QVERIFY(APIError::echecAvantEnvoi(QNetworkReply::HostNotFoundError));
        QVERIFY(APIError::echecAvantEnvoi(QNetworkReply::ConnectionRefusedError));
        QVERIFY(APIError::echecAvantEnvoi(QNetworkReply::SslHandshakeFailedError));
        // From here on the request may already have reached the server when the error occurs, so
        // these codes must not count as failures before sending.
        QVERIFY(!APIError::echecAvantEnvoi(QNetworkReply::OperationCanceledError));
        QVERIFY(!APIError::echecAvantEnvoi(QNetworkReply::RemoteHostClosedError));
        QVERIFY(!APIError::echecAvantEnvoi(QNetworkReply::TimeoutError));
        // The flag is given by the caller, and the error keeps both it and the network code.
        const APIError e = APIError::networkError(QNetworkReply::HostNotFoundError, true);
        QCOMPARE(e.codeReseau(), QNetworkReply::HostNotFoundError);
        QVERIFY(e.avantEnvoi());
    }

    void detailPageErreur_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<QString>("detail");
        QTest::newRow("trois elements")
            << QByteArray("<html><contents>Champ inconnu</contents><method>Valider</method>"
                          "<line>12</line></html>")
            << QStringLiteral("Champ inconnu dans Valider ligne 12");
        // A missing method drops the whole "dans ..." part, while the empty one in the next row
        // keeps it, which leaves two spaces before "ligne".
        QTest::newRow("sans methode") << QByteArray("<contents>Erreur</contents><line>3</line>")
                                      << QStringLiteral("Erreur ligne 3");
        QTest::newRow("methode vide")
            << QByteArray("<contents>Erreur</contents><method></method><line>3</line>")
            << QStringLiteral("Erreur dans  ligne 3");
        // &apos; and &quot; are decoded, but &amp; is expected to stay as written.
        QTest::newRow("entites") << QByteArray("<contents>l&apos;a &quot;b&quot; &amp;</contents>")
                                 << QStringLiteral("l'a \"b\" &amp;");
        QTest::newRow("capitales")
            << QByteArray("<CONTENTS>Erreur</CONTENTS>") << QStringLiteral("Erreur");
        // Without a closing tag the contents element is not found, so the whole page is used with
        // each tag turned into a space. "Oups " plus the space left by <contents> makes the double
        // space; the outer ones are trimmed.
        QTest::newRow("balise non fermee") << QByteArray("<p>Oups <contents>jamais fermé</p>")
                                           << QStringLiteral("Oups  jamais fermé");
        // 0xE9 followed by "e" is not valid UTF-8, so the bytes are read as Latin-1. The "e" is
        // written \x65 because a hex escape takes every hex digit after it: "\xe9es" would be read
        // as one oversized character.
        QTest::newRow("latin1") << QByteArray("<h1>Donn\xe9\x65s</h1>")
                                << QStringLiteral("Données");
        QTest::newRow("vide") << QByteArray() << QString();
    }
    void detailPageErreur()
    {
        QFETCH(QByteArray, corps);
        QFETCH(QString, detail);
        QCOMPARE(APIClient::texteErreurHTML(corps), detail);
    }

    void pageLongueCoupeeA200Caracteres()
    {
        // Once the tags are replaced by spaces, each turn of the loop gives 11 characters, "é", a
        // space, "abcdefgh" and a space. That is about 1100 in all, well past the limit of 200.
        QByteArray page = "<html><body>\n";
        for (int i = 0; i < 100; ++i)
            page += "<b>é</b>abcdefgh";
        page += "</body></html>";
        const QString detail = APIClient::texteErreurHTML(page);
        QVERIFY(detail.startsWith(QStringLiteral("é abcdefgh é")));
        QCOMPARE(detail.size(), 200);

        // An accent written as a base letter and a combining mark counts as one character.
        QString combine;
        for (int i = 0; i < 250; ++i)
            combine += QStringLiteral("e\u0301");
        // size() counts UTF-16 units: 250 pairs make 500 units, and a cut after 200 visible
        // characters leaves 400. Cutting at 200 units would keep only 100 of them.
        QCOMPARE(APIClient::texteErreurHTML(combine.toUtf8()).size(), 400);
    }

    void element()
    {
        // An empty element gives an empty string, not an empty optional; that is how a caller
        // tells an empty tag from a missing one.
        QCOMPARE(APIClient::element(QStringLiteral("a"), QStringLiteral("<a></a>")),
                 std::optional<QString>(QString()));
        // Only the bare form of the tag matches: an attribute makes the element count as absent.
        QCOMPARE(APIClient::element(QStringLiteral("a"), QStringLiteral("<a x=1>v</a>")),
                 std::optional<QString>());
        // A closing tag that comes before the opening one does not close it. When an element
        // occurs twice, as in the next check, the first one wins.
        QCOMPARE(APIClient::element(QStringLiteral("a"), QStringLiteral("</a><a>v")),
                 std::optional<QString>());
        QCOMPARE(APIClient::element(QStringLiteral("a"), QStringLiteral("<a>1</a><a>2</a>")),
                 std::optional<QString>(QStringLiteral("1")));
    }
};

TAVOREL_ESSAI_MAIN(tst_APIError)
#include "tst_APIError.moc"
