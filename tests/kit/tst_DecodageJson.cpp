#include "DecodageJson.h"
#include "EnvironnementEssai.h"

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
        QTest::newRow("fraction") << 2.5 << false << false;
        QTest::newRow("nan") << std::nan("") << false << false;
        QTest::newRow("infini") << std::numeric_limits<double>::infinity() << false << false;
        QTest::newRow("enorme") << 1e300 << false << false;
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
        if (ok32)
            QCOMPARE(*DecodageJson::entier32(QJsonValue(nombre)), static_cast<int>(nombre));
    }
    void lecturesIndulgentes()
    {
        QCOMPARE(DecodageJson::entier64Ou(QJsonValue(QStringLiteral("12")), 7), 7);
        QCOMPARE(DecodageJson::entier32Ou(QJsonValue(), 3), 3);
        QCOMPARE(DecodageJson::texteOu(QJsonValue(12), QStringLiteral("d")), QStringLiteral("d"));
        QCOMPARE(DecodageJson::booleenOu(QJsonValue(1), true), true);
    }
};

TAVOREL_ESSAI_MAIN(tst_DecodageJson)
#include "tst_DecodageJson.moc"
