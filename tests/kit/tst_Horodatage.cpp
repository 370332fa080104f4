/*
 * Checks the conversion between fourteen-digit stamps and instants in both directions, with UTC as
 * the neutral reference. Reading cases compare the instant found and then write it back, which
 * shows how odd fields are carried over. Writing cases start from instants in several zones, and a
 * last loop sends a whole year of hours through both functions.
 */
#include "EnvironnementEssai.h"
#include "Horodatage.h"

class tst_Horodatage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once before the other test functions. With a zone far from Paris set, a
    // conversion that used local time would give visibly wrong hours.
    void initTestCase()
    {
        // Stamps are Paris time whatever the zone of this computer.
        qputenv("TZ", "Pacific/Auckland");
    }

    void lecture_data()
    {
        // The third column is the stamp written from the instant read, which differs from the
        // first wherever a field rolled over.
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("utc"); // empty: absent
        QTest::addColumn<QString>("reecrit");
        QTest::newRow("hiver") << QString("20240307143005") << QString("2024-03-07T13:30:05Z")
                               << QString("20240307143005");
        // Spaces, tabs and no-break spaces around the digits are ignored, but the two cases below
        // show that line breaks are not.
        QTest::newRow("blancs autour")
            << QString(" \t20240307143005\u00A0 ") << QString("2024-03-07T13:30:05Z")
            << QString("20240307143005");
        QTest::newRow("saut de ligne") << QString("20240307143005\n") << QString() << QString();
        QTest::newRow("CR LF") << QString("20240307143005\r\n") << QString() << QString();
        QTest::newRow("13 chiffres") << QString("2024030714300") << QString() << QString();
        QTest::newRow("séparateurs") << QString("2024-03-07 14:30:05") << QString() << QString();
        QTest::newRow("lettre") << QString("2024030714300a") << QString() << QString();
        // Full-width digits are digits to Unicode, yet only the ASCII ones are accepted.
        QTest::newRow("chiffres pleine chasse")
            << QString("２０２４０３０７１４３００５") << QString() << QString();
        // A month outside 1 to 12, a day outside 1 to 31 or a year 0 makes the stamp absent
        // instead of rolling over.
        QTest::newRow("mois 13") << QString("20241307143005") << QString() << QString();
        QTest::newRow("mois 0") << QString("20240007143005") << QString() << QString();
        QTest::newRow("jour 0") << QString("20240300143005") << QString() << QString();
        QTest::newRow("jour 32") << QString("20240332143005") << QString() << QString();
        QTest::newRow("année 0") << QString("00000101000000") << QString() << QString();
        // Day 30 passes the range check, then rolls over: February 2024 has 29 days, so it becomes
        // 1 March at midnight in Paris, 23:00 UTC the day before.
        QTest::newRow("30 février") << QString("20240230000000") << QString("2024-02-29T23:00:00Z")
                                    << QString("20240301000000");
        QTest::newRow("31 février") << QString("20240231120000") << QString("2024-03-02T11:00:00Z")
                                    << QString("20240302120000");
        QTest::newRow("heure 24") << QString("20240101240000") << QString("2024-01-01T23:00:00Z")
                                  << QString("20240102000000");
        // Times have no upper check. 99 hours are 4 days and 3 hours, giving 11 March 03:00; 99
        // minutes lead to 04:39, and 99 seconds to 04:40:39.
        QTest::newRow("99:99:99") << QString("20240307999999") << QString("2024-03-11T03:40:39Z")
                                  << QString("20240311044039");
        // Clocks jump from 02:00 to 03:00 that night, so 02:30 does not exist and is read as 03:30
        // summer time.
        QTest::newRow("heure sautée")
            << QString("20240331023000") << QString("2024-03-31T01:30:00Z")
            << QString("20240331033000");
        // 02:30 happens twice that night; the first one is taken, still in summer time, two hours
        // ahead of UTC.
        QTest::newRow("heure répétée")
            << QString("20241027023000") << QString("2024-10-27T00:30:00Z")
            << QString("20241027023000");
        QTest::newRow("été") << QString("20240701023000") << QString("2024-07-01T00:30:00Z")
                             << QString("20240701023000");
    }
    void lecture()
    {
        QFETCH(QString, texte);
        QFETCH(QString, utc);
        QFETCH(QString, reecrit);
        const std::optional<QDateTime> d = Horodatage::date(texte);
        QCOMPARE(d.has_value(), !utc.isEmpty());
        // An expected absence ends the case here, as there is no instant to compare.
        if (!d)
            return;
        QCOMPARE(d->toUTC().toString(Qt::ISODate), utc);
        QCOMPARE(Horodatage::texte(*d), reecrit);
    }

    void ecriture_data()
    {
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("été") << QDateTime(QDate(2024, 7, 1), QTime(0, 30), Qt::UTC)
                             << QString("20240701023000");
        QTest::newRow("hiver") << QDateTime(QDate(2024, 1, 1), QTime(0, 30), Qt::UTC)
                               << QString("20240101013000");
        // 09:30:05 in New York is 14:30:05 UTC in early March, hence 15:30:05 in Paris: the zone
        // carried by the instant is converted, not ignored.
        QTest::newRow("autre zone")
            << QDateTime(QDate(2024, 3, 7), QTime(9, 30, 5), QTimeZone("America/New_York"))
            << QString("20240307153005");
        // An invalid instant is written as zeros, a text whose month 00 is refused on reading.
        QTest::newRow("invalide") << QDateTime() << QString("00000000000000");
    }
    void ecriture()
    {
        QFETCH(QDateTime, instant);
        QFETCH(QString, attendu);
        QCOMPARE(Horodatage::texte(instant), attendu);
    }

    // Every existing Paris time of a year, each hour, comes back unchanged.
    void allerRetour()
    {
        const QDateTime debut(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
        // 2024 is a leap year, hence 366 days, that is 8784 hourly steps.
        for (qint64 s = 0; s < 366LL * 86400; s += 3600) {
            const QDateTime instant = debut.addSecs(s);
            const QString texte = Horodatage::texte(instant);
            const std::optional<QDateTime> relu = Horodatage::date(texte);
            QVERIFY2(relu.has_value(), qPrintable(texte));
            // Texts are compared, not instants: in the repeated hour of October, 01:00 UTC is
            // written 02:00 and read back as 00:00 UTC, which has the same text.
            QCOMPARE(Horodatage::texte(*relu), texte);
        }
    }

    void zone() { QCOMPARE(Horodatage::zone().id(), QByteArray("Europe/Paris")); }
};

TAVOREL_ESSAI_MAIN(tst_Horodatage)
#include "tst_Horodatage.moc"
