/*
 * Checks the two halves of an incremental synchronisation: accepting or refusing a stored time
 * cursor, and merging a delta of rows into cached ones. The merge matches rows by identity, taken
 * from the row's id or from a function the caller passes, and drops the rows a predicate marks as
 * deleted. Merged rows are sorted before they are compared, so these tests do not fix the order in
 * which the merge returns them.
 */
#include "SynchronisationTable.h"

#include "EnvironnementEssai.h"

#include <QTest>

#include <algorithm>

namespace {

struct Ligne
{
    qint64 id = 0;
    QString code;

    // Compares id and code, so a merge that keeps the right id with an outdated code still fails
    // the test.
    bool operator==(const Ligne &) const = default;
};

// The deletion mark of incremental replies: a code beginning with a lower-case "x".
bool marqueeSupprimee(const Ligne &ligne)
{
    return ligne.code.startsWith(u'x');
}

// Sorts its own copy. The code breaks ties between equal ids, so the result stays predictable even
// if a merge leaves duplicates behind.
QList<Ligne> tries(QList<Ligne> lignes)
{
    std::sort(lignes.begin(), lignes.end(), [](const Ligne &a, const Ligne &b) {
        return a.id != b.id ? a.id < b.id : a.code < b.code;
    });
    return lignes;
}

} // namespace

// Must stand outside the anonymous namespace, because the macro specialises a Qt template.
Q_DECLARE_METATYPE(Ligne)

class tst_SynchronisationTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void curseurValide_data()
    {
        // The optional keeps "no cursor stored" apart from "an empty cursor stored"; both are
        // refused.
        QTest::addColumn<std::optional<QString>>("curseur");
        QTest::addColumn<bool>("valide");
        // Fourteen digits: year, month, day, hour, minute, second, without separators.
        QTest::newRow("7 mars 2024 14:30:05")
            << std::optional(QStringLiteral("20240307143005")) << true;
        QTest::newRow("absent") << std::optional<QString>() << false;
        QTest::newRow("vide") << std::optional(QString()) << false;
        QTest::newRow("13 chiffres") << std::optional(QStringLiteral("2024030714300")) << false;
        QTest::newRow("15 chiffres") << std::optional(QStringLiteral("202403071430050")) << false;
        // The right number of digits is not enough; the date and time must exist, which also rules
        // out month 13 and hour 24.
        QTest::newRow("30 février") << std::optional(QStringLiteral("20240230120000")) << false;
        QTest::newRow("mois 13") << std::optional(QStringLiteral("20241307120000")) << false;
        QTest::newRow("heure 24") << std::optional(QStringLiteral("20240307240000")) << false;
        QTest::newRow("espace devant") << std::optional(QStringLiteral(" 20240307143005")) << false;
        // In Paris the clocks jump from 02:00 to 03:00 that night, so 02:30 never happens. The
        // expected result holds when the cursor is read as Paris time.
        QTest::newRow("31 mars 02:30, heure sautée à Paris")
            << std::optional(QStringLiteral("20240331023000")) << false;
        // 02:30 happens twice that night. It is ambiguous but real, so it is accepted.
        QTest::newRow("27 octobre 02:30, heure doublée")
            << std::optional(QStringLiteral("20241027023000")) << true;
        QTest::newRow("29 février bissextile")
            << std::optional(QStringLiteral("20240229000000")) << true;
    }
    void curseurValide()
    {
        QFETCH(std::optional<QString>, curseur);
        QFETCH(bool, valide);
        // A valid cursor comes back unchanged, an invalid one as nullopt.
        QCOMPARE(SynchronisationTable::curseurValide(curseur), valide ? curseur : std::nullopt);
    }

    void fusion_data()
    {
        QTest::addColumn<QList<Ligne>>("cache");
        QTest::addColumn<QList<Ligne>>("delta");
        QTest::addColumn<bool>("remplacer");
        QTest::addColumn<QList<Ligne>>("attendu");
        const QList<Ligne> trois{
            {1, QStringLiteral("A")}, {2, QStringLiteral("B")}, {3, QStringLiteral("C")}};
        // The three effects of a delta in one go: 2 is overwritten, 3 is removed by its mark, 4 is
        // added, and 1, which the delta does not mention, stays.
        QTest::newRow("modifiée, supprimée, ajoutée")
            << trois
            << QList<Ligne>{{2, QStringLiteral("B2")},
                            {3, QStringLiteral("x3")},
                            {4, QStringLiteral("D")}}
            << false
            << QList<Ligne>{
                   {1, QStringLiteral("A")}, {2, QStringLiteral("B2")}, {4, QStringLiteral("D")}};
        // An empty delta still empties the cache here: a full reply without rows means there are
        // none left.
        QTest::newRow("remplacer par un delta vide")
            << trois << QList<Ligne>{} << true << QList<Ligne>{};
        // Deletion marks count in a full replacement too, so 6 does not get in.
        QTest::newRow("remplacer garde le delta")
            << trois << QList<Ligne>{{5, QStringLiteral("E")}, {6, QStringLiteral("x6")}} << true
            << QList<Ligne>{{5, QStringLiteral("E")}};
        // The mark for 9 finds nothing to remove, and must not be stored as a row itself.
        QTest::newRow("suppression d'une ligne jamais vue")
            << trois << QList<Ligne>{{9, QStringLiteral("x9")}} << false << trois;
        QTest::newRow("X majuscule n'est pas une suppression")
            << trois << QList<Ligne>{{1, QStringLiteral("X1")}} << false
            << QList<Ligne>{
                   {1, QStringLiteral("X1")}, {2, QStringLiteral("B")}, {3, QStringLiteral("C")}};
        // Duplicates already in the cache are reduced as well, even when the delta brings nothing.
        QTest::newRow("doublon du cache: la dernière gagne")
            << QList<Ligne>{{1, QStringLiteral("ancienne")}, {1, QStringLiteral("récente")}}
            << QList<Ligne>{} << false << QList<Ligne>{{1, QStringLiteral("récente")}};
        // The delta is applied in order, so a row sent after its own deletion is back in the
        // result.
        QTest::newRow("supprimée puis renvoyée")
            << trois << QList<Ligne>{{2, QStringLiteral("x2")}, {2, QStringLiteral("B3")}} << false
            << QList<Ligne>{
                   {1, QStringLiteral("A")}, {2, QStringLiteral("B3")}, {3, QStringLiteral("C")}};
        QTest::newRow("envoyée deux fois: la dernière version")
            << trois << QList<Ligne>{{4, QStringLiteral("D")}, {4, QStringLiteral("D2")}} << false
            << QList<Ligne>{{1, QStringLiteral("A")},
                            {2, QStringLiteral("B")},
                            {3, QStringLiteral("C")},
                            {4, QStringLiteral("D2")}};
    }
    void fusion()
    {
        QFETCH(QList<Ligne>, cache);
        QFETCH(QList<Ligne>, delta);
        QFETCH(bool, remplacer);
        QFETCH(QList<Ligne>, attendu);
        const QList<Ligne> fusionnees =
            SynchronisationTable::fusion(cache, delta, remplacer, marqueeSupprimee);
        QCOMPARE(tries(fusionnees), attendu);
    }

    // The last argument replaces the default identity. Here it is the first letter, so "b2" takes
    // the place of "b1" although the texts differ.
    void fusionParIdentiteFournie()
    {
        // Rows whose identity is a text column.
        const QList<QString> cache{QStringLiteral("a1"), QStringLiteral("b1")};
        const QList<QString> delta{QStringLiteral("b2"), QStringLiteral("c1")};
        QList<QString> r = SynchronisationTable::fusion(
            cache, delta, false, [](const QString &) { return false; },
            [](const QString &ligne) { return ligne.left(1); });
        r.sort();
        QCOMPARE(
            r, (QList<QString>{QStringLiteral("a1"), QStringLiteral("b2"), QStringLiteral("c1")}));
    }
};

TAVOREL_ESSAI_MAIN(tst_SynchronisationTable)
#include "tst_SynchronisationTable.moc"
