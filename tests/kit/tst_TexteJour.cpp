/*
 * Checks the yyyy-MM-dd text made from a date, or from an instant together with the time zone that
 * fixes its day. An invalid date or instant gives 0000-00-00.
 */
#include "EnvironnementEssai.h"
#include "TexteJour.h"

class tst_TexteJour : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void jour_data()
    {
        QTest::addColumn<QDate>("jour");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("mars") << QDate(2024, 3, 7) << QString("2024-03-07");
        QTest::newRow("petite année") << QDate(5, 1, 2) << QString("0005-01-02");
        // The minus sign takes one of the four year positions, so year -1 is -001 and the text
        // stays ten characters long.
        QTest::newRow("avant notre ère") << QDate(-1, 12, 31) << QString("-001-12-31");
        QTest::newRow("invalide") << QDate() << QString("0000-00-00");
    }
    void jour()
    {
        QFETCH(QDate, jour);
        QFETCH(QString, attendu);
        QCOMPARE(texteJour(jour), attendu);
    }

    // The zone decides the day of an instant.
    void instant()
    {
        // 23:30 UTC in winter is 00:30 the next day in Paris, so one instant must give the 7th
        // there and the 6th in UTC.
        const QDateTime soir(QDate(2024, 3, 6), QTime(23, 30), Qt::UTC);
        QCOMPARE(texteJour(soir, QTimeZone("Europe/Paris")), QString("2024-03-07"));
        QCOMPARE(texteJour(soir, QTimeZone::utc()), QString("2024-03-06"));
        QCOMPARE(texteJour(QDateTime(), QTimeZone::utc()), QString("0000-00-00"));
    }
};

TAVOREL_ESSAI_MAIN(tst_TexteJour)
#include "tst_TexteJour.moc"
