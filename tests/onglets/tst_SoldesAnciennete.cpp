/*
 * Checks how SoldesAnciennete spreads the balances of the rows shown over four age brackets and a
 * total, and which label it finds for an account typed as a filter. Ages are counted from a fixed
 * day, and the rows are small JSON tables. calculer() receives row indexes, so a test decides
 * which rows count as shown.
 */
#include "EnvironnementEssai.h"

#include "onglets/SoldesAnciennete.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

// The dates in the rows are worked out from this day: 2026-11-16 is 30 days before it and
// 2026-09-16 is 91. Moving it shifts the rows across the bracket limits.
const QDate aujourdhui(2026, 12, 16);

TableLignes table(const QByteArray &json)
{
    return *TableLignes::depuisJSON(QJsonDocument::fromJson(json).array());
}

// Gives the index of every row, as if the whole table were shown.
std::vector<qsizetype> toutes(const TableLignes &t)
{
    std::vector<qsizetype> r;
    for (qsizetype l = 0; l < t.taille(); ++l)
        r.push_back(l);
    return r;
}

} // namespace

class tst_SoldesAnciennete : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One row at a time: the bracket its balance lands in (0 "+ de 90" … 3 "- de 30"), or none.
    void tranche_data()
    {
        QTest::addColumn<QByteArray>("ligne");
        QTest::addColumn<int>("tranche");
        // A limit belongs to the younger bracket: day 30 is still in 3 and day 31 goes to 2, then
        // day 60 stays in 2 and day 61 goes to 1.
        QTest::newRow("30 jours") << R"({"Solde": 100, "Date": "2026-11-16"})"_ba << 3;
        QTest::newRow("31 jours") << R"({"Solde": 100, "Date": "2026-11-15"})"_ba << 2;
        QTest::newRow("60 jours") << R"({"Solde": 100, "Date": "2026-10-17"})"_ba << 2;
        QTest::newRow("61 jours") << R"({"Solde": 100, "Date": "2026-10-16"})"_ba << 1;
        QTest::newRow("91 jours") << R"({"Solde": 100, "Date": "2026-09-16"})"_ba << 0;
        // Only the calendar day counts; the late hour does not make the row younger than 91 days.
        QTest::newRow("date et heure") << R"({"Solde": 100, "Date": "2026-09-16 23:59:00"})"_ba << 0;
        // A date in the future, a missing one and a zero one all fall into the youngest bracket,
        // so the balance is never lost from the total.
        QTest::newRow("demain") << R"({"Solde": 100, "Date": "2026-12-17"})"_ba << 3;
        QTest::newRow("sans date") << R"({"Solde": 100})"_ba << 3;
        QTest::newRow("date 0000") << R"({"Solde": 100, "Date": "0000-00-00"})"_ba << 3;
        QTest::newRow("solde nul") << R"({"Solde": 0, "Date": "2026-12-01"})"_ba << -1;
        // A balance must be a JSON number: the text "100" adds nothing, not even to the total.
        QTest::newRow("solde en texte") << R"({"Solde": "100", "Date": "2026-12-01"})"_ba << -1;
        QTest::newRow("sans solde") << R"({"Date": "2026-12-01"})"_ba << -1;
        // Ages beyond the last bracket count in the total only.
        QTest::newRow("plus de 100000 jours") << R"({"Solde": 100, "Date": "1700-01-01"})"_ba << 4;
    }

    void tranche()
    {
        QFETCH(QByteArray, ligne);
        QFETCH(int, tranche);
        const TableLignes t = table('[' + ligne + ']');
        const SoldesAnciennete::Totaux r = SoldesAnciennete::calculer(t, toutes(t), aujourdhui);
        SoldesAnciennete::Totaux attendu;
        // The value 4 is no index into the four brackets; it stands for a balance found in the
        // total alone, and -1 for a row that adds nothing at all.
        if (tranche >= 0 && tranche < 4)
            attendu.tranches[std::size_t(tranche)] = 100;
        if (tranche >= 0)
            attendu.total = 100;
        QCOMPARE(r, attendu);
    }

    // Only the rows shown count; credits are added as they are and can make a bracket negative.
    void lignesAffichees()
    {
        const TableLignes t = table(R"([
            {"Solde": 250.5, "Date": "2026-12-10"},
            {"Solde": -300, "Date": "2026-12-01"},
            {"Solde": 40, "Date": "2026-08-01"},
            {"Solde": 1000, "Date": "2026-08-01"}
        ])");
        // The last row is left out by its index; with it, the first bracket would hold 1040
        // instead of 40. The two December rows share a bracket: 250.5 - 300 = -49.5, and 40 - 49.5
        // gives the total of -9.5.
        const SoldesAnciennete::Totaux r = SoldesAnciennete::calculer(t, {0, 1, 2}, aujourdhui);
        QCOMPARE(r.tranches, (std::array<double, 4>{40, 0, 0, -49.5}));
        QCOMPARE(r.total, -9.5);
    }

    void libelleCompte_data()
    {
        QTest::addColumn<QString>("filtre");
        QTest::addColumn<QString>("libelle");
        QTest::newRow("un compte entouré de blancs") << u" \t411ABC "_s << u"Clients divers"_s;
        QTest::newRow("casse ignorée") << u"411abc"_s << u"Clients divers"_s;
        // Row 2 comes first for 401 and its "Id Titre" of 0 is passed over in favour of "Id
        // Compte" 8, hence "Fournisseurs"; row 3 would have given "Autre".
        QTest::newRow("premier des deux") << u"401"_s << u"Fournisseurs"_s;
        // A label needs exactly one whole account, so a range, a list, a blank filter or the mere
        // beginning of an account gives an empty text.
        QTest::newRow("plage") << u"401>411ABC"_s << QString();
        QTest::newRow("liste") << u"401|411ABC"_s << QString();
        QTest::newRow("vide") << u"  "_s << QString();
        QTest::newRow("inconnu") << u"512"_s << QString();
        QTest::newRow("début seulement") << u"41"_s << QString();
        // The first row with the account gives the label, even an empty one.
        QTest::newRow("sans identifiant lié") << u"606"_s << QString();
    }

    void libelleCompte()
    {
        QFETCH(QString, filtre);
        QFETCH(QString, libelle);
        ListeSnapshot s;
        s.lignes = table(R"([
            {"Id": 1, "Compte": "411ABC", "Id Compte": 7},
            {"Id": 2, "Compte": "401", "Id Titre": 0, "Id Compte": 8},
            {"Id": 3, "Compte": "401", "Id Compte": 9},
            {"Id": 4, "Compte": "606"},
            {"Id": 5, "Compte": "606", "Id Compte": 9}
        ])");
        s.libelles = {{7, u"Clients divers"_s}, {8, u"Fournisseurs"_s}, {9, u"Autre"_s}};
        QCOMPARE(SoldesAnciennete::libelleCompte(filtre, s), libelle);
        // With no snapshot to look in, the answer is an empty text whatever the filter.
        QCOMPARE(SoldesAnciennete::libelleCompte(filtre, std::nullopt), QString());
    }
};

TAVOREL_ESSAI_MAIN(tst_SoldesAnciennete)
#include "tst_SoldesAnciennete.moc"
