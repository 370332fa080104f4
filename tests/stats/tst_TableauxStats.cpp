/*
 * Calls the functions behind the statistics tables on hand-made data, without a server or a login,
 * and compares titles, alignments, totals and colours. The helper texte() writes plain numbers, so
 * a total can be expected as "60" whatever the money format; the geography and quantity tests use
 * FormatMonnaie instead. The tests share no data, but quantitesEnFrancais() changes the process
 * locale and must put it back.
 */
#include "EnvironnementEssai.h"

#include "stats/TableauxStats.h"
#include "stats/TeinteStats.h"

#include <QLocale>

#include <QTest>

using namespace Qt::StringLiterals;

// The statistics tables as texts: the total row sums the whole value lists, the geography
// table's header and alignments, one writer of quantities, the tints in both appearances.
class tst_TableauxStats : public QObject
{
    Q_OBJECT

    static QString texte(double v) { return QString::number(v); }

private Q_SLOTS:
    void totalDesListesEntieres_data()
    {
        QTest::addColumn<StatsReponse::Serie>("serie");
        QTest::addColumn<bool>("n1");
        QTest::addColumn<QList<TableauStats::Cellule>>("totalAttendu");
        // Three values for two labels: the table gets two rows plus the total, yet the total is 10
        // + 20 + 30 = 60 and not the 30 of the rows shown.
        StatsReponse::Serie plusDeValeurs;
        plusDeValeurs.libelles = {u"janv."_s, u"févr."_s};
        plusDeValeurs.hts = {10, 20, 30};
        plusDeValeurs.ht1s = {5, 5, 5};
        QTest::newRow("3 valeurs, 2 libellés")
            << plusDeValeurs << false
            << QList<TableauStats::Cellule>{{u"Total"_s}, {u"60"_s}};
        // Labels without values still give their rows, and the total row is there with 0.
        StatsReponse::Serie vide;
        vide.libelles = {u"janv."_s, u"févr."_s};
        QTest::newRow("listes vides") << vide << false
                                      << QList<TableauStats::Cellule>{{u"Total"_s}, {u"0"_s}};
    }
    void totalDesListesEntieres()
    {
        QFETCH(StatsReponse::Serie, serie);
        QFETCH(bool, n1);
        QFETCH(QList<TableauStats::Cellule>, totalAttendu);
        const TableauStats t = TableauStats::serie(serie, u"Mois"_s, false, n1, texte);
        QVERIFY(t.total);
        QCOMPARE(t.lignes.size(), serie.libelles.size() + 1);
        QCOMPARE(t.lignes.constLast(), totalAttendu);
    }

    void totalN1()
    {
        StatsReponse::Serie s;
        s.libelles = {u"janv."_s, u"févr."_s};
        s.hts = {10, 20, 30};
        s.ht1s = {5, 5, 5};
        const TableauStats t = TableauStats::serie(s, u"Mois"_s, false, true, texte);
        // Column 1 sums hts to 60 and column 2 sums ht1s to 5 + 5 + 5 = 15, the values without a
        // label included.
        QCOMPARE(t.lignes.constLast().at(1).texte, u"60"_s);
        QCOMPARE(t.lignes.constLast().at(2).texte, u"15"_s);
    }

    void enTeteGeographie()
    {
        StatsCalculs::Geographie g;
        // One row has a previous figure and the other has none. The N-1 and Prog. columns depend
        // on the flag passed below, not on what the rows hold.
        g.lignes = {{u"69"_s, u"Rhône"_s, 800, std::nullopt}, {u"01"_s, u"Ain"_s, 200, 100}};
        g.somme = 1000;
        using A = TableauStats::Alignement;
        const TableauStats sans = TableauStats::geographie(g, false, FormatMonnaie::parDefaut());
        QCOMPARE(sans.titres, (QStringList{u"Département"_s, u"C.A."_s, u"%"_s}));
        QCOMPARE(sans.alignements, (QList<A>{A::debut, A::fin, A::centre}));
        const TableauStats avec = TableauStats::geographie(g, true, FormatMonnaie::parDefaut());
        QCOMPARE(avec.titres,
                 (QStringList{u"Département"_s, u"C.A."_s, u"%"_s, u"N-1"_s, u"Prog."_s}));
        QCOMPARE(avec.alignements, (QList<A>{A::debut, A::fin, A::centre, A::fin, A::fin}));
    }

    // Quantities read the same in every tab, whatever the process locale.
    void quantitesEnFrancais()
    {
        const QLocale avant;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QString t = StatsCalculs::texte(1234.5, true, FormatMonnaie::parDefaut());
        // Put back before the checks, because a failing QCOMPARE leaves the function at once and
        // later tests would run with the English locale.
        QLocale::setDefault(avant);
        QCOMPARE(t, FormatMonnaie::quantite(1234.5));
        QVERIFY(t.contains(u','));
        // The comma alone proves little, since the American form 1,234.5 has one too; the absence
        // of a point rules that form out.
        QVERIFY(!t.contains(u'.'));
    }

    void teintes_data()
    {
        // The type named here must match the one in QFETCH exactly, so the expected colours are
        // wrapped in std::optional.
        QTest::addColumn<StatsCalculs::Teinte>("teinte");
        QTest::addColumn<bool>("sombre");
        QTest::addColumn<std::optional<QColor>>("attendue");
        using T = StatsCalculs::Teinte;
        QTest::newRow("vert clair") << T::vert << false << std::optional(QColor(0x1f, 0x9d, 0x3a));
        QTest::newRow("vert sombre") << T::vert << true << std::optional(QColor(0x30, 0xd1, 0x58));
        QTest::newRow("rouge clair") << T::rouge << false << std::optional(QColor(0xd7, 0x26, 0x1e));
        QTest::newRow("rouge sombre") << T::rouge << true << std::optional(QColor(0xff, 0x45, 0x3a));
        // This tint has no colour of its own, so an empty optional is expected.
        QTest::newRow("secondaire") << T::secondaire << true << std::optional<QColor>();
    }
    void teintes()
    {
        QFETCH(StatsCalculs::Teinte, teinte);
        QFETCH(bool, sombre);
        QFETCH(std::optional<QColor>, attendue);
        QCOMPARE(couleurTeinte(teinte, sombre), attendue);
    }
};

TAVOREL_ESSAI_MAIN(tst_TableauxStats)
#include "tst_TableauxStats.moc"
