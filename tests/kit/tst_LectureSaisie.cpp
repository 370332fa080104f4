/*
 * Checks how typed amounts are read with the default currency format, and how a number is written
 * with a decimal point. An amount that cannot be read gives an absent value, which stays distinct
 * from zero.
 */
#include "EnvironnementEssai.h"
#include "LectureSaisie.h"

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

class tst_LectureSaisie : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void montant_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<std::optional<double>>("attendu");
        // An empty or blank field means zero, not an error.
        QTest::newRow("vide") << QString() << std::optional<double>(0.0);
        QTest::newRow("blancs") << u"   "_s << std::optional<double>(0.0);
        QTest::newRow("virgule") << u" 12,5 "_s << std::optional<double>(12.5);
        QTest::newRow("monnaie et groupes") << u"1 234,56 €"_s << std::optional<double>(1234.56);
        // As a double, 1.005 lies slightly below its decimal value, so rounding it naively to two
        // decimals would give 1.00 instead of 1.01.
        QTest::newRow("arrondi") << u"1,005"_s << std::optional<double>(1.01);
        // One stray character refuses the whole text; the leading 12,5 is not kept.
        QTest::newRow("faute de frappe") << u"12,5x"_s << std::optional<double>();
        QTest::newRow("deux virgules") << u"1,2,3"_s << std::optional<double>();
    }
    void montant()
    {
        QFETCH(QString, texte);
        QFETCH(std::optional<double>, attendu);
        QCOMPARE(LectureSaisie::montant(FormatMonnaie::parDefaut(), texte), attendu);
    }

    void decimalPoint_data()
    {
        QTest::addColumn<double>("valeur");
        QTest::addColumn<QString>("attendu");
        // A whole number still gets ".0".
        QTest::newRow("entier") << 10.0 << u"10.0"_s;
        QTest::newRow("moitié") << 2.5 << u"2.5"_s;
        // The fewest digits that give the same double back are written, not its long binary
        // expansion.
        QTest::newRow("le plus court") << 0.1 << u"0.1"_s;
        QTest::newRow("négatif") << -5.5 << u"-5.5"_s;
    }
    void decimalPoint()
    {
        QFETCH(double, valeur);
        QFETCH(QString, attendu);
        QCOMPARE(LectureSaisie::decimalPoint(valeur), attendu);
    }
};

TAVOREL_ESSAI_MAIN(tst_LectureSaisie)
#include "tst_LectureSaisie.moc"
