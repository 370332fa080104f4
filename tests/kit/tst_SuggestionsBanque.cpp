/*
 * Checks which contact codes are suggested for a bank line, given its label, the known names, the
 * invoices and the amount. Name matches and amount matches feed one ranking, and the rows compare
 * the complete list, so the order of the codes is tested along with their presence. One call per
 * row does the work, with no state kept between rows.
 */
#include "EnvironnementEssai.h"
#include "SuggestionsBanque.h"

using namespace Qt::StringLiterals;

using ListeTiers = QList<TiersBanque>;
using Factures = QList<FactureBanque>;

class tst_SuggestionsBanque : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tiers_data()
    {
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<ListeTiers>("tiers");
        QTest::addColumn<Factures>("factures");
        QTest::addColumn<double>("montant");
        QTest::addColumn<QStringList>("attendu");

        // Case and accents are folded before comparing: "Marché" is found in "MARCHE".
        QTest::newRow("mots replies, mot court ignore")
            << u"VIR SEPA BOULANGERIE DU MARCHE"_s
            << ListeTiers{{u"B1"_s, u"Boulangerie du Marché"_s}} << Factures{} << 0.0
            << QStringList{u"B1"_s};
        // Sharing one word is not enough: E2 has "Energie" in the label but not "Verte", so it is
        // dropped.
        QTest::newRow("un mot absent")
            << u"PRLV ÉNERGIE PLUS"_s
            << ListeTiers{{u"E2"_s, u"Energie Verte"_s}, {u"E1"_s, u"Energie Plus"_s}} << Factures{}
            << 0.0 << QStringList{u"E1"_s};
        // A name made of a two-letter word gives no match, even though the label repeats it three
        // times.
        QTest::newRow("nom trop court")
            << u"LU LU LU"_s << ListeTiers{{u"L"_s, u"Lu"_s}} << Factures{} << 0.0 << QStringList{};
        // The hyphen does not split a word, so "Bel-Air" is looked for whole and is not found in
        // "BEL AIR".
        QTest::newRow("coupe aux blancs seulement")
            << u"CB PATISSERIE BEL AIR"_s << ListeTiers{{u"P"_s, u"Pâtisserie Bel-Air"_s}}
            << Factures{} << 0.0 << QStringList{};
        // A word is found by containment, not by equality: "MARCHE" sits inside "SUPERMARCHE".
        QTest::newRow("mot dans un mot plus long")
            << u"PRLV SUPERMARCHE"_s << ListeTiers{{u"M"_s, u"Marche"_s}} << Factures{} << 0.0
            << QStringList{u"M"_s};
        // Amounts are compared to the cent: 100.004 counts as 100.00, while in the next row 150.01
        // does not match 150.00.
        QTest::newRow("meme centime")
            << u"VIR"_s << ListeTiers{} << Factures{{u"C9"_s, 100.004, 0}} << 100.0
            << QStringList{u"C9"_s};
        QTest::newRow("un centime de plus que la facture")
            << u"VIR"_s << ListeTiers{} << Factures{{u"C9"_s, 150.00, 150.00}} << 150.01
            << QStringList{};
        // Either figure of the invoice may match: here 300 does not, but the second one, 100,
        // does.
        QTest::newRow("solde de la facture")
            << u"VIR"_s << ListeTiers{} << Factures{{u"C9"_s, 300, 100}} << 100.0
            << QStringList{u"C9"_s};
        QTest::newRow("un centime d'ecart")
            << u"VIR"_s << ListeTiers{} << Factures{{u"C9"_s, 100.02, 0}} << 100.0 << QStringList{};
        // A zero amount suggests nobody; otherwise it would match invoices whose balance is zero.
        QTest::newRow("montant nul")
            << u"VIR"_s << ListeTiers{} << Factures{{u"C9"_s, 0, 0}} << 0.0 << QStringList{};
        // A1 comes from the invoice and D1 from the name. With equal scores, the code decides the
        // order.
        QTest::newRow("egalite par code")
            << u"VIR DURAND PARIS"_s << ListeTiers{{u"D1"_s, u"Durand Paris"_s}}
            << Factures{{u"A1"_s, 50, 50}} << 50.0 << QStringList{u"A1"_s, u"D1"_s};
        // D1 gathers two name matches and an invoice match, so it leads and is listed once. A1 and
        // Z1 have one kind of match each and follow.
        QTest::newRow("scores cumules") << u"VIR DURAND FRERES"_s
                                        << ListeTiers{{u"Z1"_s, u"Durand Frères"_s},
                                                      {u"D1"_s, u"Durand"_s},
                                                      {u"D1"_s, u"Frères"_s}}
                                        << Factures{{u"D1"_s, 50, 50}, {u"A1"_s, 50, 0}} << 50.0
                                        << QStringList{u"D1"_s, u"A1"_s, u"Z1"_s};
        QTest::newRow("rien") << u"VIR"_s << ListeTiers{{u"X"_s, u"Martin"_s}} << Factures{} << 10.0
                              << QStringList{};
    }
    void tiers()
    {
        QFETCH(QString, libelle);
        QFETCH(ListeTiers, tiers);
        QFETCH(Factures, factures);
        QFETCH(double, montant);
        QFETCH(QStringList, attendu);
        QCOMPARE(SuggestionsBanque::tiers(libelle, tiers, factures, montant), attendu);
    }
};

TAVOREL_ESSAI_MAIN(tst_SuggestionsBanque)
#include "tst_SuggestionsBanque.moc"
