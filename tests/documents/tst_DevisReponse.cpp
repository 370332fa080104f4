/*
 * Checks how a server reply in JSON becomes a DevisReponse, with no server involved. Only a JSON
 * object is accepted; inside it, a key that is absent or of the wrong shape leaves its field at
 * the default. The table-driven test flattens the field under test to text, so that one comparison
 * serves booleans, lists, maps and records alike.
 */
#include "EnvironnementEssai.h"
#include "documents/DevisReponse.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A refused reply comes back as a default DevisReponse, so the caller can't tell it from an empty
// one. pasUnObjet() calls depuisJSON() directly for that reason.
DevisReponse lire(const QByteArray &json)
{
    const auto r = DevisReponse::depuisJSON(QJsonDocument::fromJson(json).object());
    return r.value_or(DevisReponse{});
}

} // namespace

class TestDevisReponse : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void seulOk()
    {
        const DevisReponse r = lire(R"({"ok": true})");
        QVERIFY(r.ok);
        QVERIFY(!r.devis);
        QVERIFY(!r.erreur);
        QVERIFY(r.lignes.isEmpty() && r.livraison.isEmpty() && r.delais.isEmpty());
        QCOMPARE(r.infos, QString());
    }

    void pasUnObjet()
    {
        QVERIFY(!DevisReponse::depuisJSON(QJsonDocument::fromJson("[1]").array()));
        QVERIFY(!DevisReponse::depuisJSON(QJsonValue(3)));
    }

    // Each irregular key gives its field's default, the other keys are still read.
    void champs_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("champ");
        QTest::addColumn<QString>("attendu");

        QTest::newRow("ok nombre") << QByteArray(R"({"ok": 1})") << u"ok"_s << u"false"_s;
        // When both keys hold a record, devis wins over document; a null devis lets document take
        // its place.
        QTest::newRow("devis avant document")
            << QByteArray(R"({"devis": {"Id": 1}, "document": {"Id": 2}})") << u"devis"_s << u"1"_s;
        QTest::newRow("devis nul, document")
            << QByteArray(R"({"devis": null, "document": {"Id": 2}})") << u"devis"_s << u"2"_s;
        // The lists don't share one rule. For modes, null and empty entries are dropped but a
        // number empties the whole list; for comptesAchat, a null empties the list and an empty
        // string is kept, hence "607|" once joined.
        QTest::newRow("modes sans nuls ni vides")
            << QByteArray(R"({"modes": ["Chèque", null, "", "Virement"]})") << u"modes"_s
            << u"Chèque|Virement"_s;
        QTest::newRow("modes avec un nombre") << QByteArray(R"({"modes": ["Chèque", 3]})")
                                              << u"modes"_s << QString();
        QTest::newRow("comptes avec un nul")
            << QByteArray(R"({"comptesAchat": ["607", null]})") << u"comptesAchat"_s << QString();
        QTest::newRow("comptes vides gardés")
            << QByteArray(R"({"comptesAchat": ["607", ""]})") << u"comptesAchat"_s << u"607|"_s;
        QTest::newRow("adresse sans nul")
            << QByteArray(R"({"livraison": {"Nom": "Martin", "CP": null}})") << u"livraison"_s
            << u"Nom=Martin"_s;
        QTest::newRow("adresse avec un nombre")
            << QByteArray(R"({"livraison": {"Nom": "Martin", "CP": 69002}})") << u"livraison"_s
            << QString();
        // Here entries survive their irregular ids: 2.9 is cut to 2, not rounded to 3, and a
        // missing id reads as 0.
        QTest::newRow("types tronqués")
            << QByteArray(R"({"types": [{"id": 2.9, "nom": "A"}, {"nom": "B"}]})") << u"types"_s
            << u"2:A|0:B"_s;
        // One entry without its label empties the whole list, the complete second bank included.
        // The lines behave alike below: a stray number gives 0 lines, not 1.
        QTest::newRow("banque incomplète")
            << QByteArray(R"({"banques": [{"compte": "512"}, {"compte": "5", "libelle": "x"}]})")
            << u"banques"_s << QString();
        QTest::newRow("lignes avec un nombre")
            << QByteArray(R"({"lignes": [{"Id": 1}, 4]})") << u"lignes"_s << u"0"_s;
        QTest::newRow("type nombre") << QByteArray(R"({"type": 3, "types": []})") << u"type"_s
                                     << QString();
    }

    // A new value in the champ column needs its own branch here; without one obtenu stays empty,
    // and a row that expects an empty text would pass without testing anything.
    void champs()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, champ);
        QFETCH(QString, attendu);
        const DevisReponse r = lire(json);
        QString obtenu;
        if (champ == u"ok"_s)
            obtenu = r.ok ? u"true"_s : u"false"_s;
        else if (champ == u"devis"_s)
            obtenu = r.devis ? QString::number(r.devis->id()) : QString();
        else if (champ == u"modes"_s)
            obtenu = r.modes.join(u'|');
        else if (champ == u"comptesAchat"_s)
            obtenu = r.comptesAchat.join(u'|');
        else if (champ == u"livraison"_s) {
            QStringList t;
            for (auto it = r.livraison.begin(); it != r.livraison.end(); ++it)
                t.append(it.key() + u'=' + it.value());
            obtenu = t.join(u'|');
        } else if (champ == u"types"_s) {
            QStringList t;
            for (const TypeAchat &ty : r.types)
                t.append(QString::number(ty.id) + u':' + ty.nom);
            obtenu = t.join(u'|');
        } else if (champ == u"banques"_s) {
            QStringList t;
            for (const BanqueAchat &b : r.banques)
                t.append(b.compte);
            obtenu = t.join(u'|');
        } else if (champ == u"lignes"_s)
            obtenu = QString::number(r.lignes.size());
        else if (champ == u"type"_s)
            obtenu = r.typeAchat;
        QCOMPARE(obtenu, attendu);
    }
};

TAVOREL_ESSAI_MAIN(TestDevisReponse)
#include "tst_DevisReponse.moc"
