/*
 * Checks the French wording of dates and times, both from DateFrancaise directly and through the
 * cell texts of TextesCellules. The default locale is set to American English for the whole run,
 * so a writer that relied on it would show the wrong names or order. Each row stores a closure,
 * which textes() calls and compares with the expected text.
 */
#include "EnvironnementEssai.h"

#include "DateFrancaise.h"
#include "TextesCellules.h"

#include <functional>

using namespace Qt::StringLiterals;

using Ecrivain = std::function<QString()>;
// Lets a std::function travel in a test column, so writers with different parameters share one
// table.
Q_DECLARE_METATYPE(Ecrivain)

// Every date and time the application writes is French, whatever the process locale.
class tst_DateFrancaise : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A machine without the French locale: C's and English names and orders must not show.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // The default locale belongs to the whole process, so it is set back to C at the end.
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    void textes_data()
    {
        QTest::addColumn<Ecrivain>("ecrire");
        QTest::addColumn<QString>("attendu");
        const QDate jour(2026, 12, 17);
        const QDateTime moment(jour, QTime(10, 37, 45));
        const QDate mars(2024, 3, 5);
        // The captures are by value because the closure runs in textes(), when the locals of this
        // function are gone.
        QTest::newRow("courte") << Ecrivain([=] { return DateFrancaise::courte(jour); })
                                << u"17/12/26"_s;
        // 5 March shows both the zero padding and the order: month first would give 03/05/2024.
        QTest::newRow("complète") << Ecrivain([=] { return DateFrancaise::complete(mars); })
                                  << u"05/03/2024"_s;
        QTest::newRow("longue") << Ecrivain([=] { return DateFrancaise::longue(jour); })
                                << u"17 décembre 2026"_s;
        QTest::newRow("jour et date") << Ecrivain([=] { return DateFrancaise::jourEtDate(jour); })
                                      << u"jeudi 17 décembre 2026"_s;
        QTest::newRow("heure") << Ecrivain([] { return DateFrancaise::heure(QTime(9, 5)); })
                               << u"09:05"_s;
        // The seconds are cut, not rounded: 10:37:45 gives 10:37.
        QTest::newRow("horodatage")
            << Ecrivain([=] { return DateFrancaise::horodatage(moment); }) << u"17/12/26 10:37"_s;
        QTest::newRow("date des listes")
            << Ecrivain([=] { return TextesCellules::texteDate(mars); }) << u"05/03/24"_s;
        QTest::newRow("synchronisé le")
            << Ecrivain([=] { return TextesCellules::texteHorodatage(moment); })
            << u"17/12/26 10:37"_s;
        // An invalid date or an absent moment gives an empty text.
        QTest::newRow("date invalide")
            << Ecrivain([] { return DateFrancaise::courte(QDate()); }) << QString();
        QTest::newRow("sans moment")
            << Ecrivain([] { return TextesCellules::texteHorodatage(std::nullopt); }) << QString();
    }
    void textes()
    {
        QFETCH(Ecrivain, ecrire);
        QFETCH(QString, attendu);
        QCOMPARE(ecrire(), attendu);
    }

    // An instant of another zone is shown in the machine's local time.
    void horodatageEnHeureLocale()
    {
        // The expected text is derived from toLocalTime() instead of being written out, so the
        // test holds in any time zone.
        const QDateTime utc(QDate(2026, 7, 1), QTime(8, 0), Qt::UTC);
        const QDateTime local = utc.toLocalTime();
        QCOMPARE(DateFrancaise::horodatage(utc),
                 DateFrancaise::courte(local.date()) + u' ' + DateFrancaise::heure(local.time()));
    }
};

TAVOREL_ESSAI_MAIN(tst_DateFrancaise)
#include "tst_DateFrancaise.moc"
