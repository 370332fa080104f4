/*
 * Checks the writing of a text as a quoted JSON string in UTF-8, and the replacement of lone
 * surrogates by U+FFFD. The same rows go through both overloads of ajouter, one fed UTF-16 and one
 * fed the output of utf8, and the expected bytes are then parsed by Qt. That parsed text must
 * equal what sansSurrogatIsole returns, which ties the three functions together.
 */
#include "EnvironnementEssai.h"
#include "TexteJson.h"

#include <QJsonArray>
#include <QJsonDocument>

class tst_TexteJson : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The bytes written, the same from the UTF-16 text and from its UTF-8.
    void ecrire_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QByteArray>("attendu");
        QTest::newRow("vide") << QString() << QByteArray(R"("")");
        QTest::newRow("guillemet et barre")
            << QStringLiteral("a\"b\\c") << QByteArray("\"a\\\"b\\\\c\"");
        QTest::newRow("échappements courts")
            << QStringLiteral("\n\r\t") << QByteArray(R"("\n\r\t")");
        QTest::newRow("autres contrôles") << QString(QChar(0)) + QStringLiteral("\x01\x08\x0c\x1f")
                                          << QByteArray(R"("\u0000\u0001\u0008\u000c\u001f")");
        QTest::newRow("DEL tel quel") << QStringLiteral("\x7f") << QByteArray("\"\x7f\"");
        QTest::newRow("U+2028 tel quel")
            << QStringLiteral("\u2028\u2029") << QByteArray("\"\xe2\x80\xa8\xe2\x80\xa9\"");
        QTest::newRow("accents") << QStringLiteral("é€") << QByteArray("\"\xc3\xa9\xe2\x82\xac\"");
        QTest::newRow("hors BMP") << QStringLiteral("😀") << QByteArray("\"\xf0\x9f\x98\x80\"");
        // The expected literal is cut before the b because b is a hex digit: written in one piece,
        // \xbd would swallow it.
        QTest::newRow("haut isolé") << QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b")
                                    << QByteArray("\"a\xef\xbf\xbd"
                                                  "b\"");
        QTest::newRow("bas isolé") << QString(QChar(0xDC00)) << QByteArray("\"\xef\xbf\xbd\"");
        // A low surrogate followed by a high one is no pair, so two replacement characters are
        // expected, three bytes for each.
        QTest::newRow("paire à l'envers")
            << QString(QChar(0xDC00)) + QChar(0xD800) << QByteArray("\"\xef\xbf\xbd\xef\xbf\xbd\"");
        // The complete pair before it must survive; just the high surrogate that ends the text,
        // with nothing left to pair with, is replaced.
        QTest::newRow("haut en fin") << QStringLiteral("😀") + QChar(0xD83D)
                                     << QByteArray("\"\xf0\x9f\x98\x80\xef\xbf\xbd\"");
        // Around the eight-byte words the UTF-8 road copies whole.
        QTest::newRow("mots") << QStringLiteral("abcdefgh\"ijklmnop\\qrstuvw\n")
                              << QByteArray("\"abcdefgh\\\"ijklmnop\\\\qrstuvw\\n\"");
    }
    void ecrire()
    {
        QFETCH(QString, texte);
        QFETCH(QByteArray, attendu);
        // The buffer starts with an x to show that ajouter appends to what is there instead of
        // overwriting it.
        QByteArray depuisUtf16("x");
        TexteJson::ajouter(depuisUtf16, QStringView(texte));
        QCOMPARE(depuisUtf16, "x" + attendu);
        QByteArray depuisUtf8;
        TexteJson::ajouter(depuisUtf8, QByteArrayView(TexteJson::utf8(texte)));
        QCOMPARE(depuisUtf8, attendu);
        // Read back by Qt: the text with its lone surrogates made U+FFFD, nothing else changed.
        const QJsonArray lu = QJsonDocument::fromJson("[" + attendu + "]").array();
        // The text was wrapped in brackets because a QJsonDocument holds an array or an object at
        // its root, so one element must come back.
        QCOMPARE(lu.size(), 1);
        QCOMPARE(lu.at(0).toString(), TexteJson::sansSurrogatIsole(texte));
    }

    void sansSurrogatIsole_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("rien") << QStringLiteral("abc é 😀") << QStringLiteral("abc é 😀");
        QTest::newRow("haut") << QString(QChar(0xDBFF)) + QStringLiteral("x")
                              << QStringLiteral("\uFFFDx");
        QTest::newRow("bas") << QStringLiteral("x") + QChar(0xDFFF) << QStringLiteral("x\uFFFD");
        // The first D83D is followed by another high surrogate and is replaced; the second pairs
        // with DE00 to form U+1F600.
        QTest::newRow("deux hauts puis un bas")
            << QString(QChar(0xD83D)) + QChar(0xD83D) + QChar(0xDE00) << QStringLiteral("\uFFFD😀");
    }
    // What the text reads back as from its UTF-8, and its UTF-8 is that text's.
    void sansSurrogatIsole()
    {
        QFETCH(QString, texte);
        QFETCH(QString, attendu);
        QCOMPARE(TexteJson::sansSurrogatIsole(texte), attendu);
        QCOMPARE(QString::fromUtf8(TexteJson::utf8(texte)), attendu);
        QCOMPARE(TexteJson::utf8(texte), attendu.toUtf8());
    }
};

TAVOREL_ESSAI_MAIN(tst_TexteJson)
#include "tst_TexteJson.moc"
