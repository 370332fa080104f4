/*
 * Checks EnveloppeReponse::erreurDe, which looks in a reply's bytes for a top-level "ok" that is
 * the boolean false. The optional keeps three results apart: empty when no error is recognised,
 * "inconnue" when the error text is absent or null, and otherwise the text sent. Each row pairs
 * raw bytes with one of these, including bodies that are no JSON object.
 */
#include "EnveloppeReponse.h"
#include "EnvironnementEssai.h"

class tst_EnveloppeReponse : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void erreurDe_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<std::optional<QString>>("attendu");
        const auto aucun = std::optional<QString>();
        QTest::newRow("ok faux sans texte")
            << QByteArray(R"({"ok": false})") << std::optional<QString>(QStringLiteral("inconnue"));
        // An empty error text is still an error: the optional holds an empty string, which is not
        // the same as holding nothing.
        QTest::newRow("texte vide")
            << QByteArray(R"({"ok": false, "erreur": ""})") << std::optional<QString>(QString());
        QTest::newRow("session") << QByteArray(R"({"ok": false, "erreur": "session", "x": 1})")
                                 << std::optional<QString>(QStringLiteral("session"));
        QTest::newRow("blancs devant") << QByteArray(" \r\n\t{\"ok\": false}")
                                       << std::optional<QString>(QStringLiteral("inconnue"));
        QTest::newRow("ok vrai") << QByteArray(R"({"ok": true, "erreur": "x"})") << aucun;
        QTest::newRow("sans ok") << QByteArray(R"({"erreur": "session"})") << aucun;
        QTest::newRow("ok texte") << QByteArray(R"({"ok": "false"})") << aucun;
        // An error of the wrong type cancels the result, whereas a null one, two rows below,
        // counts as absent and gives "inconnue".
        QTest::newRow("erreur nombre") << QByteArray(R"({"ok": false, "erreur": 3})") << aucun;
        QTest::newRow("ok nul") << QByteArray(R"({"ok": null, "erreur": "x"})") << aucun;
        QTest::newRow("erreur nulle") << QByteArray(R"({"ok": false, "erreur": null})")
                                      << std::optional<QString>(QStringLiteral("inconnue"));
        QTest::newRow("tableau") << QByteArray(R"([{"ok": false}])") << aucun;
        QTest::newRow("pdf") << QByteArray("%PDF-1.4\n\xff\xfe") << aucun;
        QTest::newRow("vide") << QByteArray() << aucun;
        // "ok" is already known to be false where the text breaks off, yet a body that does not
        // end properly reports no error.
        QTest::newRow("tronque") << QByteArray("{\"ok\": false, \"erreur\": \"se") << aucun;
        // Only the top level's members count; values are skipped whatever they hold.
        QTest::newRow("ok faux imbrique")
            << QByteArray("{\"fiches\": [{\"a\": \"x\\\"}\", \"ok\": false, \"b\": [[false]]}],"
                          " \"ok\": true}")
            << aucun;
        // The value of "a" is one escaped backslash, so the quote after it really closes the
        // string. The "}]" inside "t" must not close anything, or the "ok" that follows would be
        // missed.
        QTest::newRow("ok faux apres les lignes")
            << QByteArray("{\"fiches\": [{\"a\": \"\\\\\", \"b\": false}], \"t\": \"}]\","
                          " \"ok\": false, \"erreur\": \"liste\"}")
            << std::optional<QString>(QStringLiteral("liste"));
        // Letters of the key before it, and a key that ends the text, found all the same.
        QTest::newRow("k et ok avant le vrai")
            << QByteArray("{\"kok\": \"k\\\"ok\", \"ok\": false, \"erreur\": \"k\"}")
            << std::optional<QString>(QStringLiteral("k"));
        QTest::newRow("ok en dernier") << QByteArray(R"({"erreur": "fin", "ok":false})")
                                       << std::optional<QString>(QStringLiteral("fin"));
        QTest::newRow("cle echappee") << QByteArray("{\"o\\u006b\": false, \"erreur\": \"x\"}")
                                      << std::optional<QString>(QStringLiteral("x"));
        // The text of "t" contains what looks like a key set to false; being inside a string, it
        // must not override the real "ok".
        QTest::newRow("faux comme texte")
            << QByteArray("{\"ok\": true, \"t\": \"ok\\\": false\"}") << aucun;
    }
    void erreurDe()
    {
        QFETCH(QByteArray, corps);
        QFETCH(std::optional<QString>, attendu);
        QCOMPARE(EnveloppeReponse::erreurDe(corps), attendu);
    }
};

TAVOREL_ESSAI_MAIN(tst_EnveloppeReponse)
#include "tst_EnveloppeReponse.moc"
