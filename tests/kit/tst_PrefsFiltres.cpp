/*
 * Checks that filter preferences are read strictly from JSON and written back without loss. Three
 * keys are required and three optional, and an optional one keeps "not given" apart from false.
 * One wrong type makes the whole object unreadable, so the decoder returns an empty optional and
 * not a half-filled record.
 */
#include "EnvironnementEssai.h"
#include "PrefsFiltres.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

class tst_PrefsFiltres : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decodage_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("lu");
        QTest::newRow("trois cles")
            << R"({"archives":true,"sites":"A,B","encaisses":false})"_ba << true;
        QTest::newRow("six cles")
            << R"({"archives":false,"sites":"","encaisses":true,"pagesIsolees":true,"mailings":false,"titres":true})"_ba
            << true;
        // For an optional key, null means the same as absent; the required "sites" below is
        // refused when null.
        QTest::newRow("facultatif null")
            << R"({"archives":false,"sites":"","encaisses":true,"titres":null})"_ba << true;
        QTest::newRow("sans archives") << R"({"sites":"","encaisses":true})"_ba << false;
        QTest::newRow("sans sites") << R"({"archives":true,"encaisses":true})"_ba << false;
        QTest::newRow("sans encaisses") << R"({"archives":true,"sites":""})"_ba << false;
        QTest::newRow("archives en nombre")
            << R"({"archives":1,"sites":"","encaisses":true})"_ba << false;
        QTest::newRow("sites null")
            << R"({"archives":true,"sites":null,"encaisses":true})"_ba << false;
        // Being optional does not excuse a wrong type: the key may be missing, but not hold text.
        QTest::newRow("titres en texte")
            << R"({"archives":true,"sites":"","encaisses":true,"titres":"oui"})"_ba << false;
        QTest::newRow("tableau") << R"([true,"",false])"_ba << false;
    }
    void decodage()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, lu);
        const QJsonDocument doc = QJsonDocument::fromJson(json);
        // Hands an array over as it is, so the decoder itself must refuse it; object() would have
        // turned it into an empty object.
        const auto prefs = PrefsFiltres::depuisJSON(doc.isArray() ? QJsonValue(doc.array())
                                                                  : QJsonValue(doc.object()));
        QCOMPARE(prefs.has_value(), lu);
        // What is read comes back the same through its JSON form.
        if (prefs)
            QCOMPARE(PrefsFiltres::depuisJSON(prefs->versJson()), prefs);
    }

    void champs()
    {
        // Blanks round a site are trimmed and empty parts dropped: " A , ,B," gives A and B.
        const auto p = PrefsFiltres::depuisJSON(
            QJsonDocument::fromJson(
                R"({"archives":true,"sites":" A , ,B,","encaisses":false,"titres":false})")
                .object());
        // Must come before the accesses below, since a failed check leaves the test before the
        // empty optional is read.
        QVERIFY(p);
        QCOMPARE(p->archives, true);
        QCOMPARE(p->encaisses, false);
        QCOMPARE(p->titres, std::optional<bool>(false));
        QCOMPARE(p->mailings, std::nullopt);
        QCOMPARE(p->listeSites(), (QStringList{u"A"_s, u"B"_s}));
    }

    // Absent optional keys are not written; an absent value differs from false.
    void encodage()
    {
        PrefsFiltres p(true, u"A"_s, false);
        // QJsonObject returns its keys sorted, so this order is alphabetical and not the order of
        // writing.
        QCOMPARE(p.versJson().keys(), (QStringList{u"archives"_s, u"encaisses"_s, u"sites"_s}));
        PrefsFiltres q = p;
        // From not given to false: the records must differ, and false must be written out.
        q.titres = false;
        QVERIFY(p != q);
        QCOMPARE(q.versJson().value(u"titres"_s), QJsonValue(false));
    }
};

TAVOREL_ESSAI_MAIN(tst_PrefsFiltres)
#include "tst_PrefsFiltres.moc"
