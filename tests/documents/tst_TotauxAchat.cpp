/*
 * Checks the purchase totals that TotauxAchat::calculer draws from the lines, an adjustment and
 * the payments. Rows of JSON become LigneBrute lists through lignes(); one test varies lines and
 * adjustment without payments, the other gives payments without lines.
 */
#include "EnvironnementEssai.h"
#include "documents/TotauxAchat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A list that cannot be decoded becomes an empty one, so a mistyped row shows up as totals of
// zero.
QList<LigneBrute> lignes(const QByteArray &json)
{
    return LigneBrute::listeDepuisJSON(QJsonDocument::fromJson(json).array()).value_or(QList<LigneBrute>());
}

} // namespace

class TestTotauxAchat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void totaux_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("ajustement");
        QTest::addColumn<double>("tva");
        QTest::addColumn<double>("ttc");
        QTest::addColumn<double>("retenues");

        QTest::newRow("rien") << QByteArray("[]") << qint64(0) << 0.0 << 0.0 << 0.0;
        // The adjustment is in cents and goes to both VAT and total: 20 + 0.03 = 20.03 and 120 +
        // 0.03 = 120.03.
        QTest::newRow("une ligne ajustée")
            << QByteArray(R"([{"Montant HT": 100, "Montant TTC": 120, "Taux TVA": 20}])")
            << qint64(3) << 20.03 << 120.03 << 0.0;
        QTest::newRow("retenue")
            << QByteArray(R"([{"Référence": "RETENUE", "Montant TTC": -50}])") << qint64(0)
            << 0.0 << 0.0 << -50.0;
        // With an amount before tax, the same reference is an ordinary line: its -50 goes to the
        // total and not to the deductions. Without a rate, the 8.33 between the two amounts is not
        // counted as VAT.
        QTest::newRow("retenue avec HT")
            << QByteArray(R"([{"Référence": "RETENUE", "Montant HT": -41.67, "Montant TTC": -50}])")
            << qint64(0) << 0.0 << -50.0 << 0.0;
        // The reference is compared with its case, so this line is not a deduction, and its amount
        // does not enter the total either.
        QTest::newRow("retenue en minuscules")
            << QByteArray(R"([{"Référence": "retenue", "Montant TTC": -50}])") << qint64(0) << 0.0
            << 0.0 << 0.0;
        QTest::newRow("exonérée")
            << QByteArray(R"([{"Montant HT": 100, "Montant TTC": 100, "Taux TVA": 0}])")
            << qint64(0) << 0.0 << 100.0 << 0.0;
        QTest::newRow("textes") << QByteArray(R"([{"Montant HT": "100", "Montant TTC": "120", "Taux TVA": "20"}])")
                                << qint64(0) << 0.0 << 0.0 << 0.0;
        // -150 cents takes 1.50 from each: 2 - 1.5 = 0.5 and 12 - 1.5 = 10.5.
        QTest::newRow("ajustement négatif")
            << QByteArray(R"([{"Montant HT": 10, "Montant TTC": 12, "Taux TVA": 20}])")
            << qint64(-150) << 0.5 << 10.5 << 0.0;
    }

    void totaux()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, ajustement);
        QFETCH(double, tva);
        QFETCH(double, ttc);
        QFETCH(double, retenues);
        const TotauxAchat t = TotauxAchat::calculer(lignes(json), ajustement, {});
        QCOMPARE(t.tva, tva);
        QCOMPARE(t.ttc, ttc);
        QCOMPARE(t.retenues, retenues);
        QCOMPARE(t.regle, 0.0);
    }

    void regle()
    {
        const auto r = lignes(R"([{"Montant": 30.5}, {"Montant": "12"}, {"Montant": 10}])");
        // 30.5 + 10 = 40.5: the amount given as text is skipped, and the adjustment of 500 does
        // not touch what was paid.
        QCOMPARE(TotauxAchat::calculer({}, 500, r).regle, 40.5);
    }
};

TAVOREL_ESSAI_MAIN(TestTotauxAchat)
#include "tst_TotauxAchat.moc"
