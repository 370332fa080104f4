/*
 * Runs each sample text through the champ, chemin and itemRequete functions of EncodagePourcent
 * and compares the resulting bytes exactly. A row holds the text and one expected result per
 * function, so their differences read across it: "+" gives %2B, + and %2B. Characters outside
 * ASCII are encoded from their UTF-8 bytes, with capital hexadecimal digits.
 */
#include "EncodagePourcent.h"
#include "EnvironnementEssai.h"

using namespace Qt::StringLiterals;

// The three kinds differ only by the characters they keep; the bytes are what the server reads.
class tst_EncodagePourcent : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void encoder_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QByteArray>("champ");
        QTest::addColumn<QByteArray>("chemin");
        QTest::addColumn<QByteArray>("itemRequete");
        // The last three arguments must follow the column order champ, chemin, itemRequete: they
        // share one type, so a swap would still compile.
        const auto ligne = [](const char *nom, const QString &t, const char *c, const char *ch,
                              const char *r) {
            QTest::newRow(nom) << t << QByteArray(c) << QByteArray(ch) << QByteArray(r);
        };
        ligne("vide", QString(), "", "", "");
        ligne("exemple", u"a b+c/é&d=e"_s, "a%20b%2Bc%2F%C3%A9%26d%3De", "a%20b+c/%C3%A9&d=e",
              "a%20b%2Bc/%C3%A9%26d%3De");
        ligne("toujours gardés", u"AZaz09-._~"_s, "AZaz09-._~", "AZaz09-._~", "AZaz09-._~");
        ligne("espace", u" "_s, "%20", "%20", "%20");
        ligne("plus", u"+"_s, "%2B", "+", "%2B");
        ligne("et commercial", u"&"_s, "%26", "&", "%26");
        ligne("égal", u"="_s, "%3D", "=", "%3D");
        ligne("virgule", u"clients,articles"_s, "clients%2Carticles", "clients,articles",
              "clients,articles");
        // The input is plain text, never already encoded: its percent sign becomes %25, so
        // decoding once gives "%41" back and not "A".
        ligne("pourcent", u"%41"_s, "%2541", "%2541", "%2541");
        ligne("dièse", u"#"_s, "%23", "%23", "%23");
        ligne("barre verticale", u"tl/bloc/app|liste"_s, "tl%2Fbloc%2Fapp%7Cliste",
              "tl/bloc/app%7Cliste", "tl/bloc/app%7Cliste");
        // "?" would end a path and start the query, so chemin encodes it, while itemRequete,
        // already inside the query, keeps it.
        ligne("sous-délimiteurs", u"!'()*$;:@?"_s, "!'()*%24%3B%3A%40%3F", "!'()*$;:@%3F",
              "!'()*$;:@?");
        ligne("contrôles", u"\r\n\t"_s, "%0D%0A%09", "%0D%0A%09", "%0D%0A%09");
        ligne("accents", u"Été à"_s, "%C3%89t%C3%A9%20%C3%A0", "%C3%89t%C3%A9%20%C3%A0",
              "%C3%89t%C3%A9%20%C3%A0");
        // This character takes two UTF-16 units but must give a single four-byte sequence;
        // encoding the units separately would break it.
        ligne("émoji", QString::fromUcs4(U"\U0001F600"), "%F0%9F%98%80", "%F0%9F%98%80",
              "%F0%9F%98%80");
        // A lone surrogate is not text: the UTF-8 conversion turns it into "?".
        ligne("demi-paire seule", QString(QChar(0xD800)), "%3F", "%3F", "?");
        ligne("crochets et accolades", u"[]{}\"<>\\^`"_s, "%5B%5D%7B%7D%22%3C%3E%5C%5E%60",
              "%5B%5D%7B%7D%22%3C%3E%5C%5E%60", "%5B%5D%7B%7D%22%3C%3E%5C%5E%60");
    }
    void encoder()
    {
        QFETCH(QString, texte);
        QFETCH(QByteArray, champ);
        QFETCH(QByteArray, chemin);
        QFETCH(QByteArray, itemRequete);
        QCOMPARE(EncodagePourcent::champ(texte), champ);
        QCOMPARE(EncodagePourcent::chemin(texte), chemin);
        QCOMPARE(EncodagePourcent::itemRequete(texte), itemRequete);
    }
};

TAVOREL_ESSAI_MAIN(tst_EncodagePourcent)
#include "tst_EncodagePourcent.moc"
