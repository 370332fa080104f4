/*
 * Each table row feeds one JSON body to DonneesEtat::depuisOctets and states whether that reader
 * is expected to answer. When it is, the same bytes go through QJsonDocument and
 * DonneesEtat::depuisJSON, and the two results are compared cell by cell, then as a whole. When it
 * is not, an empty optional is all that is required and the test ends there.
 */
#include "DonneesEtat.h"
#include "EnvironnementEssai.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

// A report's rows read from the reply's bytes give what Qt's reader gives, value for value, or
// leave the reply to it.
class tst_DonneesEtat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commeLeLecteurGeneral_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<bool>("rapide"); // the fast reader answers itself
        // 9007199254740993 is 2^53 + 1, which a double cannot hold, and 18446744073709551615 is
        // the largest unsigned 64-bit value, so a reader that rounds or overflows differently from
        // Qt's shows up here.
        QTest::newRow("valeurs de chaque sorte")
            << QByteArray("{\"nombre\": 3, \"lignes\": [[\"F1\", 12.5, 7, true, false, null, [1]],"
                          " [\"\\u00e9t\\u00e9 \\\"x\\\"\", -0, 1e3, 9007199254740993, 18446744073709551615,"
                          " -9223372036854775808, \"€\"]], \"totaux\": [\"\", 1234567.891]}")
            << true;
        QTest::newRow("une ligne qui n'est pas une liste")
            << QByteArray("{\"nombre\": 2, \"lignes\": [[\"a\"], \"b\"], \"totaux\": [1]}") << true;
        QTest::newRow("clés d'un autre type")
            << QByteArray("{\"nombre\": 2.5, \"lignes\": {\"a\": 1}, \"totaux\": \"x\"}") << true;
        // 4294967296 is 2^32: keeping just the low 32 bits would give 0.
        QTest::newRow("nombre hors des 32 bits")
            << QByteArray("{\"nombre\": 4294967296, \"lignes\": []}") << true;
        QTest::newRow("objet dans une cellule")
            << QByteArray("{\"lignes\": [[{\"Nom\": \"Durand\"}]]}") << false;
        QTest::newRow("clé envoyée deux fois")
            << QByteArray("{\"nombre\": 1, \"nombre\": 2}") << false;
        QTest::newRow("pas un objet") << QByteArray("[1, 2]") << false;
        QTest::newRow("pas du JSON") << QByteArray("{\"lignes\": [[\"a\"]") << false;
    }

    void commeLeLecteurGeneral()
    {
        QFETCH(QByteArray, corps);
        QFETCH(bool, rapide);
        const std::optional<DonneesEtat> lu = DonneesEtat::depuisOctets(corps);
        QCOMPARE(lu.has_value(), rapide);
        if (!rapide)
            return;
        const std::optional<DonneesEtat> attendu =
            DonneesEtat::depuisJSON(QJsonDocument::fromJson(corps).object());
        QVERIFY(attendu);
        QCOMPARE(lu->nombre, attendu->nombre);
        QCOMPARE(lu->lignes.size(), attendu->lignes.size());
        for (qsizetype l = 0; l < lu->lignes.size(); ++l) {
            // Sizes are compared before the loop because a failing QCOMPARE returns at once, which
            // keeps the index within both lists.
            QCOMPARE(lu->lignes[l].size(), attendu->lignes[l].size());
            for (qsizetype c = 0; c < lu->lignes[l].size(); ++c) {
                QCOMPARE(lu->lignes[l][c].texte(), attendu->lignes[l][c].texte());
                QCOMPARE(lu->lignes[l][c].nombre(), attendu->lignes[l][c].nombre());
                QCOMPARE(lu->lignes[l][c].estVide(), attendu->lignes[l][c].estVide());
            }
        }
        // The totals have no check of their own above and rely on this equality.
        QVERIFY(*lu == *attendu);
    }
};

TAVOREL_ESSAI_MAIN(tst_DonneesEtat)
#include "tst_DonneesEtat.moc"
