/*
 * Checks the short texts made for table cells: decimals, weight ranges, dates and timestamps. The
 * expected texts are French, with a decimal comma and grouped thousands. Ranges show their bounds
 * with the same cent rounding as decimals, and a bound that rounds to zero counts as absent.
 */
#include "EnvironnementEssai.h"
#include "TextesCellules.h"

#include <QJsonValue>

using Valeurs = QMap<QString, LigneBrute::Valeur>;

namespace {

// Shortens the rows below by building a cell value from JSON, so that numbers, texts and booleans
// reach textePlage with their own types.
LigneBrute::Valeur v(const QJsonValue &json)
{
    return LigneBrute::Valeur::depuisJSON(json);
}

} // namespace

class tst_TextesCellules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Runs before the first test and sets the default locale that decimal() changes and then
        // puts back.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    }

    void decimal_data()
    {
        QTest::addColumn<double>("valeur");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("entier") << 1.0 << "1";
        QTest::newRow("demi") << 2.5 << "2,5";
        QTest::newRow("trois") << 3.0 << "3";
        QTest::newRow("deux décimales") << 1.234 << "1,23";
        QTest::newRow("arrondi") << 1.006 << "1,01";
        QTest::newRow("négatif") << -12.5 << "-12,5";
        // -0.001 rounds to zero and must lose its sign: 0, not -0.
        QTest::newRow("zéro négatif") << -0.001 << "0";
        QTest::newRow("groupes") << 1234567.0 << QString("1\u202f234\u202f567");
        QTest::newRow("groupes et décimales") << 1234.567 << QString("1\u202f234,57");
        QTest::newRow("presque nul") << 0.004 << "0";
        // An exact half cent rounds away from zero, so -0.005 becomes -0,01 and not 0.
        QTest::newRow("demi-centime négatif") << -0.005 << "-0,01";
        // The double nearest 1.115 lies slightly below it, so rounding the stored binary value
        // directly would give 1,11. The expected text follows the decimal number as typed.
        QTest::newRow("demi-centime") << 1.115 << "1,12";
    }
    // French digits and the money rounding whatever the process locale; the zero test reads the
    // rounded value ("" only for what is written "0").
    void decimal()
    {
        QFETCH(double, valeur);
        QFETCH(QString, attendu);
        for (const QLocale &locale :
             {QLocale(QLocale::French, QLocale::France),
              QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c()}) {
            QLocale::setDefault(locale);
            QString t = texteDecimal(valeur);
            const QString vide = texteDecimal(valeur, true);
            // The locale is restored before the comparisons because a failing QCOMPARE returns at
            // once and would leave the wrong default to later tests.
            QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
            // The grouping character differs between locale data versions.
            t.replace(QChar(0xa0), QChar(0x202f));
            QCOMPARE(t, attendu);
            QCOMPARE(vide.isEmpty(), attendu == u"0");
        }
    }

    void plage_data()
    {
        QTest::addColumn<Valeurs>("valeurs");
        QTest::addColumn<QString>("attendu");
        const QString mn("Poids minimum"), mx("Poids maximum");
        QTest::newRow("zéros") << Valeurs{{mn, v(0)}, {mx, v(0)}} << "";
        QTest::newRow("absents") << Valeurs{} << "";
        QTest::newRow("min seul") << Valeurs{{mn, v(10)}, {mx, v(0)}} << "> 10";
        QTest::newRow("max seul") << Valeurs{{mx, v(20)}} << "< 20";
        QTest::newRow("les deux") << Valeurs{{mn, v(10)}, {mx, v(20.5)}} << "10 > 20,5";
        // With a negative minimum the range shows that bound alone; the maximum of 20 does not
        // appear.
        QTest::newRow("min négatif") << Valeurs{{mn, v(-5)}, {mx, v(20)}} << "> -5";
        // Values that aren't JSON numbers are not converted: neither the text 10 nor true counts
        // as a bound.
        QTest::newRow("textes") << Valeurs{{mn, v(QString("10"))}, {mx, v(true)}} << "";
        QTest::newRow("bornes presque nulles") << Valeurs{{mn, v(0.004)}, {mx, v(-0.001)}} << "";
        QTest::newRow("min arrondi au centime") << Valeurs{{mn, v(0.005)}} << "> 0,01";
    }
    void plage()
    {
        QFETCH(Valeurs, valeurs);
        QFETCH(QString, attendu);
        // The caller passes the name of the minimum alone, yet the maximum is found too, under the
        // matching name.
        QCOMPARE(TextesCellules::textePlage(valeurs, QString("Poids minimum")), attendu);
    }

    void dateCourte_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("année longue") << "05/03/2024" << "05/03/24";
        QTest::newRow("tirets") << "05-03-2024" << "05-03-2024";
        QTest::newRow("neuf") << "5/03/2024" << "5/03/2024";
        QTest::newRow("onze") << "05/03/20245" << "05/03/20245";
        // The text has ten characters and a slash in third place, which is enough: the seventh and
        // eighth characters, 20, are cut without looking at the sixth. The nine and eleven
        // character rows stay whole.
        QTest::newRow("seul le troisième") << "05/0332024" << "05/03324";
    }
    void dateCourte()
    {
        QFETCH(QString, texte);
        QFETCH(QString, attendu);
        QCOMPARE(TextesCellules::dateCourte(texte), attendu);
    }

    void dates()
    {
        QCOMPARE(TextesCellules::texteDate(std::nullopt), QString());
        QCOMPARE(TextesCellules::texteHorodatage(std::nullopt), QString());
        QCOMPARE(TextesCellules::texteDate(QDate(2024, 3, 5)), QString("05/03/24"));
        // The instant is built in local time and expected at the same hour, so the result does not
        // depend on the zone of the machine.
        const QDateTime moment(QDate(2024, 3, 5), QTime(14, 7), Qt::LocalTime);
        QCOMPARE(TextesCellules::texteHorodatage(moment), QString("05/03/24 14:07"));
    }
};

TAVOREL_ESSAI_MAIN(tst_TextesCellules)
#include "tst_TextesCellules.moc"
