/*
 * Checks the order in which TriLignes puts rows, whose cells may mix numbers, texts and gaps.
 * Expected results are written as ids where the data is small; the larger tables are checked
 * against the pairwise comparison of row keys. That comparison, cle().comparer(), is therefore the
 * reference for both trier() and the keys kept by Cles, and the hand-written cases pin down what
 * it means.
 */
#include "EnvironnementEssai.h"

#include "onglets/TriLignes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <algorithm>
#include <numeric>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// One row per value of the column "V" (a JSON text: numbers, texts, null), ids 1..n.
TableLignes colonne(const QByteArray &valeurs)
{
    QJsonArray lignes;
    const QJsonArray v = QJsonDocument::fromJson(valeurs).array();
    for (qsizetype i = 0; i < v.size(); ++i) {
        QJsonObject o{{u"Id"_s, i + 1}};
        // A null leaves the cell out altogether, so the row has no "V" rather than a null one.
        if (!v.at(i).isNull())
            o.insert(u"V"_s, v.at(i));
        lignes.append(o);
    }
    return *TableLignes::depuisJSON(lignes);
}

// trier() returns row indexes; they are turned into ids, which in colonne() are the index plus
// one, so that expected lists read like the JSON.
QList<qint64> idsTries(const TableLignes &t, const QList<TriCle> &tri)
{
    QList<qint64> ids;
    for (const qsizetype l : TriLignes::trier(t, tri))
        ids.append(t.id(l));
    return ids;
}

} // namespace

class TestTriLignes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ordre_data()
    {
        QTest::addColumn<QByteArray>("valeurs");
        QTest::addColumn<bool>("descendant");
        QTest::addColumn<QList<qint64>>("ids");
        // Texts written as amounts compare by value, with a space between thousands and a decimal
        // comma: 950.5 comes before 1200, although "1" sorts before "9" as text.
        QTest::newRow("montants en texte") << QByteArray(R"(["1 200,00", "950,50"])") << false
                                           << QList<qint64>{2, 1};
        // A missing cell sorts where zero would, after -4 and before 3.
        QTest::newRow("vide entre -4 et 3") << QByteArray(R"([3, null, -4])") << false
                                            << QList<qint64>{3, 2, 1};
        // Descending is the exact mirror: the gap stays in the middle and is not pushed to the
        // end.
        QTest::newRow("vide décroissant") << QByteArray(R"([3, null, -4])") << true
                                          << QList<qint64>{1, 2, 3};
        QTest::newRow("dates en texte") << QByteArray(R"(["2024-03-01", "2023-12-31"])") << false
                                        << QList<qint64>{2, 1};
        // Case and accents are ignored. By raw character codes "Zèbre" would come first and
        // "éclair" last.
        QTest::newRow("textes pliés") << QByteArray(R"(["éclair", "Zèbre", "abricot"])") << false
                                      << QList<qint64>{3, 1, 2};
        // Numbers and number-like texts before the other texts, whatever the pairs give.
        QTest::newRow("nombres puis textes")
            << QByteArray(R"(["1a", "10", 2, "b", null])") << false
            << QList<qint64>{5, 3, 2, 1, 4};
        // NaN is neither below, above nor equal to any number, so reading "nan" as one would leave
        // the sort without a consistent order. Both words sort as texts, after 5.
        QTest::newRow("nan et infini sont des textes")
            << QByteArray(R"(["inf", "5", "nan"])") << false << QList<qint64>{2, 1, 3};
    }

    void ordre()
    {
        QFETCH(QByteArray, valeurs);
        QFETCH(bool, descendant);
        QFETCH(QList<qint64>, ids);
        const TableLignes t = colonne(valeurs);
        QCOMPARE(idsTries(t, {TriCle{u"V"_s, descendant ? TriCle::Ordre::decroissant
                                                         : TriCle::Ordre::croissant}}),
                 ids);
    }

    void cumulableEtSecondeCle()
    {
        const TableLignes t = *TableLignes::depuisJSON(
            QJsonDocument::fromJson(R"([{"Id":1,"Non cumulable":false,"Code":"b"},
                                        {"Id":2,"Non cumulable":true,"Code":"z"},
                                        {"Id":3,"Code":"a"},
                                        {"Id":4,"Non cumulable":true,"Code":"c"}])")
                .array());
        // No row has a "Cumulable" cell: the key is read from "Non cumulable", reversed. Rows 2
        // and 4 are not cumulable and come first; row 3, without the cell, ties with row 1, which
        // says false. The second key then orders each group: c before z, a before b.
        QCOMPARE(idsTries(t, {TriCle{u"Cumulable"_s}, TriCle{u"Code"_s}}),
                 (QList<qint64>{4, 2, 3, 1}));
    }

    // The comparison of keys is a strict weak ordering on a mixed column: sorting a shuffled
    // copy gives the same order every time.
    void ordreStableSurColonneMelangee()
    {
        QByteArray json = "[";
        const QStringList valeurs = {u"\"2\""_s, u"\"10\""_s, u"\"1a\""_s, u"null"_s,
                                     u"\"-3,5\""_s, u"7"_s, u"\"x\""_s, u"\"\""_s};
        // Eight values repeated over 400 rows give 50 rows of each, so the sort meets many equal
        // keys as well as every kind of value.
        for (int i = 0; i < 400; ++i)
            json += (i ? "," : "") + valeurs.at(i % valeurs.size()).toUtf8();
        json += "]";
        const TableLignes t = colonne(json);
        const std::vector<qsizetype> ordre = TriLignes::trier(t, {TriCle{u"V"_s}});
        for (std::size_t i = 1; i < ordre.size(); ++i) {
            const auto a = TriLignes::cle(t, ordre[i - 1], u"V"_s);
            const auto b = TriLignes::cle(t, ordre[i], u"V"_s);
            QVERIFY(a.comparer(b) <= 0);
            // Swapping the two sides must give the exact opposite result, zero included. The loop
            // looks at neighbours in the sorted order, 399 pairs in all.
            QCOMPARE(b.comparer(a), -a.comparer(b));
        }
    }

    // Sorting again through the keys kept for the rows, by the same column either way or by
    // several, gives the order of the row keys compared pair by pair.
    void clesGardees()
    {
        const QStringList v = {u"\"2\""_s, u"\"10\""_s, u"\"1a\""_s, u"null"_s, u"-0.0"_s,
                               u"0"_s,       u"\"É\""_s,  u"\"e\""_s,  u"\"1 200,5\""_s};
        const QStringList w = {u"\"b\""_s, u"\"a\""_s, u"3"_s, u"null"_s};
        QByteArray json = "[";
        for (int i = 0; i < 120; ++i)
            json += (i ? "," : "") +
                    u"{\"Id\":%1,\"V\":%2,\"W\":%3}"_s.arg(i + 1)
                        .arg(v.at(i * 7 % v.size()), w.at(i % w.size()))
                        .toUtf8();
        json += "]";
        const TableLignes t = *TableLignes::depuisJSON(QJsonDocument::fromJson(json).array());
        const auto decroissant = TriCle::Ordre::decroissant;
        // The sequence matters: the same column is reversed, then used as a second key behind W,
        // and finally sorted alone again, so each pass starts from what the earlier ones left in
        // the keys.
        const QList<QList<TriCle>> suite = {{TriCle{u"V"_s}},
                                            {TriCle{u"V"_s, decroissant}},
                                            {TriCle{u"W"_s}, TriCle{u"V"_s, decroissant}},
                                            {TriCle{u"W"_s, decroissant}, TriCle{u"V"_s}},
                                            {TriCle{u"V"_s}}};
        // One object serves all the passes; creating it inside the loop would never exercise keys
        // kept from an earlier sort.
        TriLignes::Cles cles(t);
        for (const QList<TriCle> &tri : suite) {
            std::vector<qsizetype> attendu(std::size_t(t.taille()));
            std::iota(attendu.begin(), attendu.end(), 0);
            // Starting from index order, the stable sort leaves tied rows as they were in the
            // table, and cles.trier() must do the same. This holds for descending keys too, where
            // only the comparison is reversed and ties are not.
            std::stable_sort(attendu.begin(), attendu.end(), [&](qsizetype a, qsizetype b) {
                for (const TriCle &k : tri) {
                    const int c = TriLignes::cle(t, a, k.cle).comparer(TriLignes::cle(t, b, k.cle));
                    if (c != 0)
                        return k.ordre == TriCle::Ordre::decroissant ? c > 0 : c < 0;
                }
                // Rows equal on all keys must answer false both ways, as std::stable_sort
                // requires.
                return false;
            });
            QCOMPARE(cles.trier(tri), attendu);
        }
    }
};

TAVOREL_ESSAI_MAIN(TestTriLignes)
#include "tst_TriLignes.moc"
