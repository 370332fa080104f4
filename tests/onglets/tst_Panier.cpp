/*
 * Checks how PaniersReponse and Panier are read from JSON, and above all how they take bad input.
 * A reply that is not an object is refused; inside an object, a missing or mistyped key takes its
 * default and leaves the others alone. Arrays are all or nothing: one element of the wrong type
 * empties the list. Each data row pairs a JSON text with the values expected from it.
 */
#include "EnvironnementEssai.h"
#include "onglets/Panier.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A document that is not an object is passed on as an array, which lets `pasUnObjet` show that
// `[]` is refused. Text that does not parse takes the same path as an empty array.
std::optional<PaniersReponse> lire(const QByteArray &json)
{
    const QJsonDocument d = QJsonDocument::fromJson(json);
    return PaniersReponse::depuisJSON(d.isObject() ? QJsonValue(d.object()) : QJsonValue(d.array()));
}

} // namespace

class TestPanier : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reponse_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("paniers");
        QTest::addColumn<QStringList>("modes");
        QTest::addColumn<std::optional<qint64>>("commande");
        QTest::newRow("vide") << "{}"_ba << 0 << QStringList{} << std::optional<qint64>();
        QTest::newRow("modes sans texte vide")
            << R"({"modes":["Carte","","Chèque"]})"_ba << 0 << QStringList{u"Carte"_s, u"Chèque"_s}
            << std::optional<qint64>();
        // The 3 is not merely skipped: "Carte" is lost with it.
        QTest::newRow("modes d'un autre type") << R"({"modes":["Carte",3]})"_ba << 0
                                               << QStringList{} << std::optional<qint64>();
        QTest::newRow("commande") << R"({"commande":4521})"_ba << 0 << QStringList{}
                                  << std::optional<qint64>(4521);
        // The fraction is cut towards zero: -3.5 gives -3, not -4.
        QTest::newRow("commande tronquée") << R"({"commande":-3.5})"_ba << 0 << QStringList{}
                                           << std::optional<qint64>(-3);
        QTest::newRow("commande nulle") << R"({"commande":null})"_ba << 0 << QStringList{}
                                        << std::optional<qint64>();
        QTest::newRow("commande en texte") << R"({"commande":"12"})"_ba << 0 << QStringList{}
                                           << std::optional<qint64>();
        // 1e300 does not fit in a qint64, and the result is no order at all rather than a clamped
        // number.
        QTest::newRow("commande hors bornes") << R"({"commande":1e300})"_ba << 0 << QStringList{}
                                              << std::optional<qint64>();
        // An empty object still counts as a cart, so there are two.
        QTest::newRow("paniers") << R"({"paniers":[{"identifiant":"a"},{}]})"_ba << 2
                                 << QStringList{} << std::optional<qint64>();
        QTest::newRow("un panier qui n'est pas un objet")
            << R"({"paniers":[{"identifiant":"a"},3]})"_ba << 0 << QStringList{}
            << std::optional<qint64>();
    }
    void reponse()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, paniers);
        QFETCH(QStringList, modes);
        QFETCH(std::optional<qint64>, commande);
        const auto r = lire(json);
        // Holds for every row: a bad value costs its own key, not the whole reply.
        QVERIFY(r);
        QCOMPARE(r->paniers.size(), paniers);
        QCOMPARE(r->modes, modes);
        QCOMPARE(r->commande, commande);
    }

    void pasUnObjet()
    {
        QVERIFY(!lire("[]"_ba));
        // Given directly, because `lire` produces only objects and arrays.
        QVERIFY(!PaniersReponse::depuisJSON(QJsonValue(u"ok"_s)));
    }

    void panier_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<Panier>("attendu");
        Panier complet;
        complet.identifiant = u"P-1"_s;
        complet.date = u"14/12/2026"_s;
        complet.nom = u"Émilie Garnier"_s;
        complet.login = u"emilie"_s;
        complet.total = u"87,40 €"_s;
        complet.miseAJour = u"14/12/2026 18:02"_s;
        complet.client = 12;
        complet.port = 6.9;
        complet.commandeEnsuite = true;
        complet.lignes = {{u"TH"_s, u"Théière"_s, 1.5, 54.5, 65.4}};
        // `client` arrives as 12.7 and is cut to 12, whereas `port` and the amounts keep their
        // decimals.
        QTest::newRow("complet")
            << R"({"identifiant":"P-1","date":"14/12/2026","nom":"Émilie Garnier","login":"emilie",
                  "total":"87,40 €","miseAJour":"14/12/2026 18:02","client":12.7,"port":6.9,
                  "commandeEnsuite":true,"lignes":[{"Référence":"TH","Désignation":"Théière",
                  "Quantité":1.5,"Montant":54.5,"Montant TTC":65.4}]})"_ba
            << complet;
        QTest::newRow("vide") << "{}"_ba << Panier{};
        Panier types;
        // The line survives with its reference: the quantity sent as text becomes 0, the null
        // description empty, and the two absent amounts 0.
        types.lignes = {{u"R"_s, {}, 0, 0, 0}};
        // Each key read on its own: a mistyped one takes its default, the others stay.
        QTest::newRow("types faux")
            << R"({"identifiant":7,"client":"12","port":"3","commandeEnsuite":1,
                  "lignes":[{"Référence":"R","Quantité":"2","Désignation":null}]})"_ba
            << types;
        Panier negatif;
        negatif.client = -3;
        QTest::newRow("client tronqué vers zéro") << R"({"client":-3.9})"_ba << negatif;
        // The valid line R is lost with the faulty one, but the cart itself is still read.
        QTest::newRow("une ligne qui n'est pas un objet")
            << R"({"lignes":[{"Référence":"R"},"x"]})"_ba << Panier{};
    }
    void panier()
    {
        QFETCH(QByteArray, json);
        QFETCH(Panier, attendu);
        const QJsonDocument d = QJsonDocument::fromJson(json);
        // Catches a typing error in a row's JSON, which would otherwise become an empty object and
        // pass for a cart of defaults.
        QVERIFY(d.isObject());
        const auto p = Panier::depuisJSON(d.object());
        QVERIFY(p);
        QCOMPARE(*p, attendu);
    }
};

TAVOREL_ESSAI_MAIN(TestPanier)
#include "tst_Panier.moc"
