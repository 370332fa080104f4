/*
 * Builds list filters (a period, the date column it applies to, and a text per column), turns them
 * into a row predicate, and checks which rows pass. The predicate never sees a row directly: it
 * asks a callback for the cell under a column title, which passe supplies from a map. Column sets
 * come from colonnesSelon in the predicate tests, while the later tests check how such a set is
 * sorted out of real columns. Slots ending in _data fill the table that Qt Test feeds, row by row,
 * to the slot of the same name. Dates are fixed, so results do not depend on the day of the run.
 */
#include "EnvironnementEssai.h"
#include "FiltresListe.h"

namespace tst_FiltresListe_ns {

namespace {

using Cellules = QMap<QString, QString>;

// A title missing from the map gives an empty string, so the predicate cannot tell an absent
// column from an empty cell. The callback borrows the map by reference, which is enough because it
// is used during this call.
bool passe(const PredicatLigne &p, const Cellules &cellules)
{
    return p([&](const QString &titre) { return cellules.value(titre); });
}

// The braces fill the date columns, the text columns and the modification flag, in that order.
ChampsFiltresListe colonnesSelon(const QString &mode)
{
    // The modification flag is set here too, yet the date column takes precedence: "dans la
    // période" passes with an empty modification cell.
    if (mode == u"date")
        return {{"Date", "Échéance"}, {"Numéro"}, true};
    // With no date column, the period is tested against the modification timestamp instead.
    if (mode == u"modification")
        return {{}, {"Numéro"}, true};
    // Any other mode, "aucune" included, leaves the period nothing to test, so it cannot exclude a
    // row.
    return {{}, {"Numéro"}, false};
}

} // namespace

class tst_FiltresListe : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parDefaut()
    {
        const FiltresListe f = FiltresListe::parDefaut(QDate(2024, 3, 31));
        // Thirty days count both ends: 2 March to 31 March is 31 - 2 + 1 = 30.
        QCOMPARE(f.periode, PeriodeListe::derniersJours(30));
        QVERIFY(f.periodeActive);
        QCOMPARE(f.debut, QDate(2024, 3, 2));
        QCOMPARE(f.fin, QDate(2024, 3, 31));
        QVERIFY(f.champDate.isEmpty());
        QVERIFY(f.textes.isEmpty());
    }

    void choisir()
    {
        const QDate reference(2024, 3, 31);
        FiltresListe f = FiltresListe::parDefaut(reference);
        f.textes.insert("Numéro", "fa");
        f.champDate = "Échéance";
        // One month back from 31 March is the whole of February, which ends on the 29th in 2024;
        // the day number 31 must not spill over into March.
        f.choisir(PeriodeListe::mois(-1), reference);
        QCOMPARE(f.debut, QDate(2024, 2, 1));
        QCOMPARE(f.fin, QDate(2024, 2, 29));
        // A custom period has no dates of its own, so it keeps the bounds of the previous choice
        // as its starting point.
        f.choisir(PeriodeListe::personnalisee(), reference);
        QVERIFY(f.periodeActive);
        QCOMPARE(f.debut, QDate(2024, 2, 1));
        QCOMPARE(f.fin, QDate(2024, 2, 29));
        // Choosing all periods switches the flag off but keeps the start date, the chosen column
        // and the texts.
        f.choisir(PeriodeListe::toutes(), reference);
        QVERIFY(!f.periodeActive);
        QCOMPARE(f.periode, PeriodeListe::toutes());
        QCOMPARE(f.debut, QDate(2024, 2, 1));
        QCOMPARE(f.champDate, QString("Échéance"));
        QCOMPARE(f.textes.value("Numéro"), QString("fa"));
    }

    void estActif()
    {
        FiltresListe f;
        QVERIFY(!f.estActif());
        // A text made only of blanks and line ends does not count as a filter.
        f.textes.insert("Numéro", " \r\n\t");
        QVERIFY(!f.estActif());
        f.textes.insert("Référence", "x");
        QVERIFY(f.estActif());
        FiltresListe g;
        // The flag alone makes the filter active, even with no bounds set.
        g.periodeActive = true;
        QVERIFY(g.estActif());
    }

    void predicat_data()
    {
        QTest::addColumn<QString>("colonnes"); // "date", "modification" or "aucune"
        QTest::addColumn<bool>("active");
        QTest::addColumn<QDate>("debut");
        QTest::addColumn<QDate>("fin");
        QTest::addColumn<QString>("champDate");
        QTest::addColumn<QString>("filtreNumero");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("modification");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("attendu");
        const QDate d(2024, 3, 1);
        const QDate f(2024, 3, 31);
        const QString rien;
        // Shortens the rows where only the date cells vary: the period of March 2024 is active, no
        // column is chosen and no number is filtered.
        auto ligne = [&](const char *nom, const char *colonnes, const char *date,
                         const char *modification, bool attendu) {
            QTest::newRow(nom) << QString(colonnes) << true << d << f << rien << rien
                               << QString(date) << QString(modification) << QString("FA-1")
                               << attendu;
        };
        ligne("dans la période", "date", "2024-03-07", "", true);
        ligne("premier jour", "date", "2024-03-01", "", true);
        ligne("dernier jour", "date", "2024-03-31", "", true);
        // A time after the date is accepted and does not affect the result.
        ligne("avec l'heure", "date", "2024-03-07 14:30", "", true);
        ligne("avant", "date", "2024-02-29", "", false);
        ligne("après", "date", "2024-04-01", "", false);
        ligne("date vide du serveur", "date", "0000-00-00", "", false);
        ligne("cellule vide", "date", "", "", false);
        // 7 March lies in the period, but the month and day lack their leading zeros, so the cell
        // is not read as a date.
        ligne("date mal écrite", "date", "2024-3-7", "", false);
        ligne("horodatage dans la période", "modification", "", "20240307143005", true);
        // Blanks around the timestamp are ignored, and the last second of 31 March still belongs
        // to the period because the end day is included whole.
        ligne("horodatage entouré de blancs", "modification", "", " 20240331235959\t", true);
        ligne("horodatage après", "modification", "", "20240401000000", false);
        // Seven digits are one short of the eight that a year, month and day take.
        ligne("horodatage trop court", "modification", "", "2024030", false);
        ligne("horodatage avec séparateurs", "modification", "", "2024-03-07", false);
        ligne("horodatage vide", "modification", "", "", false);
        // The period is active, but no column can carry it, so cells dated 1999 do not exclude the
        // row.
        ligne("sans colonne de date", "aucune", "1999-01-01", "19990101000000", true);
        QTest::newRow("période inactive")
            << QString("date") << false << d << f << rien << rien << QString("1999-01-01") << rien
            << QString("FA-1") << true;
        // Reversed bounds are not swapped: 7 March would pass between them in the right order, but
        // here nothing can.
        QTest::newRow("fin avant début")
            << QString("date") << true << f << d << rien << rien << QString("2024-03-07") << rien
            << QString("FA-1") << false;
        // The row passes on its Échéance cell, set to 2024-03-15 in predicat(); its Date cell, in
        // 1999, would have failed.
        QTest::newRow("colonne choisie")
            << QString("date") << true << d << f << QString("Échéance") << rien
            << QString("1999-01-01") << rien << QString("FA-1") << true;
        // The @ stands for any run of characters and case is ignored, so "fa@12" covers
        // "FA-2024-12".
        QTest::newRow("numéro joker")
            << QString("aucune") << true << d << f << rien << QString("fa@12") << rien << rien
            << QString("FA-2024-12") << true;
        QTest::newRow("autre numéro")
            << QString("aucune") << true << d << f << rien << QString("fa@12") << rien << rien
            << QString("AV-2024-12") << false;
        QTest::newRow("filtre blanc ignoré")
            << QString("aucune") << true << d << f << rien << QString(" \t ") << rien << rien
            << QString("AV-2024-12") << true;
        // The line end is dropped before matching, leaving "fa", which has to match only the start
        // of the cell.
        QTest::newRow("filtre suivi de CR LF")
            << QString("aucune") << true << d << f << rien << QString("fa\r\n") << rien << rien
            << QString("FA-2024-12") << true;
    }
    void predicat()
    {
        QFETCH(QString, colonnes);
        QFETCH(bool, active);
        QFETCH(QDate, debut);
        QFETCH(QDate, fin);
        QFETCH(QString, champDate);
        QFETCH(QString, filtreNumero);
        QFETCH(QString, date);
        QFETCH(QString, modification);
        QFETCH(QString, numero);
        QFETCH(bool, attendu);
        FiltresListe f;
        f.periode = PeriodeListe::personnalisee();
        f.periodeActive = active;
        f.debut = debut;
        f.fin = fin;
        f.champDate = champDate;
        // The text is inserted even when empty, as the period rows need an empty filter to let any
        // number through.
        f.textes.insert("Numéro", filtreNumero);
        const Cellules cellules{{"Date", date},
                                {"Échéance", "2024-03-15"},
                                {"Modification", modification},
                                {"Numéro", numero}};
        QCOMPARE(passe(f.predicat(colonnesSelon(colonnes)), cellules), attendu);
    }

    // A predicate keeps what it was made from.
    void predicatCopie()
    {
        FiltresListe f;
        f.textes.insert("Numéro", "fa");
        const PredicatLigne p = f.predicat(colonnesSelon("aucune"));
        // Inserting under the same key replaces the text in f. A predicate that still read f would
        // now reject FA-1 and accept AV-1.
        f.textes.insert("Numéro", "av");
        QVERIFY(passe(p, {{"Numéro", "FA-1"}}));
        QVERIFY(!passe(p, {{"Numéro", "AV-1"}}));
    }

    void champs()
    {
        const ChampsFiltresListe c = ChampsFiltresListe::depuisColonnes(
            {{"Référence", 0}, {"Numéro", 0}, {"Date", 8}, {"Modification", 0}});
        // Of the four columns, the one given 8 becomes a date column. Modification goes into
        // neither list and only raises the flag.
        QCOMPARE(c.dates, QStringList{"Date"});
        QCOMPARE(c.textes, (QStringList{"Numéro", "Référence"}));
        QVERIFY(c.aModification);
        // The name must match exactly: a lower-case "modification" is not recognised.
        QVERIFY(!ChampsFiltresListe::depuisColonnes({{"modification", 0}}).aModification);
    }

    void numeroOuReference_data()
    {
        QTest::addColumn<QString>("titre");
        QTest::addColumn<bool>("attendu");
        QTest::newRow("Numéro") << QString("Numéro") << true;
        QTest::newRow("Réf.") << QString("Réf.") << true;
        QTest::newRow("Référence client") << QString("Référence client") << true;
        QTest::newRow("Numéro commande") << QString("Numéro commande") << true;
        QTest::newRow("REF") << QString("REF") << true;
        QTest::newRow("N° pièce") << QString("N° pièce") << false;
        // Titles are judged by whole words: this one starts with "Numéro" but goes on with
        // letters, so it is refused.
        QTest::newRow("Numérotation") << QString("Numérotation") << false;
        QTest::newRow("Référencement") << QString("Référencement") << false;
        QTest::newRow("Nom") << QString("Nom") << false;
    }
    void numeroOuReference()
    {
        QFETCH(QString, titre);
        QFETCH(bool, attendu);
        QCOMPARE(ChampsFiltresListe::estNumeroOuReference(titre), attendu);
    }

    void colonneDate_data()
    {
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QString>("attendu"); // empty: none
        QTest::newRow("aucune") << QStringList() << QString();
        // A column named "Date" wins even when another date column comes first.
        QTest::newRow("Date") << QStringList{"Échéance", "Date"} << QString("Date");
        QTest::newRow("Date Livraison")
            << QStringList{"Échéance", "Date Livraison"} << QString("Date Livraison");
        // When no title starts with "Date", the first column in the list is taken.
        QTest::newRow("première") << QStringList{"Échéance", "Créée"} << QString("Échéance");
    }
    void colonneDate()
    {
        QFETCH(QStringList, dates);
        QFETCH(QString, attendu);
        ChampsFiltresListe c;
        c.dates = dates;
        // value_or turns the absent result into the empty text used by the "aucune" row.
        QCOMPARE(c.colonneDate().value_or(QString()), attendu);
    }
};

} // namespace tst_FiltresListe_ns

using tst_FiltresListe_ns::tst_FiltresListe;

TAVOREL_ESSAI_MAIN(tst_FiltresListe)
#include "tst_FiltresListe.moc"
