/*
 * Checks how an agenda event is read from a server row, edited and written back. JSON rows pass
 * through ligne into AgendaSaisie::depuis; the result is compared with an expected state, or sent
 * on through champsServeur to compare the column texts. Qt Test runs initTestCase first, so the
 * time zone it sets holds for the tests that follow. The last tests call the static helpers for
 * times and for the ordering of proposals directly.
 */
#include "EnvironnementEssai.h"

#include "agenda/AgendaSaisie.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <ctime>

using namespace Qt::StringLiterals;
using Champs = QMap<QString, QString>;

// Lets the type travel through QVariant as a test data column.
Q_DECLARE_METATYPE(AgendaSaisie)

namespace {

// The result is dereferenced without a check, so the JSON given must be a row that LigneBrute
// accepts.
LigneBrute ligne(const QByteArray &json)
{
    return *LigneBrute::depuisJSON(QJsonDocument::fromJson(json).object());
}

// The saved columns of a row read and written back, for an event already saved.
Champs allerRetour(const QByteArray &json)
{
    // A non-empty number stands for a saved event, so the user's name is left out of these
    // columns, as the test utilisateur confirms.
    return AgendaSaisie::depuis(ligne(json)).champsServeur(u"AG1"_s, u"Marie"_s);
}

} // namespace

// An agenda event's edit state: reading a row, writing the columns, typed times, default times,
// the proposals' order.
class tst_AgendaSaisie : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // West of Greenwich, where a day read as midnight UTC would be written the day before.
        qputenv("TZ", "America/New_York");
        // Makes the C library read the changed variable; setting it alone may leave the former
        // zone in use.
        tzset();
    }

    void ligneVersSaisie_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<AgendaSaisie>("attendu");
        // Times are seconds since midnight: 34200 is 9 × 3600 + 30 × 60, so 09:30, and 37800 is
        // 10:30. The all-zero reminder date leaves the reminder fields at their defaults.
        AgendaSaisie heures;
        heures.date = QDate(2025, 3, 5);
        heures.dateFin = QDate(2025, 3, 5);
        heures.heureDebut = u"09:30"_s;
        heures.heureFin = u"10:30"_s;
        heures.type = u"Visite"_s;
        heures.idRepertoire = 101;
        QTest::newRow("heures") << QByteArray(R"({"Date": "2025-03-05", "Date Fin": "2025-03-05",
            "Heure Début": 34200, "Heure Fin": 37800, "Type Contact": "Visite",
            "Id Répertoire": 101, "Date Rappel": "0000-00-00"})") << heures;

        // A start of 0 is expected to mean a whole day, yet the end time 10:00 is still kept in
        // the state. The negative reminder duration -3 becomes 1, while the unit 7 is kept as
        // read. The number 1 in "Rappel OK" does not set the flag, unlike the true of the next
        // row.
        AgendaSaisie journee;
        journee.date = QDate(2025, 3, 5);
        journee.dateFin = QDate(2025, 3, 7);
        journee.plusieursJours = true;
        journee.journee = true;
        journee.heureFin = u"10:00"_s;
        journee.rappel = true;
        journee.rappelDuree = 1;
        journee.rappelUnite = 7;
        QTest::newRow("journée, plusieurs jours, rappel")
            << QByteArray(R"({"Date": "2025-03-05T00:00:00", "Date Fin": "2025-03-07",
                "Heure Début": 0, "Heure Fin": 36000, "Date Rappel": "2025-03-01",
                "Rappel Durée": -3, "Rappel Unité": 7, "Rappel OK": 1})")
            << journee;

        // Without a start time the event counts as a whole day, and a number given as text, "12",
        // is not taken as the contact's.
        QTest::newRow("vide") << QByteArray(R"({"Date": "0000-00-00", "Id Répertoire": "12",
            "Rappel OK": true})") << [] {
            AgendaSaisie s;
            s.journee = true;
            s.rappelOK = true;
            return s;
        }();
        // Reading corrects nothing: the end stays a day before the start, and 90000 seconds become
        // "25:00". That text is refused later, on writing, as colonnesParticulieres shows.
        AgendaSaisie finAvant;
        finAvant.date = QDate(2025, 3, 5);
        finAvant.dateFin = QDate(2025, 3, 4);
        finAvant.heureDebut = u"25:00"_s;
        QTest::newRow("fin avant le début, 25:00")
            << QByteArray(R"({"Date": "2025-03-05", "Date Fin": "2025-03-04",
                "Heure Début": 90000})")
            << finAvant;
    }
    void ligneVersSaisie()
    {
        QFETCH(QByteArray, json);
        QFETCH(AgendaSaisie, attendu);
        const AgendaSaisie lu = AgendaSaisie::depuis(ligne(json));
        // Compared one by one first, so that a failure names the field; the final equality covers
        // those not listed, such as the type.
        QCOMPARE(lu.date, attendu.date);
        QCOMPARE(lu.dateFin, attendu.dateFin);
        QCOMPARE(lu.heureDebut, attendu.heureDebut);
        QCOMPARE(lu.heureFin, attendu.heureFin);
        QCOMPARE(lu.plusieursJours, attendu.plusieursJours);
        QCOMPARE(lu.journee, attendu.journee);
        QCOMPARE(lu.rappel, attendu.rappel);
        QCOMPARE(lu.rappelOK, attendu.rappelOK);
        QCOMPARE(lu.rappelDuree, attendu.rappelDuree);
        QCOMPARE(lu.rappelUnite, attendu.rappelUnite);
        QCOMPARE(lu.idRepertoire, attendu.idRepertoire);
        QVERIFY(lu == attendu);
    }

    // A row written back unchanged keeps its days, west of Greenwich too.
    void colonnes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<Champs>("attendu");
        // The reminder date is worked out again, not copied: 5 March plus a duration of 2 in unit
        // 2 is fourteen days later, 19 March, although the row held 6 March. The carriage return
        // in the comments must come through unchanged.
        QTest::newRow("heures") << QByteArray(R"({"Date": "2025-03-05", "Date Fin": "2025-03-05",
            "Heure Début": 34200, "Heure Fin": 37800, "Commentaires": "a\rb",
            "Date Rappel": "2025-03-06", "Rappel Durée": 2, "Rappel Unité": 2, "Id Répertoire": 101})")
            << Champs{{u"Date"_s, u"05/03/2025"_s}, {u"Date Fin"_s, u"05/03/2025"_s},
                      {u"Heure Début"_s, u"09:30:00"_s}, {u"Heure Fin"_s, u"10:30:00"_s},
                      {u"Type Contact"_s, {}}, {u"Catégorie"_s, {}},
                      {u"Commentaires"_s, u"a\rb"_s}, {u"Id Répertoire"_s, u"101"_s},
                      {u"Rappel Durée"_s, u"2"_s}, {u"Rappel Unité"_s, u"2"_s},
                      {u"Date Rappel"_s, u"19/03/2025"_s}, {u"Rappel OK"_s, u"0"_s}};
        // A whole day is written with both times at midnight, so the 10:00 end is dropped. With no
        // reminder the duration is written as 0 and the date as zeros, while the unit keeps its 3.
        QTest::newRow("journée sur plusieurs jours, sans rappel")
            << QByteArray(R"({"Date": "2025-03-05", "Date Fin": "2025-03-07", "Heure Début": 0,
                "Heure Fin": 36000, "Date Rappel": "0000-00-00", "Rappel Unité": 3})")
            << Champs{{u"Date"_s, u"05/03/2025"_s}, {u"Date Fin"_s, u"07/03/2025"_s},
                      {u"Heure Début"_s, u"00:00:00"_s}, {u"Heure Fin"_s, u"00:00:00"_s},
                      {u"Type Contact"_s, {}}, {u"Catégorie"_s, {}}, {u"Commentaires"_s, {}},
                      {u"Id Répertoire"_s, u"0"_s}, {u"Rappel Durée"_s, u"0"_s},
                      {u"Rappel Unité"_s, u"3"_s}, {u"Date Rappel"_s, u"00/00/0000"_s},
                      {u"Rappel OK"_s, u"0"_s}};
    }
    void colonnes()
    {
        QFETCH(QByteArray, json);
        QFETCH(Champs, attendu);
        QCOMPARE(allerRetour(json), attendu);
    }

    void colonnesParticulieres_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("colonne");
        QTest::addColumn<QString>("valeur");
        QTest::newRow("25:00 illisible") << QByteArray(R"({"Date": "2025-03-05", "Heure Début": 90000})")
                                         << u"Heure Début"_s << QString();
        QTest::newRow("fin égale au début")
            << QByteArray(R"({"Date": "2025-03-05", "Date Fin": "2025-03-05", "Heure Début": 60})")
            << u"Date Fin"_s << u"05/03/2025"_s;
        // February has no 31st, so a month after 31 January falls on its last day, the 28th in
        // 2025.
        QTest::newRow("rappel en mois")
            << QByteArray(R"({"Date": "2025-01-31", "Date Rappel": "2025-01-01", "Rappel Durée": 1, "Rappel Unité": 3})")
            << u"Date Rappel"_s << u"28/02/2025"_s;
        // A year after 29 February 2024 there is no such day, and the 28th is expected.
        QTest::newRow("rappel en ans")
            << QByteArray(R"({"Date": "2024-02-29", "Date Rappel": "2024-01-01", "Rappel Durée": 1, "Rappel Unité": 4})")
            << u"Date Rappel"_s << u"28/02/2025"_s;
        // Unit 7 counts as days: 31 December plus 3 runs over into 3 January of the next year.
        QTest::newRow("unité inconnue : jours")
            << QByteArray(R"({"Date": "2025-12-31", "Date Rappel": "2025-01-01", "Rappel Durée": 3, "Rappel Unité": 7})")
            << u"Date Rappel"_s << u"03/01/2026"_s;
        // Without an event date there is nothing to count from, so the zero date is written even
        // though the row had a reminder.
        QTest::newRow("rappel sans date")
            << QByteArray(R"({"Date Rappel": "2025-01-01"})") << u"Date Rappel"_s << u"00/00/0000"_s;
    }
    void colonnesParticulieres()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, colonne);
        QFETCH(QString, valeur);
        QCOMPARE(allerRetour(json).value(colonne), valeur);
    }

    void utilisateur()
    {
        AgendaSaisie s;
        // The user goes out for a new event, one with an empty number, and only when a name is
        // given.
        QCOMPARE(s.champsServeur({}, u"Marie"_s).value(u"Utilisateur"_s), u"Marie"_s);
        QVERIFY(!s.champsServeur({}, std::nullopt).contains(u"Utilisateur"_s));
        QVERIFY(!s.champsServeur(u"AG1"_s, u"Marie"_s).contains(u"Utilisateur"_s));
        // Over several days with no end date, the start day must not be filled in as the end.
        s.plusieursJours = true;
        s.date = QDate(2025, 3, 5);
        QCOMPARE(s.champsServeur({}, {}).value(u"Date Fin"_s), QString());
    }

    void heureServeur_data()
    {
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("9:30") << u"9:30"_s << u"09:30:00"_s;
        // Without a separator, the last two of three or four digits are the minutes; a lone "9" is
        // an hour.
        QTest::newRow("930") << u"930"_s << u"09:30:00"_s;
        QTest::newRow("1430") << u"1430"_s << u"14:30:00"_s;
        QTest::newRow("9") << u"9"_s << u"09:00:00"_s;
        QTest::newRow("14h") << u"14h"_s << u"14:00:00"_s;
        // Typed seconds are dropped and written as 00.
        QTest::newRow("9:30:15") << u"9:30:15"_s << u"09:30:00"_s;
        // Hours stop at 23 and minutes at 59; beyond that the result is empty, not rounded or
        // carried over.
        QTest::newRow("24:00") << u"24:00"_s << QString();
        QTest::newRow("9:75") << u"9:75"_s << QString();
        QTest::newRow("vide") << QString() << QString();
        QTest::newRow("sans chiffre") << u"midi"_s << QString();
        // Digits too many for a 32-bit number give midnight here, whereas a text without digits
        // gives an empty result.
        QTest::newRow("trop long") << u"99999999999"_s << u"00:00:00"_s;
    }
    void heureServeur()
    {
        QFETCH(QString, saisie);
        QFETCH(QString, attendu);
        QCOMPARE(AgendaSaisie::heureServeur(saisie), attendu);
    }

    // On a 12-hour locale the afternoon stays afternoon.
    void heureActuelle_data()
    {
        QTest::addColumn<QTime>("maintenant");
        QTest::addColumn<int>("decalage");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("15:40") << QTime(15, 40) << 0 << u"15:40"_s;
        QTest::newRow("une heure après") << QTime(15, 40) << 3600 << u"16:40"_s;
        // The shift is in seconds and wraps past midnight, as a time carries no day.
        QTest::newRow("23:30 + 1 h") << QTime(23, 30) << 3600 << u"00:30"_s;
    }
    void heureActuelle()
    {
        QFETCH(QTime, maintenant);
        QFETCH(int, decalage);
        QFETCH(QString, attendu);
        const QLocale avant;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QString texte = AgendaSaisie::heureActuelle(maintenant, decalage);
        // Restored before the comparisons, because a failing QCOMPARE returns at once and would
        // leave the American locale to later tests.
        QLocale::setDefault(avant);
        QCOMPARE(texte, attendu);
        // The proposed text must also be one that heureServeur can read back.
        QCOMPARE(AgendaSaisie::heureServeur(texte), texte + u":00"_s);
    }

    void valeursTriees()
    {
        // Numbers inside the texts compare by value, so 2 comes before 10. The empty text goes and
        // the repeated "Appel" appears once, but spellings that differ by case are both kept.
        QCOMPARE(AgendaSaisie::valeursTriees({u"Visite 10"_s, u""_s, u"Appel"_s, u"Visite 2"_s,
                                              u"visite 2"_s, u"Appel"_s}),
                 (QStringList{u"Appel"_s, u"Visite 2"_s, u"visite 2"_s, u"Visite 10"_s}));
    }
};

TAVOREL_ESSAI_MAIN(tst_AgendaSaisie)
#include "tst_AgendaSaisie.moc"
