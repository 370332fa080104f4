/*
 * Pins down the date interval, label, text bounds, menu and hashing of PeriodeListe. Dates are
 * passed in as a reference instead of being read from the clock, so the results are the same on
 * any day. A period is a kind plus, for several kinds, a signed number; the interval tests count
 * both ends as included and expect an empty optional where no interval exists. The reference dates
 * sit on month ends, leap days and week edges, where date arithmetic breaks first.
 */
#include "EnvironnementEssai.h"
#include "PeriodeListe.h"

#include <QSet>

#include <climits>

// Makes the type known to Qt's meta-type system for addColumn and QFETCH. It has to stand outside
// any class or function.
Q_DECLARE_METATYPE(PeriodeListe)

class tst_PeriodeListe : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void intervalle_data()
    {
        QTest::addColumn<PeriodeListe>("periode");
        QTest::addColumn<QDate>("reference");
        // The invalid date is not compared with anything: it only tells intervalle() to expect an
        // empty optional.
        QTest::addColumn<QDate>("debut"); // invalid: no interval
        QTest::addColumn<QDate>("fin");
        using P = PeriodeListe;
        // A Wednesday, so the expected week has days on both sides of it: Monday 11 to Sunday 17.
        const QDate mercredi(2024, 3, 13);
        QTest::newRow("semaine en cours")
            << P::semaine(0) << mercredi << QDate(2024, 3, 11) << QDate(2024, 3, 17);
        QTest::newRow("semaine précédente")
            << P::semaine(-1) << mercredi << QDate(2024, 3, 4) << QDate(2024, 3, 10);
        // Weeks start on Monday, so a Sunday closes its week; a Sunday-first count would answer 17
        // to 23 March.
        QTest::newRow("semaine un dimanche")
            << P::semaine(0) << QDate(2024, 3, 17) << QDate(2024, 3, 11) << QDate(2024, 3, 17);
        QTest::newRow("semaine un lundi")
            << P::semaine(0) << QDate(2024, 3, 11) << QDate(2024, 3, 11) << QDate(2024, 3, 17);
        QTest::newRow("semaine à cheval sur deux mois")
            << P::semaine(0) << QDate(2024, 3, 1) << QDate(2024, 2, 26) << QDate(2024, 3, 3);
        // 30 December 2024 is a Monday whose week runs to 5 January, so the next one starts on the
        // 6th, already in the new year.
        QTest::newRow("semaine suivante sur l'année")
            << P::semaine(1) << QDate(2024, 12, 30) << QDate(2025, 1, 6) << QDate(2025, 1, 12);
        QTest::newRow("trimestre en cours")
            << P::trimestre(0) << QDate(2024, 5, 20) << QDate(2024, 4, 1) << QDate(2024, 6, 30);
        QTest::newRow("trimestre précédent")
            << P::trimestre(-1) << QDate(2024, 5, 20) << QDate(2024, 1, 1) << QDate(2024, 3, 31);
        QTest::newRow("trimestre suivant")
            << P::trimestre(1) << QDate(2024, 5, 20) << QDate(2024, 7, 1) << QDate(2024, 9, 30);
        // November is in the fourth quarter; one more must carry into the next year.
        QTest::newRow("trimestre suivant en fin d'année")
            << P::trimestre(1) << QDate(2024, 11, 30) << QDate(2025, 1, 1) << QDate(2025, 3, 31);
        // There is no 31 February: the shift must work on the month, not on the day, or it could
        // slip back into March. The end is the 29th because 2024 is a leap year.
        QTest::newRow("mois précédent un 31")
            << P::mois(-1) << QDate(2024, 3, 31) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        QTest::newRow("mois suivant un 31 janvier")
            << P::mois(1) << QDate(2024, 1, 31) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        QTest::newRow("février non bissextile")
            << P::mois(0) << QDate(2023, 2, 15) << QDate(2023, 2, 1) << QDate(2023, 2, 28);
        QTest::newRow("mois précédent en janvier")
            << P::mois(-1) << QDate(2024, 1, 15) << QDate(2023, 12, 1) << QDate(2023, 12, 31);
        // The sign is reversed here: moisRecent(1) is one month back, the same interval as
        // mois(-1).
        QTest::newRow("mois récent")
            << P::moisRecent(1) << QDate(2024, 3, 31) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        // Zero and one both give the reference day alone, so the interval is never empty or
        // reversed.
        QTest::newRow("0 derniers jours") << P::derniersJours(0) << QDate(2024, 3, 31)
                                          << QDate(2024, 3, 31) << QDate(2024, 3, 31);
        QTest::newRow("1 dernier jour") << P::derniersJours(1) << QDate(2024, 3, 31)
                                        << QDate(2024, 3, 31) << QDate(2024, 3, 31);
        // The reference day counts as one of the thirty: 31 March minus 29 days is 2 March.
        QTest::newRow("30 derniers jours") << P::derniersJours(30) << QDate(2024, 3, 31)
                                           << QDate(2024, 3, 2) << QDate(2024, 3, 31);
        QTest::newRow("aujourd'hui")
            << P::jour(0) << QDate(2024, 3, 31) << QDate(2024, 3, 31) << QDate(2024, 3, 31);
        QTest::newRow("demain") << P::jour(1) << QDate(2024, 2, 29) << QDate(2024, 3, 1)
                                << QDate(2024, 3, 1);
        QTest::newRow("année précédente")
            << P::annee(-1) << QDate(2024, 1, 1) << QDate(2023, 1, 1) << QDate(2023, 12, 31);
        // Seven days ending on the reference, which on a Sunday is also its Monday-to-Sunday week.
        QTest::newRow("récents") << P::recents() << QDate(2024, 3, 3) << QDate(2024, 2, 26)
                                 << QDate(2024, 3, 3);
        QTest::newRow("toutes") << P::toutes() << mercredi << QDate() << QDate();
        // A custom period has no bounds of its own, so it answers like the one for all dates.
        QTest::newRow("personnalisée") << P::personnalisee() << mercredi << QDate() << QDate();
        // Numbers that lead outside the calendar must give no interval, not a date wrapped round
        // by integer overflow.
        QTest::newRow("année hors limites") << P::annee(INT_MAX) << mercredi << QDate() << QDate();
        QTest::newRow("mois hors limites") << P::mois(INT_MIN) << mercredi << QDate() << QDate();
        QTest::newRow("trimestre hors limites")
            << P::trimestre(INT_MAX) << mercredi << QDate() << QDate();
        // Counting backwards means changing the sign, and INT_MIN has no positive counterpart in
        // an int.
        QTest::newRow("mois récent hors limites")
            << P::moisRecent(INT_MIN) << mercredi << QDate() << QDate();
    }
    void intervalle()
    {
        QFETCH(PeriodeListe, periode);
        QFETCH(QDate, reference);
        QFETCH(QDate, debut);
        QFETCH(QDate, fin);
        const auto i = periode.intervalle(reference);
        // Checks presence first, so a period that wrongly gains or loses its interval fails here
        // before the dates are looked at.
        QCOMPARE(i.has_value(), debut.isValid());
        if (i) {
            QCOMPARE(i->first, debut);
            QCOMPARE(i->second, fin);
        }
    }

    // Extreme numbers give some answer, never an overflow.
    void extremes()
    {
        for (int n : {INT_MAX, INT_MIN}) {
            // The interval of these kinds may be present or absent at such numbers; the call only
            // has to return. The label must still have some text.
            for (const PeriodeListe &p : {PeriodeListe::semaine(n), PeriodeListe::jour(n),
                                          PeriodeListe::derniersJours(n)}) {
                (void)p.intervalle(QDate(2024, 3, 13));
                QVERIFY(!p.libelle(QDate(2024, 3, 13)).isEmpty());
            }
        }
    }

    void libelle_data()
    {
        QTest::addColumn<PeriodeListe>("periode");
        QTest::addColumn<QString>("attendu");
        using P = PeriodeListe;
        QTest::newRow("année en cours") << P::annee(0) << QString("Année en cours");
        QTest::newRow("année précédente") << P::annee(-1) << QString("Année précédente");
        // Only the sign matters for these labels: two years ahead reads the same as one, and
        // mois(-3) below the same as mois(-1).
        QTest::newRow("année suivante") << P::annee(2) << QString("Année suivante");
        QTest::newRow("trimestre précédent") << P::trimestre(-1) << QString("Trimestre précédent");
        QTest::newRow("trimestre suivant") << P::trimestre(1) << QString("Trimestre suivant");
        QTest::newRow("mois -3") << P::mois(-3) << QString("Mois précédent");
        QTest::newRow("mois en cours") << P::mois(0) << QString("Mois en cours");
        QTest::newRow("semaine suivante") << P::semaine(1) << QString("Semaine suivante");
        QTest::newRow("semaine précédente") << P::semaine(-1) << QString("Semaine précédente");
        // The label has a typographic apostrophe, unlike the row name, and the comparison is
        // exact.
        QTest::newRow("aujourd'hui") << P::jour(0) << QString("Aujourd’hui");
        QTest::newRow("demain dit hier") << P::jour(1) << QString("Hier");
        QTest::newRow("hier") << P::jour(-1) << QString("Hier");
        QTest::newRow("février") << P::moisRecent(1) << QString("Février 2024");
        // Three months back from March 2024 crosses the year, so the label has to take its year
        // from the shifted month.
        QTest::newRow("décembre") << P::moisRecent(3) << QString("Décembre 2023");
        QTest::newRow("30 jours") << P::derniersJours(30) << QString("30 derniers jours");
        QTest::newRow("toutes") << P::toutes() << QString("Toutes");
        QTest::newRow("personnalisée") << P::personnalisee() << QString("Personnalisée…");
        QTest::newRow("récents") << P::recents() << QString("Récents");
    }
    void libelle()
    {
        QFETCH(PeriodeListe, periode);
        QFETCH(QString, attendu);
        // One fixed reference serves all rows; it is a 31st, so the month names also prove that
        // short months are not skipped.
        QCOMPARE(periode.libelle(QDate(2024, 3, 31)), attendu);
    }

    void bornesTexte()
    {
        // Bounds are ISO dates with two-digit months and days, so their text order is also their
        // date order.
        const auto b = PeriodeListe::mois(-1).bornesTexte(QDate(2024, 3, 31));
        QVERIFY(b.has_value());
        QCOMPARE(b->first, QString("2024-02-01"));
        QCOMPARE(b->second, QString("2024-02-29"));
        QVERIFY(!PeriodeListe::toutes().bornesTexte(QDate(2024, 3, 31)).has_value());
    }

    void menu()
    {
        const auto &m = PeriodeListe::menu();
        QList<qsizetype> tailles;
        for (const auto &groupe : m)
            tailles.append(groupe.size());
        // One number per group, in menu order. Adding or moving an entry breaks this line first;
        // the checks below then fix the ends of the first and last groups.
        QCOMPARE(tailles, (QList<qsizetype>{3, 3, 3, 3, 2, 2, 10}));
        QCOMPARE(m.first().first(), PeriodeListe::recents());
        QCOMPARE(m.at(0).at(2), PeriodeListe::derniersJours(90));
        QCOMPARE(m.last().first(), PeriodeListe::moisRecent(1));
        QCOMPARE(m.last().last(), PeriodeListe::moisRecent(10));
    }

    void egaliteEtHachage()
    {
        // The repeated mois(1) must merge, while annee(1) stays apart although it has the same
        // number: the kind takes part in equality, so 4 entries leave 3.
        const QSet<PeriodeListe> s{PeriodeListe::mois(1), PeriodeListe::mois(1),
                                   PeriodeListe::mois(2), PeriodeListe::annee(1)};
        QCOMPARE(s.size(), 3);
        QVERIFY(PeriodeListe() == PeriodeListe::toutes());
    }
};

TAVOREL_ESSAI_MAIN(tst_PeriodeListe)
#include "tst_PeriodeListe.moc"
