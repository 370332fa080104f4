/*
 * Pins down which texts count as a decimal number and which as a 64-bit integer. Both readers
 * return an optional, so a refused text stays distinct from a zero that was read. Each table is
 * run by one slot that first compares presence and then the value.
 */
#include "EnvironnementEssai.h"
#include "LectureNombre.h"

#include <limits>

class tst_LectureNombre : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decimal_data()
    {
        // When the second column is false, the third is only a filler and is not compared.
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("lu");
        QTest::addColumn<double>("attendu");
        QTest::newRow("entier") << QString("12") << true << 12.0;
        QTest::newRow("décimales") << QString("12.25") << true << 12.25;
        QTest::newRow("signe moins") << QString("-0.5") << true << -0.5;
        QTest::newRow("signe plus") << QString("+3") << true << 3.0;
        // Digits may be missing on one side of the point, but not on both, as the refusal of a
        // lone point shows.
        QTest::newRow("point final") << QString("1.") << true << 1.0;
        QTest::newRow("point initial") << QString(".5") << true << 0.5;
        QTest::newRow("exposant") << QString("1e3") << true << 1000.0;
        QTest::newRow("exposant négatif") << QString("25E-1") << true << 2.5;
        QTest::newRow("vide") << QString() << false << 0.0;
        QTest::newRow("signe seul") << QString("-") << false << 0.0;
        QTest::newRow("point seul") << QString(".") << false << 0.0;
        // An exponent letter needs digits after it; the 1 is not read on its own.
        QTest::newRow("exposant vide") << QString("1e") << false << 0.0;
        // Blanks are not trimmed, so a caller with padded text has to strip it first.
        QTest::newRow("blanc devant") << QString(" 1") << false << 0.0;
        // Only the point separates decimals; a comma makes the whole text refused, not cut to 1.
        QTest::newRow("virgule") << QString("1,5") << false << 0.0;
        QTest::newRow("deux points") << QString("1.2.3") << false << 0.0;
        QTest::newRow("deux signes") << QString("+-1") << false << 0.0;
        // General number parsers often accept hexadecimal, inf and nan; here they are refused, so
        // a value that is read is a plain finite number.
        QTest::newRow("hexadécimal") << QString("0x10") << false << 0.0;
        QTest::newRow("infini") << QString("inf") << false << 0.0;
        QTest::newRow("nan") << QString("nan") << false << 0.0;
        // The syntax is right, but the value is beyond the largest double, about 1.8e308, and is
        // refused instead of becoming infinity.
        QTest::newRow("trop grand") << QString("1e400") << false << 0.0;
        // These characters are decimal digits in Unicode, yet only ASCII digits are read.
        QTest::newRow("chiffres arabes") << QString("١٢") << false << 0.0;
    }
    void decimal()
    {
        QFETCH(QString, texte);
        QFETCH(bool, lu);
        QFETCH(double, attendu);
        const std::optional<double> d = LectureNombre::decimal(texte);
        // A mismatch ends the function here, so the value below is read only when there is one.
        QCOMPARE(d.has_value(), lu);
        if (lu)
            QCOMPARE(*d, attendu);
    }

    void entier_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("lu");
        QTest::addColumn<qint64>("attendu");
        QTest::newRow("simple") << QString("42") << true << qint64(42);
        QTest::newRow("signes") << QString("-7") << true << qint64(-7);
        QTest::newRow("plus") << QString("+7") << true << qint64(7);
        // 2^63 - 1, the largest qint64; the next case is one more and must be refused, not wrapped
        // to a negative.
        QTest::newRow("limite") << QString("9223372036854775807") << true
                                << qint64(9223372036854775807LL);
        QTest::newRow("au-delà") << QString("9223372036854775808") << false << qint64(0);
        QTest::newRow("décimal") << QString("1.5") << false << qint64(0);
        QTest::newRow("plus moins") << QString("+-7") << false << qint64(0);
        QTest::newRow("vide") << QString() << false << qint64(0);
        // The minimum is one further from zero than the maximum, so reading the digits as a
        // positive number and then negating would overflow. The expected value comes from
        // numeric_limits because its digits alone do not fit a qint64 literal.
        QTest::newRow("minimum") << QString("-9223372036854775808") << true
                                 << std::numeric_limits<qint64>::min();
        QTest::newRow("zéros devant") << QString("007") << true << qint64(7);
        QTest::newRow("moins seul") << QString("-") << false << qint64(0);
        QTest::newRow("plus seul") << QString("+") << false << qint64(0);
        // Accepted as 1000 by the decimal reader, but an integer may hold only a sign and digits.
        QTest::newRow("exposant") << QString("1e3") << false << qint64(0);
        QTest::newRow("blanc devant") << QString(" 1") << false << qint64(0);
        QTest::newRow("chiffres arabes") << QString("١٢") << false << qint64(0);
    }
    void entier()
    {
        QFETCH(QString, texte);
        QFETCH(bool, lu);
        QFETCH(qint64, attendu);
        const std::optional<qint64> n = LectureNombre::entier(texte);
        QCOMPARE(n.has_value(), lu);
        if (lu)
            QCOMPARE(*n, attendu);
    }
};

TAVOREL_ESSAI_MAIN(tst_LectureNombre)
#include "tst_LectureNombre.moc"
