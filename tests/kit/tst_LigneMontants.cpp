/*
 * Checks the arithmetic of one priced line and the reading and writing of its numbers. Data-driven
 * slots pair with a _data slot that fills a table; Qt Test runs the slot once per row, and QFETCH
 * or QTEST picks that row's values by column name. Amounts flow from seven input numbers to
 * discounts, totals and margin, while the percentage tests go back from a typed amount to a rate.
 * The NombresLigne tests follow a number between typed text, sent text and displayed text. The
 * slots share no mutable state, only the fixed locale and the default currency format.
 */
#include "EnvironnementEssai.h"
#include "LigneMontants.h"

namespace {

// Named explicitly so that the expected decimal commas and grouping do not depend on the locale of
// the machine running the tests.
const QLocale francais(QLocale::French, QLocale::France);

// Expected texts such as "-2,00" and the accepted "3,00 €" depend on this default format;
// texteEnvoye() derives other decimal counts from it with avecDecimales().
FormatMonnaie euro()
{
    return FormatMonnaie::parDefaut();
}

} // namespace

class tst_LigneMontants : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The first seven columns are inputs, in the order of the initializer in montants(); the last
    // five are expected results. Values are written as 3.0 rather than 3 because Qt Test checks
    // the type of each streamed value against its column.
    void montants_data()
    {
        QTest::addColumn<double>("q");
        QTest::addColumn<double>("p");
        QTest::addColumn<double>("r1");
        QTest::addColumn<double>("r2");
        QTest::addColumn<double>("e");
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("remise1");
        QTest::addColumn<double>("remise2");
        QTest::addColumn<double>("ht");
        QTest::addColumn<double>("ttc");
        QTest::addColumn<double>("marge");
        // The second discount applies to the unit price after the unit share of the first.
        QTest::newRow("tout") << 3.0 << 10.0 << 10.0 << 10.0 << 0.5 << 20.0 << 6.0 << 3.0 << 2.7
                              << 25.8 << 30.96 << 7.8;
        // The first discount is 100 on 1000, or 10 a unit, so the second is 10 % of 90 × 10 = 90
        // and 810 remains. Applying the second rate to the undiscounted price would give 100
        // instead.
        QTest::newRow("dix unités, deux remises de 10 %")
            << 10.0 << 100.0 << 10.0 << 10.0 << 0.0 << 0.0 << 0.0 << 100.0 << 90.0 << 810.0
            << 810.0 << 810.0;
        // A first discount larger than one unit's price must not turn the second negative.
        QTest::newRow("grosse première remise")
            << 4.0 << 50.0 << 60.0 << 50.0 << 0.0 << 0.0 << 0.0 << 120.0 << 40.0 << 40.0 << 40.0
            << 40.0;
        // With no quantity there is no unit share of the first discount to divide out. The results
        // must be plain zeros, not NaN, even though the per-unit amounts are set.
        QTest::newRow("sans quantité") << 0.0 << 100.0 << 10.0 << 10.0 << 1.0 << 20.0 << 5.0
                                       << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
        // Halves round away from zero: 0.125 gives 0.13 here and -0.005 gives -0.01 in the next
        // row. 0.125 is exact in binary, so it is a true tie.
        QTest::newRow("demi-centime positif")
            << 1.0 << 0.125 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.13 << 0.13
            << 0.13;
        QTest::newRow("demi-centime négatif")
            << 1.0 << -0.005 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << -0.01 << -0.01
            << -0.01;
        // The sign of the quantity carries through: -200 gross, less -20 and -18, gives -162; 20 %
        // tax makes -194.4, and the cost of -2 × 40 = -80 leaves a margin of -82.
        QTest::newRow("quantité négative (avoir)")
            << -2.0 << 100.0 << 10.0 << 10.0 << 0.0 << 20.0 << 40.0 << -20.0 << -18.0 << -162.0
            << -194.4 << -82.0;
    }
    void montants()
    {
        QFETCH(double, q);
        QFETCH(double, p);
        QFETCH(double, r1);
        QFETCH(double, r2);
        QFETCH(double, e);
        QFETCH(double, t);
        QFETCH(double, a);
        // For the row "tout": 3 × 10 = 30, first discount 3, second 10 % of (10 - 1) × 3 = 2.7.
        // Adding 3 × 0.5 gives 30 - 3 - 2.7 + 1.5 = 25.8, then 25.8 × 1.2 = 30.96. The margin is
        // 25.8 - 3 × 6 = 7.8, so the 0.5 per unit counts in it.
        const LigneMontants m{q, p, r1, r2, e, t, a};
        // Qt Test compares doubles with a relative tolerance, which absorbs binary noise in values
        // like 30.96 but leaves no slack when the expected value is 0.
        QTEST(m.remiseLigne1(), "remise1");
        QTEST(m.remiseLigne2(), "remise2");
        QTEST(m.montantHT(), "ht");
        QTEST(m.montantTTC(), "ttc");
        QTEST(m.marge(), "marge");
    }

    // "en valeur": the percentage giving a typed amount, inverse of the discounts above.
    void pourcentages_data()
    {
        QTest::addColumn<double>("q");
        QTest::addColumn<double>("p");
        QTest::addColumn<double>("r1");
        QTest::addColumn<int>("remise");
        QTest::addColumn<double>("valeur");
        QTest::addColumn<double>("attendu"); // -1: nothing changes
        // 5 out of 2 × 12.5 = 25 is 20 %. The two rows after it make that base zero, once by
        // quantity and once by price, and expect no result instead of a division by zero.
        QTest::newRow("première") << 2.0 << 12.5 << 0.0 << 1 << 5.0 << 20.0;
        QTest::newRow("première sans quantité") << 0.0 << 12.5 << 0.0 << 1 << 5.0 << -1.0;
        QTest::newRow("première sans prix") << 2.0 << 0.0 << 0.0 << 1 << 5.0 << -1.0;
        // 1 out of 30 is 3.333… %, returned as 3.33.
        QTest::newRow("arrondie à deux décimales") << 3.0 << 10.0 << 0.0 << 1 << 1.0 << 3.33;
        // The base is (100 - 10) × 10 = 900, so 90 is 10 %, matching the forward case with ten
        // units above.
        QTest::newRow("seconde, base après la part unitaire")
            << 10.0 << 100.0 << 10.0 << 2 << 90.0 << 10.0;
        // A first discount of 100 % takes the unit price to 0, which leaves no base for the
        // second.
        QTest::newRow("seconde, première égale au prix")
            << 2.0 << 50.0 << 100.0 << 2 << 5.0 << -1.0;
    }
    void pourcentages()
    {
        QFETCH(double, q);
        QFETCH(double, p);
        QFETCH(double, r1);
        QFETCH(int, remise);
        QFETCH(double, valeur);
        QFETCH(double, attendu);
        // The second rate and the last three inputs stay at zero; these cases vary only quantity,
        // price and first rate.
        const LigneMontants m{q, p, r1, 0, 0, 0, 0};
        const std::optional<double> r =
            remise == 1 ? m.pourcentageRemise1(valeur) : m.pourcentageRemise2(valeur);
        // An empty optional is mapped to -1 so that it fits the double column; no row expects -1
        // as a real percentage.
        QCOMPARE(r.value_or(-1), attendu);
    }

    void lecture_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("lu");
        QTest::addColumn<double>("valeur");
        // Blank text reads as zero and succeeds, unlike unreadable text, which gives an empty
        // optional.
        QTest::newRow("vide") << QString() << true << 0.0;
        QTest::newRow("blancs") << QString("  ") << true << 0.0;
        QTest::newRow("virgule") << QString("12,5") << true << 12.5;
        QTest::newRow("groupé") << QString("1 234,5") << true << 1234.5;
        QTest::newRow("avec le symbole") << QString("3,00 €") << true << 3.0;
        // Every typed digit is kept: a unit price of 0,0125 is not 0,01.
        QTest::newRow("quatre décimales") << QString("0,0125") << true << 0.0125;
        // One stray letter rejects the whole text; reading the leading 12,5 would hide the typing
        // mistake.
        QTest::newRow("O pour zéro") << QString("12,5O") << false << 0.0;
        QTest::newRow("lettres") << QString("abc") << false << 0.0;
    }
    void lecture()
    {
        QFETCH(QString, texte);
        QFETCH(bool, lu);
        const std::optional<double> r = NombresLigne::lire(euro(), texte);
        QCOMPARE(r.has_value(), lu);
        // The value is only dereferenced when the row expects one; in the failing rows the 0.0 is
        // a filler.
        if (lu)
            QTEST(*r, "valeur");
    }

    // Sent text uses a decimal comma and no grouping. Decimals are padded to the currency's count
    // and may go beyond it, up to three for a quantity and four for a price: with two decimals,
    // 2.12345 gives "2,123" as a quantity and 0.01255 gives "0,0126" as a price.
    void texteEnvoye_data()
    {
        QTest::addColumn<double>("valeur");
        QTest::addColumn<int>("decimales");
        QTest::addColumn<bool>("quantite");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("prix groupé") << 1234.5 << 2 << false << "1234,50";
        QTest::newRow("quantité entière") << 3.0 << 2 << true << "3,00";
        QTest::newRow("quantité au millième") << 2.125 << 2 << true << "2,125";
        QTest::newRow("quantité au-delà du millième") << 2.12345 << 2 << true << "2,123";
        QTest::newRow("prix au dix-millième") << 0.0125 << 2 << false << "0,0125";
        QTest::newRow("prix arrondi au dix-millième") << 0.01255 << 2 << false << "0,0126";
        QTest::newRow("négatif") << -1.5 << 2 << false << "-1,50";
        QTest::newRow("zéro") << 0.0 << 2 << false << "0,00";
        QTest::newRow("monnaie sans décimales") << 3.0 << 0 << true << "3";
        // The currency's count is a minimum, not a cut: with zero decimals 0.5 stays "0,5" and is
        // not rounded to a whole number.
        QTest::newRow("monnaie sans décimales, prix fin") << 0.5 << 0 << false << "0,5";
        QTest::newRow("monnaie à trois décimales") << 1.0 << 3 << false << "1,000";
        QTest::newRow("grand nombre") << 1234567.0 << 2 << false << "1234567,00";
    }
    void texteEnvoye()
    {
        QFETCH(double, valeur);
        QFETCH(int, decimales);
        QFETCH(bool, quantite);
        using P = NombresLigne::Precision;
        QTEST(NombresLigne::texteEnvoye(valeur, euro().avecDecimales(decimales),
                                        quantite ? P::quantite : P::prix),
              "attendu");
    }

    void textesChamps_data()
    {
        // The genre column selects the formatting function in textesChamps(). Qt Test converts the
        // plain char literals streamed here to QString.
        QTest::addColumn<QString>("genre");
        QTest::addColumn<double>("valeur");
        QTest::addColumn<QString>("attendu");
        // Displayed quantities are not padded, so 3 shows as "3" where the sent text has "3,00".
        QTest::newRow("quantité entière") << "quantite" << 3.0 << "3";
        QTest::newRow("quantité au millième") << "quantite" << 2.12345 << "2,123";
        QTest::newRow("quantité décimale") << "quantite" << 1.5 << "1,5";
        QTest::newRow("taux") << "taux" << 5.5 << "5,5";
        QTest::newRow("taux arrondi") << "taux" << 19.999 << "20";
        // A zero discount or price shows as an empty field, which lecture() in turn reads back as
        // zero.
        QTest::newRow("remise nulle") << "remise" << 0.0 << "";
        QTest::newRow("remise") << "remise" << 12.5 << "12,5";
        // Displayed prices are grouped with the narrow no-break space U+202F, unlike the sent
        // text.
        QTest::newRow("prix") << "prix" << 1234.5 << QString::fromUtf8("1\u202F234,50");
        QTest::newRow("prix au dix-millième") << "prix" << 0.0125 << "0,0125";
        QTest::newRow("prix nul") << "prix" << 0.0 << "";
        QTest::newRow("prix négatif") << "prix" << -2.0 << "-2,00";
    }
    void textesChamps()
    {
        QFETCH(QString, genre);
        QFETCH(double, valeur);
        QFETCH(QString, attendu);
        QString t;
        // Any genre not named here falls through to the price format, so a misspelt one would be
        // tested as a price.
        if (genre == u"quantite")
            t = NombresLigne::texteQuantite(valeur, francais);
        else if (genre == u"taux")
            t = NombresLigne::texteTaux(valeur, francais);
        else if (genre == u"remise")
            t = NombresLigne::texteRemise(valeur, francais);
        else
            t = NombresLigne::textePrix(valeur, euro());
        QCOMPARE(t, attendu);
    }

    // What the user typed survives the server's echo of the same number.
    void regleGarde_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<double>("nombre");
        QTest::addColumn<bool>("garde");
        QTest::newRow("autre écriture") << "1,50" << 1.5 << true;
        // The two differ by 0.00005 and the text is kept; in the next row the gap is 0.12345 and
        // it is not.
        QTest::newRow("sous le seuil") << "2,1234" << 2.12345 << true;
        QTest::newRow("au-delà du seuil") << "2" << 2.12345 << false;
        QTest::newRow("vide contre zéro") << "" << 0.0 << true;
        QTest::newRow("zéro écrit contre zéro") << "0" << 0.0 << true;
        QTest::newRow("cinq contre zéro") << "5" << 0.0 << false;
        // Unreadable text must not pass for zero, although the number compared with it is 0.
        QTest::newRow("illisible") << "1,5x" << 0.0 << false;
    }
    void regleGarde()
    {
        QFETCH(QString, texte);
        QFETCH(double, nombre);
        QTEST(NombresLigne::garde(euro(), texte, nombre), "garde");
    }

    void marge_data()
    {
        QTest::addColumn<double>("marge");
        QTest::addColumn<double>("ht");
        QTest::addColumn<QString>("attendu");
        // 25 / 200 = 12.5 %, written with two decimals. A zero total or a zero margin gives an
        // empty text, which also avoids dividing by zero.
        QTest::newRow("quart") << 25.0 << 200.0 << "12,50 %";
        QTest::newRow("total nul") << 25.0 << 0.0 << "";
        QTest::newRow("marge nulle") << 0.0 << 200.0 << "";
        QTest::newRow("négative") << -10.0 << 200.0 << "-5,00 %";
    }
    void marge()
    {
        QFETCH(double, marge);
        QFETCH(double, ht);
        QTEST(NombresLigne::texteMarge(marge, ht, francais), "attendu");
    }
};

// The .moc include has to follow the class: Q_OBJECT is used in a .cpp file, so the generated
// meta-object code, through which Qt Test finds the slots, is compiled as part of it.
TAVOREL_ESSAI_MAIN(tst_LigneMontants)
#include "tst_LigneMontants.moc"
