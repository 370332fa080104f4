/*
 * Feeds literal JSON replies through the product reply parser and checks how each field falls back
 * when its value has the wrong kind. The lire helper turns text into a reply, so a case is just
 * JSON and the value expected from it. The cases share a pattern: a bad scalar gives that field's
 * default, while a bad element can empty the whole list around it. No server or session takes
 * part.
 */
#include "EnvironnementEssai.h"
#include "produits/ProduitReponse.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

ProduitReponse lire(const QByteArray &json)
{
    // The result is dereferenced unchecked, which holds because object() yields an object in all
    // cases. Text that isn't valid JSON therefore reads like an empty reply: a typo in a literal
    // shows up as default values, not as a parse error.
    return *ProduitReponse::depuisJSON(QJsonDocument::fromJson(json).object());
}

} // namespace

class TestProduitReponse : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void objetVide()
    {
        const ProduitReponse r = lire("{}");
        QVERIFY(!r.produit);
        QVERIFY(r.familles.isEmpty() && r.tvas.isEmpty() && r.medias.isEmpty() && r.achats.isEmpty());
        QVERIFY(!r.titres && !r.gestionAuteurs && !r.occasions && !r.prixTTCConserve);
        QCOMPARE(r.fabricant, QString());
        QCOMPARE(r.stock, 0.0);
        // A root that isn't an object gives no reply at all, unlike the empty object above, which
        // gives one full of defaults.
        QVERIFY(!ProduitReponse::depuisJSON(QJsonArray{}));
        QVERIFY(!ProduitReponse::depuisJSON(u"x"_s));
    }

    void textes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("attendu");
        QTest::newRow("texte et null") << QByteArray(R"({"comptesVentes": ["707 Ventes", null]})")
                                       << QStringList{u"707 Ventes"_s, QString()};
        // Null stands for an empty text and keeps its place in the list, but a number discards
        // even the valid "707" before it.
        QTest::newRow("un nombre vide tout") << QByteArray(R"({"comptesVentes": ["707", 3]})")
                                             << QStringList{};
        QTest::newRow("un texte seul") << QByteArray(R"({"comptesVentes": "707"})") << QStringList{};
    }
    void textes()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, attendu);
        QCOMPARE(lire(json).comptesVentes, attendu);
    }

    void disponibilites_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("attendu");
        // The accented key wins by being present: its null gives an empty list, and the unaccented
        // key is read only when the accented one is absent.
        QTest::newRow("clé accentuée présente, même nulle")
            << QByteArray(R"({"disponibilité": null, "Disponibilite": ["En stock"]})") << QStringList{};
        QTest::newRow("seule la clé sans accent")
            << QByteArray(R"({"Disponibilite": ["En stock"]})") << QStringList{u"En stock"_s};
    }
    void disponibilites()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, attendu);
        QCOMPARE(lire(json).disponibilites, attendu);
    }

    void membres()
    {
        const ProduitReponse r = lire(R"({
            "occasion": ["Reconditionné"], "occasions": false,
            "familles": [{"id": 3.9, "nom": 4, "sous": [{"id": "7"}]}, {"id": 5, "nom": "B", "sous": [1]}],
            "tvas": [{"code": 2, "libelle": "TVA 5,5 %", "taux": "5,5"}],
            "vehicules": [{"marque": "R", "modele": "4L"}, {"marque": "C"}],
            "medias": [{"nom": "a.jpg", "commentaire": "", "chemin": "/a"}, {"nom": "b.jpg", "chemin": "/b"}],
            "titres": 1, "gestionAuteurs": true, "stock": 12, "fabricant": 3,
            "achats": [{"Id": 1}, 2], "compositions": [{"Id": 1, "Quantité": 4}],
            "produit": {"Id": 210}
        })");
        QCOMPARE(r.typesOccasion, QStringList{u"Reconditionné"_s});
        QVERIFY(!r.occasions);
        QCOMPARE(r.familles.size(), 2);
        // The id 3.9 is cut to 3, the numeric name becomes empty, and the nested id "7", being
        // text, counts as 0.
        QCOMPARE(r.familles.at(0), (ProduitReponse::Famille{3, QString(), {{0, QString()}}}));
        // The element 1 isn't an object, so the nested list is emptied while its family stays.
        QCOMPARE(r.familles.at(1), (ProduitReponse::Famille{5, u"B"_s, {}}));
        // A rate sent as text isn't converted: "5,5" reads as 0.
        QCOMPARE(r.tvas, (QList<ProduitReponse::TVA>{{2, u"TVA 5,5 %"_s, 0}}));
        // The second vehicle has no model, and that drops the complete first one too; the missing
        // comment does the same to the media below.
        QVERIFY(r.vehicules.isEmpty());
        QVERIFY(r.medias.isEmpty());
        // Only a JSON true sets a flag; the number 1 doesn't.
        QVERIFY(!r.titres);
        QVERIFY(r.gestionAuteurs);
        QCOMPARE(r.stock, 12.0);
        QCOMPARE(r.fabricant, QString());
        QVERIFY(r.achats.isEmpty());
        QCOMPARE(r.compositions.size(), 1);
        QCOMPARE(r.produit->id(), 210);
        QCOMPARE(lire(R"({"stock": "12"})").stock, 0.0);
    }
};

TAVOREL_ESSAI_MAIN(TestProduitReponse)
#include "tst_ProduitReponse.moc"
