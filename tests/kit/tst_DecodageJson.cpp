/*
 * Checks the readers that turn JSON values into C++ integers, texts and booleans without
 * converting between types. A value of another type, or a number that doesn't fit, comes back
 * absent, or as the given default in the readers ending in Ou. Integers get the closest attention:
 * their limits at 32 and 64 bits, and the digits lost when a number passes through a double.
 */
#include "DecodageJson.h"
#include "EnvironnementEssai.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

class tst_DecodageJson : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void entiers_data()
    {
        QTest::addColumn<double>("nombre");
        QTest::addColumn<bool>("ok64");
        QTest::addColumn<bool>("ok32");
        QTest::newRow("zero") << 0.0 << true << true;
        QTest::newRow("negatif") << -42.0 << true << true;
        // A fraction is refused, not truncated.
        QTest::newRow("fraction") << 2.5 << false << false;
        QTest::newRow("nan") << std::nan("") << false << false;
        QTest::newRow("infini") << std::numeric_limits<double>::infinity() << false << false;
        QTest::newRow("enorme") << 1e300 << false << false;
        // 2^63 is one more than the largest qint64, while -2^63 is exactly the smallest, so the
        // two limits aren't symmetrical. The same holds for 2^31 and -2^31 at 32 bits.
        QTest::newRow("2^63") << 9223372036854775808.0 << false << false;
        QTest::newRow("-2^63") << -9223372036854775808.0 << true << false;
        QTest::newRow("2^31") << 2147483648.0 << true << false;
        QTest::newRow("-2^31") << -2147483648.0 << true << true;
    }
    void entiers()
    {
        QFETCH(double, nombre);
        QFETCH(bool, ok64);
        QFETCH(bool, ok32);
        QCOMPARE(DecodageJson::entier64(nombre).has_value(), ok64);
        QCOMPARE(DecodageJson::entier32(nombre).has_value(), ok32);
        // Compared only when the row expects a value: the optional would otherwise be empty, and
        // casting an out-of-range double to int is undefined.
        if (ok32)
            QCOMPARE(*DecodageJson::entier32(QJsonValue(nombre)), static_cast<int>(nombre));
    }
    // A JSON integer beyond 2^53 keeps every digit through entier64Exact, not through a double.
    void entierExact()
    {
        // The numbers come from parsed JSON text because a double couldn't carry the first one:
        // 9007199254740993 is 2^53 + 1.
        const QJsonArray a =
            QJsonDocument::fromJson("[9007199254740993, 1.5, \"12\", -9223372036854775808]")
                .array();
        QCOMPARE(DecodageJson::entier64Exact(a.at(0)), std::optional<qint64>(9007199254740993LL));
        // The ordinary reader goes through a double and returns the neighbour ending in 992; it
        // doesn't report the loss.
        QCOMPARE(DecodageJson::entier64(a.at(0)), std::optional<qint64>(9007199254740992LL));
        QCOMPARE(DecodageJson::entier64Exact(a.at(1)), std::nullopt);
        // Digits inside a text aren't converted, even by the exact reader.
        QCOMPARE(DecodageJson::entier64Exact(a.at(2)), std::nullopt);
        QCOMPARE(DecodageJson::entier64Exact(a.at(3)),
                 std::optional<qint64>(std::numeric_limits<qint64>::min()));
    }

    void lecturesIndulgentes()
    {
        // The text "12" isn't read as a number, so the default 7 comes back.
        QCOMPARE(DecodageJson::entier64Ou(QJsonValue(QStringLiteral("12")), 7), 7);
        QCOMPARE(DecodageJson::entier32Ou(QJsonValue(), 3), 3);
        QCOMPARE(DecodageJson::texteOu(QJsonValue(12), QStringLiteral("d")), QStringLiteral("d"));
        QCOMPARE(DecodageJson::booleenOu(QJsonValue(1), true), true);
    }

    // Only a value of the right JSON type is read; anything else is absent, never a failure. An
    // empty text and false are values, not absence.
    void lecturesFacultatives_data()
    {
        QTest::addColumn<QJsonValue>("valeur");
        QTest::addColumn<std::optional<QString>>("texte");
        QTest::addColumn<std::optional<bool>>("booleen");
        QTest::addColumn<std::optional<qint64>>("entier");
        // Typed empty values are needed because std::nullopt alone has no column type, and the
        // type of each cell must match its column.
        const std::optional<QString> pasDeTexte;
        const std::optional<bool> pasDeBooleen;
        const std::optional<qint64> pasDEntier;
        // Undefined and null are distinct in QJsonValue, yet both read as absent.
        QTest::newRow("absente") << QJsonValue(QJsonValue::Undefined) << pasDeTexte << pasDeBooleen
                                 << pasDEntier;
        QTest::newRow("null") << QJsonValue() << pasDeTexte << pasDeBooleen << pasDEntier;
        QTest::newRow("texte") << QJsonValue(QStringLiteral("Été"))
                               << std::optional(QStringLiteral("Été")) << pasDeBooleen
                               << pasDEntier;
        QTest::newRow("texte vide")
            << QJsonValue(QString()) << std::optional(QString()) << pasDeBooleen << pasDEntier;
        QTest::newRow("texte d'un nombre")
            << QJsonValue(QStringLiteral("12")) << std::optional(QStringLiteral("12"))
            << pasDeBooleen << pasDEntier;
        QTest::newRow("faux") << QJsonValue(false) << pasDeTexte << std::optional(false)
                              << pasDEntier;
        QTest::newRow("vrai") << QJsonValue(true) << pasDeTexte << std::optional(true)
                              << pasDEntier;
        // Zero is a value too. The type is spelt out because a plain 0 would make an optional of
        // int, not of qint64.
        QTest::newRow("zéro") << QJsonValue(0) << pasDeTexte << pasDeBooleen
                              << std::optional<qint64>(0);
        QTest::newRow("tableau") << QJsonValue(QJsonArray{QStringLiteral("a")}) << pasDeTexte
                                 << pasDeBooleen << pasDEntier;
        QTest::newRow("objet") << QJsonValue(QJsonObject{{QStringLiteral("ok"), true}})
                               << pasDeTexte << pasDeBooleen << pasDEntier;
    }
    void lecturesFacultatives()
    {
        QFETCH(QJsonValue, valeur);
        QFETCH(std::optional<QString>, texte);
        QFETCH(std::optional<bool>, booleen);
        QFETCH(std::optional<qint64>, entier);
        // The same value goes through all three readers, so a row also shows that the other two
        // don't claim it.
        QCOMPARE(DecodageJson::texte(valeur), texte);
        QCOMPARE(DecodageJson::booleen(valeur), booleen);
        QCOMPARE(DecodageJson::entier64(valeur), entier);
    }
};

TAVOREL_ESSAI_MAIN(tst_DecodageJson)
#include "tst_DecodageJson.moc"
