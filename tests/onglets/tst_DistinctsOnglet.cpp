/*
 * Checks the distinct values offered by a tab's quick filters, computed from one small snapshot of
 * rows and names. One case asks for a single column key at a time, the other for all the filters
 * of a tab.
 */
#include "EnvironnementEssai.h"

#include "onglets/DistinctsOnglet.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

ListeSnapshot snapshot()
{
    // The rows mix types and repeat values on purpose: "b" twice, 12 as number and as text, an
    // empty family, and rows lacking some fields.
    const QByteArray json = R"([
        {"Id": 1, "Famille": "b", "Infos": "Couleur\tRouge", "Données": {"Poids": 2}, "Id Rep": 7},
        {"Id": 2, "Famille": "B", "Infos": "Couleur\tbleu", "Données": {"Poids": "2"}, "Id Rep": 8},
        {"Id": 3, "Famille": "é", "Données": {"Poids": true}, "Id Rep": 99},
        {"Id": 4, "Famille": 12},
        {"Id": 5, "Famille": ""},
        {"Id": 6, "Famille": "b", "Infos": "Couleur\tRouge"},
        {"Id": 7, "Famille": "12"}
    ])";
    ListeSnapshot s;
    s.lignes = *TableLignes::depuisJSON(QJsonDocument::fromJson(json).array());
    // Representative 99, used by row 3, is left without a name.
    s.noms = {{7, u"Morin"_s}, {8, u"Ardent"_s}};
    return s;
}

} // namespace

class tst_DistinctsOnglet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valeurs_data()
    {
        QTest::addColumn<QString>("cle");
        QTest::addColumn<QStringList>("attendues");
        // Unique (the number 12 and the text "12" once), empties dropped, in code-point order
        // (not the locale's).
        QTest::newRow("colonne") << u"Famille"_s << QStringList{u"12"_s, u"B"_s, u"b"_s, u"é"_s};
        // Rows 1 and 6 share Rouge, listed once; the capital R sorts before the small b.
        QTest::newRow("infos") << u"I-Couleur"_s << QStringList{u"Rouge"_s, u"bleu"_s};
        // The number 2 and the text "2" become one value, and true reads "Oui".
        QTest::newRow("données") << u"D-Poids"_s << QStringList{u"2"_s, u"Oui"_s};
        // An id without a name gives nothing.
        QTest::newRow("noms") << u"N-Id Rep"_s << QStringList{u"Ardent"_s, u"Morin"_s};
        QTest::newRow("absente") << u"Ville"_s << QStringList{};
    }

    void valeurs()
    {
        QFETCH(QString, cle);
        QFETCH(QStringList, attendues);
        QCOMPARE(DistinctsOnglet::valeurs(snapshot(), cle), attendues);
    }

    // A tab's filters that list the rows' values, under their column key.
    void parOnglet()
    {
        const auto d = DistinctsOnglet::calculer(u"Factures"_s, QDate(2026, 12, 16), snapshot());
        // The rows have no "Id Représentant" field, yet its key is present: the keys come from the
        // tab, not from the values found.
        QCOMPARE(d.keys(), QStringList{u"N-Id Représentant"_s});
        QVERIFY(DistinctsOnglet::calculer(u"Remises"_s, QDate(2026, 12, 16), snapshot()).isEmpty());
    }
};

TAVOREL_ESSAI_MAIN(tst_DistinctsOnglet)
#include "tst_DistinctsOnglet.moc"
