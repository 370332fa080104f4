/*
 * Checks how a Cookie header is parsed into a map, built back from pairs and merged with newly
 * received cookies. The same rules run through the three parts: a name appears once, a later value
 * replaces an earlier one, and the output is sorted by name so that equal contents give equal
 * text. In a merge an empty value acts as a removal.
 */
#include "CookieHeader.h"
#include "EnvironnementEssai.h"

using Carte = QMap<QString, QString>;
using Cookies = QList<CookieHeader::Cookie>;

class tst_CookieHeader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void analyser_data()
    {
        // The column is an optional, so a missing header can be told apart from an empty one; a
        // missing one gives an empty map.
        QTest::addColumn<std::optional<QString>>("entete");
        QTest::addColumn<Carte>("attendu");
        QTest::newRow("absent") << std::optional<QString>() << Carte{};
        // Pieces are trimmed, the empty one between two semicolons is skipped, and "c" is dropped
        // for lack of an equals sign.
        QTest::newRow("blancs, vides, sans egal")
            << std::optional<QString>(QStringLiteral(" a=1; b=2 ;;c"))
            << Carte{{QStringLiteral("a"), QStringLiteral("1")},
                     {QStringLiteral("b"), QStringLiteral("2")}};
        QTest::newRow("le dernier gagne") << std::optional<QString>(QStringLiteral("a=1; a=2"))
                                          << Carte{{QStringLiteral("a"), QStringLiteral("2")}};
        // The cut is made at the first equals sign, so "x==y" gives the value "=y" and later signs
        // survive.
        QTest::newRow("egal dans la valeur") << std::optional<QString>(QStringLiteral("x==y"))
                                             << Carte{{QStringLiteral("x"), QStringLiteral("=y")}};
        // A pair without a name is dropped even though it has a value.
        QTest::newRow("nom vide") << std::optional<QString>(QStringLiteral("=v")) << Carte{};
        // Trimming covers spaces and tabs but not line breaks, so the second name keeps its
        // newline and is "\nb".
        QTest::newRow("tabulation, pas de saut de ligne")
            << std::optional<QString>(QStringLiteral("\ta=1\t;\nb=2"))
            << Carte{{QStringLiteral("a"), QStringLiteral("1")},
                     {QStringLiteral("\nb"), QStringLiteral("2")}};
    }
    void analyser()
    {
        QFETCH(std::optional<QString>, entete);
        QFETCH(Carte, attendu);
        QCOMPARE(CookieHeader::analyser(entete), attendu);
    }

    void construireTrieParPointDeCode()
    {
        QCOMPARE(CookieHeader::construire({{QStringLiteral("b"), QStringLiteral("2")},
                                           {QStringLiteral("a"), QStringLiteral("1")}}),
                 QStringLiteral("a=1; b=2"));
        QCOMPARE(CookieHeader::construire({}), QString());
        // Upper case sorts before lower case, 66 for "B" against 97 for "a", with no locale or
        // case folding involved.
        QCOMPARE(CookieHeader::construire({{QStringLiteral("a"), QStringLiteral("2")},
                                           {QStringLiteral("B"), QStringLiteral("1")}}),
                 QStringLiteral("B=1; a=2"));
        // U+1F600 sorts after U+FFFD by code point, though its first UTF-16 unit is smaller.
        const QString emoji = QString::fromUcs4(U"\U0001F600");
        const QString remplacement = QString::fromUcs4(U"\uFFFD");
        // QString's own comparison works on UTF-16 units and would put 0xD83D before 0xFFFD, the
        // reverse of the order expected here.
        QCOMPARE(CookieHeader::construire(
                     {{emoji, QStringLiteral("1")}, {remplacement, QStringLiteral("2")}}),
                 remplacement + QStringLiteral("=2; ") + emoji + QStringLiteral("=1"));
    }

    void fusionner_data()
    {
        QTest::addColumn<std::optional<QString>>("entete");
        QTest::addColumn<Cookies>("cookies");
        QTest::addColumn<QString>("attendu");
        // An empty value for a name that is not in the header adds nothing, not even "T=".
        QTest::newRow("valeur vide ignoree")
            << std::optional<QString>()
            << Cookies{{QStringLiteral("S"), QStringLiteral("abc")}, {QStringLiteral("T"), {}}}
            << QStringLiteral("S=abc");
        // Here the name is already in the header, so the empty value removes it and the other
        // cookie is carried over unchanged.
        QTest::newRow("valeur vide retire")
            << std::optional<QString>(QStringLiteral("S=old; U=1"))
            << Cookies{{QStringLiteral("U"), {}}} << QStringLiteral("S=old");
        QTest::newRow("ordre des noms") << std::optional<QString>()
                                        << Cookies{{QStringLiteral("b"), QStringLiteral("2")},
                                                   {QStringLiteral("a"), QStringLiteral("1")}}
                                        << QStringLiteral("a=1; b=2");
        // Cookies are applied in list order, so the later empty "a" cancels the one just set and
        // the result is an empty string.
        QTest::newRow("un vide plus tard retire le precedent")
            << std::optional<QString>()
            << Cookies{{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("a"), {}}}
            << QString();
        // Names differing in case are separate cookies; neither replaces the other.
        QTest::newRow("casse distincte") << std::optional<QString>()
                                         << Cookies{{QStringLiteral("a"), QStringLiteral("1")},
                                                    {QStringLiteral("A"), QStringLiteral("2")}}
                                         << QStringLiteral("A=2; a=1");
    }
    void fusionner()
    {
        QFETCH(std::optional<QString>, entete);
        QFETCH(Cookies, cookies);
        QFETCH(QString, attendu);
        QCOMPARE(CookieHeader::fusionner(entete, cookies), attendu);
    }
};

TAVOREL_ESSAI_MAIN(tst_CookieHeader)
#include "tst_CookieHeader.moc"
