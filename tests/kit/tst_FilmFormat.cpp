/*
 * Checks the conversions of FilmFormat between stored text and lists, label/value pairs, durations
 * and dates, in both directions. Lines and pairs share the same line breaking, so a pair test also
 * leans on the trimming shown in the line tests. Input that cannot be read as a duration or date
 * gives an empty optional, which the tests keep apart from a valid zero. The tests share no state
 * and can run in any order.
 */
#include "EnvironnementEssai.h"
#include "FilmFormat.h"

#include <optional>

using namespace Qt::StringLiterals;
using Paires = QList<FilmFormat::Paire>;
using Secondes = std::optional<qint64>;
using Date = std::optional<QDate>;

class tst_FilmFormat : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Lines are trimmed at both ends and those left empty are dropped, so a final CR LF adds no
    // entry.
    void lignes_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QStringList>("attendu");
        QTest::newRow("cr") << u"Anne\rJean"_s << QStringList{u"Anne"_s, u"Jean"_s};
        QTest::newRow("lf") << u"Anne\nJean"_s << QStringList{u"Anne"_s, u"Jean"_s};
        QTest::newRow("cr lf") << u"Anne\r\nJean\r\n"_s << QStringList{u"Anne"_s, u"Jean"_s};
        QTest::newRow("blancs et vides")
            << u"  Anne \r\n\r\n   \r\t Jean\t\n"_s << QStringList{u"Anne"_s, u"Jean"_s};
        QTest::newRow("vide") << QString() << QStringList();
    }
    void lignes()
    {
        QFETCH(QString, texte);
        QFETCH(QStringList, attendu);
        QCOMPARE(FilmFormat::lignes(texte), attendu);
    }

    // A CR LF end is one break: a label/value line written on Windows keeps its value whole.
    void crlfUneSeuleFin()
    {
        const Paires p = FilmFormat::paires(u"Pays\tFrance\r\nBudget\t12\r\n"_s);
        QCOMPARE(p, (Paires{{u"Pays"_s, u"France"_s}, {u"Budget"_s, u"12"_s}}));
        QCOMPARE(FilmFormat::lignes(u"a\r\nb"_s).size(), 2);
    }

    // CR separates lines and does not end them: nothing follows the last one, and an empty list
    // gives empty text.
    void ecrireLignes()
    {
        QCOMPARE(FilmFormat::texte(QStringList{u"a"_s, u"b"_s}), u"a\rb"_s);
        QCOMPARE(FilmFormat::texte(QStringList()), QString());
    }

    // The line is trimmed before it is split at its first tab. Later tabs therefore stay in the
    // value, while a leading tab is lost and what was meant as the value becomes the label.
    void paires_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<Paires>("attendu");
        QTest::newRow("seconde tabulation gardee")
            << u"Budget\t12\tM€"_s << Paires{{u"Budget"_s, u"12\tM€"_s}};
        QTest::newRow("sans tabulation") << u"Note"_s << Paires{{u"Note"_s, QString()}};
        QTest::newRow("tabulation finale rognee") << u"Note\t"_s << Paires{{u"Note"_s, QString()}};
        QTest::newRow("tabulation initiale rognee")
            << u"\tvaleur"_s << Paires{{u"valeur"_s, QString()}};
    }
    void paires()
    {
        QFETCH(QString, texte);
        QFETCH(Paires, attendu);
        QCOMPARE(FilmFormat::paires(texte), attendu);
    }

    // The tab is written even before an empty value; trimming on reading removes it and gives back
    // the same pair.
    void ecrirePaires()
    {
        const Paires p{{u"Pays"_s, u"France"_s}, {u"Note"_s, QString()}};
        QCOMPARE(FilmFormat::texte(p), u"Pays\tFrance\rNote\t"_s);
        QCOMPARE(FilmFormat::paires(FilmFormat::texte(p)), p);
    }

    // Seconds are cut, not rounded: 3599 holds 59 full minutes and gives 0:59. Hours run past 24.
    // Zero and negative values give empty text, whereas 59 gives 0:00.
    void duree_data()
    {
        QTest::addColumn<qint64>("secondes");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("6300") << qint64(6300) << u"1:45"_s;
        QTest::newRow("59") << qint64(59) << u"0:00"_s;
        QTest::newRow("3599") << qint64(3599) << u"0:59"_s;
        QTest::newRow("90000") << qint64(90000) << u"25:00"_s;
        QTest::newRow("zero") << qint64(0) << QString();
        QTest::newRow("negatif") << qint64(-60) << QString();
    }
    void duree()
    {
        QFETCH(qint64, secondes);
        QFETCH(QString, attendu);
        QCOMPARE(FilmFormat::duree(secondes), attendu);
    }

    // A number alone counts minutes: 105 × 60 = 6300. With a colon or an h in either case it
    // starts with hours, and an empty side counts as 0, so h30 is 1800. Minutes and seconds after
    // the first part must stay below 60, but hours have no such limit. Blank input is a valid 0,
    // not a refusal.
    void secondes_data()
    {
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<Secondes>("attendu");
        QTest::newRow("minutes") << u"105"_s << Secondes(6300);
        QTest::newRow("zero minute") << u"0"_s << Secondes(0);
        QTest::newRow("vide") << u"  "_s << Secondes(0);
        QTest::newRow("h:mm") << u"1:45"_s << Secondes(6300);
        QTest::newRow("h") << u" 1H45 "_s << Secondes(6300);
        QTest::newRow("2h") << u"2h"_s << Secondes(7200);
        QTest::newRow("h30") << u"h30"_s << Secondes(1800);
        QTest::newRow("h:mm:ss") << u"1:45:30"_s << Secondes(6330);
        QTest::newRow("0:00") << u"0:00"_s << Secondes(0);
        QTest::newRow("100:00") << u"100:00"_s << Secondes(360000);
        QTest::newRow("minutes negatives") << u"-5"_s << Secondes();
        QTest::newRow("heure negative") << u"-1:30"_s << Secondes();
        QTest::newRow("1:60") << u"1:60"_s << Secondes();
        QTest::newRow("1:75") << u"1:75"_s << Secondes();
        QTest::newRow("secondes 60") << u"1:00:60"_s << Secondes();
        QTest::newRow("quatre morceaux") << u"1:2:3:4"_s << Secondes();
        QTest::newRow("decimal") << u"1.5"_s << Secondes();
        QTest::newRow("texte") << u"abc"_s << Secondes();
        // Beyond 64 bits the number does not wrap into a plausible duration.
        QTest::newRow("minutes enormes") << u"999999999999999999"_s << Secondes();
        // The hours fit in 64 bits but their product does not: about 10^16 × 3600 is 3.6 × 10^19,
        // above the limit of roughly 9.2 × 10^18. The check must cover the multiplication, not
        // just the parsing; in the next row the number itself is already too large.
        QTest::newRow("heures enormes") << u"9999999999999999:00"_s << Secondes();
        QTest::newRow("plus de 19 chiffres") << u"99999999999999999999"_s << Secondes();
    }
    void secondes()
    {
        QFETCH(QString, saisie);
        QFETCH(Secondes, attendu);
        QCOMPARE(FilmFormat::secondes(saisie), attendu);
    }

    // Days and months out of range roll over instead of being refused: 2024 is a leap year, so 30
    // February is one day past the 29th, 1 March, and month 13 is January of the next year. A year
    // of 24 stays year 24. The all-zero date and huge numbers give no date.
    void date_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<Date>("attendu");
        QTest::newRow("jour") << u"2024-03-07"_s << Date(QDate(2024, 3, 7));
        QTest::newRow("avec heure") << u"2024-03-07 10:15:00"_s << Date(QDate(2024, 3, 7));
        QTest::newRow("sans zeros") << u"2024-3-7"_s << Date(QDate(2024, 3, 7));
        QTest::newRow("30 fevrier") << u"2024-02-30"_s << Date(QDate(2024, 3, 1));
        QTest::newRow("mois 13") << u"2024-13-01"_s << Date(QDate(2025, 1, 1));
        QTest::newRow("annee 24") << u"24-03-07"_s << Date(QDate(24, 3, 7));
        QTest::newRow("date vide") << u"0000-00-00"_s << Date();
        QTest::newRow("barres") << u"07/03/2024"_s << Date();
        QTest::newRow("vide") << QString() << Date();
        QTest::newRow("nombre immense") << u"9999999999"_s << Date();
        QTest::newRow("mois immense") << u"1-99999999"_s << Date();
    }
    void date()
    {
        QFETCH(QString, texte);
        QFETCH(Date, attendu);
        QCOMPARE(FilmFormat::date(texte), attendu);
    }

    // The year is padded to four digits, so year 24 is not written as a shorter text.
    void texteDate()
    {
        QCOMPARE(FilmFormat::texteDate(QDate(2024, 3, 5)), u"2024-03-05"_s);
        QCOMPARE(FilmFormat::texteDate(QDate(24, 3, 5)), u"0024-03-05"_s);
        QCOMPARE(FilmFormat::texteDate(std::nullopt), QString());
    }
};

TAVOREL_ESSAI_MAIN(tst_FilmFormat)
#include "tst_FilmFormat.moc"
