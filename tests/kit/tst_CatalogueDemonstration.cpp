/*
 * Feeds JSON bytes to CatalogueDemonstration::lire() and inspects the result through the product
 * list of one company and estVide(). The table mixes good input with faults placed at different
 * depths, from the root down to one price, and expects each fault to leave the catalogue empty. A
 * second test covers file order and rounding to cents.
 */
#include "EnvironnementEssai.h"

#include "CatalogueDemonstration.h"

// The demonstration catalogue file: read whole, or not at all.
class tst_CatalogueDemonstration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lire_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("produitsQuentix");
        QTest::newRow("valide")
            << QByteArray(R"({"quentix":[{"reference":"A","nom":"a","prix":10.1}],"autre":[]})")
            << 1;
        // Unknown keys are tolerated, so the format can gain fields without emptying the
        // catalogue.
        QTest::newRow("clé en plus ignorée")
            << QByteArray(R"({"quentix":[{"reference":"A","nom":"a","prix":10.1,"tva":20}]})") << 1;
        // The fault is in "autre", yet the valid product of "quentix" must vanish too: nothing is
        // kept from a file that is partly wrong.
        QTest::newRow("prix manquant vide tout")
            << QByteArray(R"({"quentix":[{"reference":"A","nom":"a","prix":1}],)"
                          R"("autre":[{"reference":"B","nom":"b"}]})")
            << 0;
        QTest::newRow("prix en texte")
            << QByteArray(R"({"quentix":[{"reference":"A","nom":"a","prix":"1"}]})") << 0;
        // 1e300 is a valid JSON number but its cents cannot fit in a qint64, so it must be refused
        // before conversion.
        QTest::newRow("prix démesuré")
            << QByteArray(R"({"quentix":[{"reference":"A","nom":"a","prix":1e300}]})") << 0;
        QTest::newRow("nom manquant")
            << QByteArray(R"({"quentix":[{"reference":"A","prix":1}]})") << 0;
        QTest::newRow("produit qui n'est pas un objet") << QByteArray(R"({"quentix":[3]})") << 0;
        QTest::newRow("société qui n'est pas un tableau")
            << QByteArray(R"({"quentix":[{"reference":"A","nom":"a","prix":1}],"autre":{}})") << 0;
        QTest::newRow("racine tableau") << QByteArray(R"([])") << 0;
        QTest::newRow("illisible") << QByteArray("{") << 0;
    }
    void lire()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, produitsQuentix);
        const auto c = CatalogueDemonstration::lire(json);
        const QList<ProduitDemonstration> produits = c.produits(QStringLiteral("quentix"));
        QCOMPARE(produits.size(), produitsQuentix);
        // estVide() has to agree with the product count, which would expose a company left behind
        // after a failed read.
        QCOMPARE(c.estVide(), produitsQuentix == 0);
        // The written price 10.1 becomes 1010 cents. The extra parentheses keep the commas of the
        // braces from splitting the macro's arguments.
        if (produitsQuentix == 1)
            QCOMPARE(produits.first(),
                     (ProduitDemonstration{QStringLiteral("A"), QStringLiteral("a"), 1010}));
    }

    // The file's order is kept, and the cents are rounded from the written price.
    void ordreEtCentimes()
    {
        // "Z" stays ahead of "A", so the list is not sorted. 19.999 is 1999.9 cents and gives
        // 2000, where truncation would give 1999.
        const auto c = CatalogueDemonstration::lire(
            R"({"q":[{"reference":"Z","nom":"z","prix":0.1},{"reference":"A","nom":"a","prix":19.999}]})");
        const QList<ProduitDemonstration> produits = c.produits(QStringLiteral("q"));
        QCOMPARE(produits.size(), 2);
        QCOMPARE(produits.at(0).reference, QStringLiteral("Z"));
        QCOMPARE(produits.at(0).prixCentimes, qint64(10));
        QCOMPARE(produits.at(1).prixCentimes, qint64(2000));
        // An unknown company gives an empty list even when the catalogue holds products.
        QVERIFY(c.produits(QStringLiteral("inconnue")).isEmpty());
    }
};

TAVOREL_ESSAI_MAIN(tst_CatalogueDemonstration)
#include "tst_CatalogueDemonstration.moc"
