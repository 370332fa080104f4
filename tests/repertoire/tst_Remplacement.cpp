/*
 * Checks how the replacement service's JSON answers are decoded into Reponse and Apercu, and how
 * undo lines are written and read back. The tests work on literals, with no server and no state
 * carried from one to the next. Decoding is all or nothing: a wrong type anywhere in a known key
 * refuses the whole answer, while unknown or missing keys are tolerated.
 */
#include "EnvironnementEssai.h"
#include "repertoire/Remplacement.h"

#include <QJsonDocument>
#include <QTest>

namespace tst_Remplacement_ns {

using namespace Remplacement;

namespace {

// Wraps the text in an array and takes its first element, so that depuisJSON receives a value of
// whatever kind the row holds. The row [1] thus arrives as an array, which is not an object and is
// refused.
std::optional<Reponse> lire(const QByteArray &json)
{
    return Reponse::depuisJSON(QJsonDocument::fromJson("[" + json + "]").array().at(0));
}

} // namespace

class tst_Remplacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodage_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("lue");
        QTest::newRow("ok seul") << QByteArray(R"({"ok": true})") << true;
        // A null counts as a missing key, not as a wrong type.
        QTest::newRow("fiches nul") << QByteArray(R"({"ok": true, "fiches": null})") << true;
        QTest::newRow("fiches texte") << QByteArray(R"({"fiches": "12"})") << false;
        // A fraction is refused, not rounded: 2.5 records would mean that the answer was
        // misunderstood.
        QTest::newRow("fiches fraction") << QByteArray(R"({"fiches": 2.5})") << false;
        QTest::newRow("erreur nombre") << QByteArray(R"({"erreur": 3})") << false;
        // One bad element refuses the list; the valid "Ville" is not kept on its own.
        QTest::newRow("champs mêlés") << QByteArray(R"({"champs": ["Ville", 4]})") << false;
        QTest::newRow("exemple sans apres")
            << QByteArray(
                   R"({"exemples": [{"id": 1, "avant": "a", "apres": "b"}, {"id": 2, "avant": "a"}]})")
            << false;
        QTest::newRow("exemple id nul")
            << QByteArray(R"({"exemples": [{"id": null, "avant": "a", "apres": "b"}]})") << false;
        // An undo line needs its modification date in addition to the three keys of an example.
        QTest::newRow("annulation sans date")
            << QByteArray(R"({"annulation": [{"id": 1, "avant": "a", "apres": "b"}]})") << false;
        QTest::newRow("clé inconnue") << QByteArray(R"({"ok": true, "autre": [1, 2]})") << true;
        QTest::newRow("pas un objet") << QByteArray(R"([1])") << false;
    }
    void decodage()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, lue);
        QCOMPARE(lire(json).has_value(), lue);
    }

    void reponseComplete()
    {
        const QByteArray json =
            R"({"ok": true, "champs": ["Ville", "Pays"], "fiches": 14, "modifiees": 3,)"
            R"( "exemples": [{"id": 7, "avant": "St Etienne", "apres": "Saint-Étienne"}],)"
            R"( "restaurees": 2, "ignorees": 1, "annulation": [{"id": 7, "avant": "St Etienne",)"
            R"( "apres": "Saint-Étienne", "modification": "20261201090000"}]})";
        const auto r = lire(json);
        QVERIFY(r);
        QCOMPARE(r->champs, (QStringList{"Ville", "Pays"}));
        QCOMPARE(r->fiches, qint64(14));
        QCOMPARE(r->modifiees, qint64(3));
        QCOMPARE(r->restaurees, qint64(2));
        QCOMPARE(r->ignorees, qint64(1));
        QCOMPARE(r->annulation->first().modification, u"20261201090000"_qs);
        // The preview takes just the count and the examples from the full answer.
        QCOMPARE(Apercu::depuisReponse(*r),
                 (Apercu{14, {Exemple{7, u"St Etienne"_qs, u"Saint-Étienne"_qs}}}));
        const Reponse vide = *lire(R"({"ok": true})");
        Reponse attendue;
        attendue.ok = true;
        QCOMPARE(vide, attendue);
        QCOMPARE(Apercu::depuisReponse(vide), Apercu{});
    }

    // Unlike depuisReponse, which turns missing keys into an empty preview, this reader requires
    // both keys.
    void apercuStrict()
    {
        const auto objet = [](const QByteArray &j) { return QJsonDocument::fromJson(j).object(); };
        QVERIFY(Apercu::depuisJSON(objet(R"({"fiches": 0, "exemples": []})")));
        QVERIFY(!Apercu::depuisJSON(objet(R"({"fiches": 0})")));
        QVERIFY(!Apercu::depuisJSON(objet(R"({"exemples": []})")));
    }

    // The lines go back in the server's key order and read back equal.
    void lignesAllerRetour()
    {
        // Quotes and a tab force escaping; the second line adds an empty text and accents.
        const QList<Annulation> lignes{{7, u"Rue \"A\"\tbis"_qs, u"Rue B"_qs, u"20261201090000"_qs},
                                       {8, u""_qs, u"Saint-Étienne"_qs, u"20261202090000"_qs}};
        const QByteArray json = lignesJson(lignes);
        // The comparison is on raw bytes because the order matters: QJsonObject would sort the
        // keys and put "apres" first.
        const QByteArray premiere =
            "[{\"id\":7,\"avant\":\"Rue \\\"A\\\"\\tbis\",\"apres\":\"Rue B\","
            "\"modification\":\"20261201090000\"},";
        QVERIFY(json.startsWith(premiere));
        QJsonParseError erreur;
        const QJsonDocument d = QJsonDocument::fromJson(json, &erreur);
        QCOMPARE(erreur.error, QJsonParseError::NoError);
        QCOMPARE(lignesDepuisJSON(d.array()), std::optional(lignes));
        QCOMPARE(lignesJson({}), QByteArray("[]"));
    }
};

} // namespace tst_Remplacement_ns

using tst_Remplacement_ns::tst_Remplacement;

// The using declaration above lets the macro name the class from outside its namespace.
TAVOREL_ESSAI_MAIN(tst_Remplacement)
#include "tst_Remplacement.moc"
