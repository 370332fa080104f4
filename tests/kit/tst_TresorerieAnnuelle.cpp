/*
 * Checks the yearly cash table that calculer builds from a year, bank movements, a list of third
 * parties and an opening balance. Movements dated in that year are sorted into client receipts or
 * charges by category, then by third party, with amounts kept to the cent. The monthly credits and
 * debits feed balances that run on from one month to the next. The helpers at the top build
 * movements and expected months so that a row shows just what matters to it.
 */
#include "EnvironnementEssai.h"
#include "TresorerieAnnuelle.h"

using namespace Qt::StringLiterals;

using Mois = TresorerieAnnuelle::Mois;

namespace {

// Debit comes before credit, and both are given as positive amounts. Client and supplier are
// codes, looked up in the list of third parties passed to calculer.
MouvementBanque mvt(const QString &date, double debit, double credit, const QString &categorie,
                    const QString &client = {}, const QString &fournisseur = {})
{
    MouvementBanque m;
    m.date = date;
    m.debit = debit;
    m.credit = credit;
    m.categorie = categorie;
    m.client = client;
    m.fournisseur = fournisseur;
    return m;
}

// Builds a year with one amount in one month. The month runs from 1 to 12 and the array from 0, so
// March, 3, lands at index 2.
Mois enMois(int mois, double montant)
{
    Mois m{};
    m[mois - 1] = montant;
    return m;
}

QStringList noms(const QList<TresorerieAnnuelle::Ligne> &lignes)
{
    QStringList n;
    for (const auto &l : lignes)
        n.append(l.nom);
    return n;
}

// C1 appears twice on purpose: the first name, Client Un, must win over the second.
const QList<TiersBanque> tiers{
    {u"C1"_s, u"Client Un"_s}, {u"C1"_s, u"Doublon"_s}, {u"F1"_s, u"Fournisseur Un"_s}};

} // namespace

class tst_TresorerieAnnuelle : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sansMouvement()
    {
        // The opening balance is rounded to the cent, 1000.004 to 1000.00, and with no movement it
        // stands unchanged in the twelve months.
        const auto t = TresorerieAnnuelle::calculer(2024, {}, {}, 1000.004);
        QVERIFY(t.clients.isEmpty());
        QVERIFY(t.charges.isEmpty());
        QCOMPARE(t.credits, Mois{});
        QCOMPARE(t.debits, Mois{});
        Mois soldes;
        soldes.fill(1000.0);
        QCOMPARE(t.soldes, soldes);
        QCOMPARE(t.moisActifs, (std::array<bool, 12>{}));
    }

    // Which movements count, and in which month.
    void dates_data()
    {
        QTest::addColumn<QString>("date");
        // 0 marks a date that must be ignored; other values are the expected month.
        QTest::addColumn<int>("mois");
        QTest::newRow("jour") << u"2024-03-07"_s << 3;
        QTest::newRow("avec heure") << u"2024-03-07 10:15:00"_s << 3;
        // Month and day need no leading zero, which the date built in sommesDuMois relies on.
        QTest::newRow("sans zeros") << u"2024-3-7"_s << 3;
        QTest::newRow("autre annee") << u"2023-03-07"_s << 0;
        QTest::newRow("barres") << u"2024/03/07"_s << 0;
        QTest::newRow("mois 0") << u"2024-00-07"_s << 0;
        QTest::newRow("mois 13") << u"2024-13-07"_s << 0;
        QTest::newRow("mois texte") << u"2024-ma-07"_s << 0;
        QTest::newRow("deux morceaux") << u"2024-03"_s << 0;
        // The year doesn't fit in an integer and must be refused as unreadable, not wrapped into
        // some other year.
        QTest::newRow("annee immense") << u"99999999999999999999-03-07"_s << 0;
    }
    void dates()
    {
        QFETCH(QString, date);
        QFETCH(int, mois);
        const auto t =
            TresorerieAnnuelle::calculer(2024, {mvt(date, 0, 10, {}, u"C1"_s)}, tiers, 0);
        // The whole year is compared, so an amount placed in a wrong month fails as surely as a
        // missing one.
        QCOMPARE(t.credits, mois ? enMois(mois, 10) : Mois{});
        QCOMPARE(t.moisActifs[2], mois == 3);
    }

    // Where a movement's money goes, by category and direction.
    void ventilation_data()
    {
        QTest::addColumn<MouvementBanque>("mouvement");
        QTest::addColumn<QStringList>("clients");
        QTest::addColumn<QStringList>("charges");
        QTest::addColumn<QStringList>("tiersPremiereCharge");
        QTest::addColumn<double>("credit");
        QTest::addColumn<double>("debit");
        // A credit with a blank category counts as a client receipt; the category is trimmed
        // before the test, so two spaces are the same as none.
        QTest::newRow("recette sans categorie")
            << mvt(u"2024-03-01"_s, 0, 80, u"  "_s, u"C1"_s) << QStringList{u"Client Un"_s}
            << QStringList{} << QStringList{} << 80.0 << 0.0;
        // The category is matched without regard to case or surrounding white space. ZZ isn't in
        // the list of third parties, so the code itself serves as the name.
        QTest::newRow("categorie client en capitales")
            << mvt(u"2024-03-01"_s, 0, 80, u" CLIENT\n"_s, u"ZZ"_s) << QStringList{u"ZZ"_s}
            << QStringList{} << QStringList{} << 80.0 << 0.0;
        QTest::newRow("recette sans client")
            << mvt(u"2024-03-01"_s, 0, 80, u"client"_s) << QStringList{u"(sans nom)"_s}
            << QStringList{} << QStringList{} << 80.0 << 0.0;
        // A credit in a category other than client is a refund: it lowers that charge, giving a
        // debit of -50, and does not count as a receipt. With no supplier given, the third party
        // is named from the client code.
        QTest::newRow("remboursement")
            << mvt(u"2024-03-01"_s, 0, 50, u"Restaurant"_s, u"F1"_s) << QStringList{}
            << QStringList{u"Restaurant"_s} << QStringList{u"Fournisseur Un"_s} << 0.0 << -50.0;
        QTest::newRow("paiement sans categorie")
            << mvt(u"2024-03-01"_s, 30, 0, {}, {}, u"F1"_s) << QStringList{}
            << QStringList{u"(Sans catégorie)"_s} << QStringList{u"Fournisseur Un"_s} << 0.0
            << 30.0;
        QTest::newRow("paiement sans fournisseur")
            << mvt(u"2024-03-01"_s, 30, 0, u"Loyer"_s) << QStringList{} << QStringList{u"Loyer"_s}
            << QStringList{u"(sans tiers)"_s} << 0.0 << 30.0;
        QTest::newRow("code inconnu")
            << mvt(u"2024-03-01"_s, 30, 0, u"Loyer"_s, {}, u"F404"_s) << QStringList{}
            << QStringList{u"Loyer"_s} << QStringList{u"F404"_s} << 0.0 << 30.0;
        // One movement can carry both amounts: 80 goes to the client and 30 to a charge named
        // after the category, even though that category is Client.
        QTest::newRow("debit et credit")
            << mvt(u"2024-03-01"_s, 30, 80, u"Client"_s, u"C1"_s, u"F1"_s)
            << QStringList{u"Client Un"_s} << QStringList{u"Client"_s}
            << QStringList{u"Fournisseur Un"_s} << 80.0 << 30.0;
    }
    void ventilation()
    {
        QFETCH(MouvementBanque, mouvement);
        QFETCH(QStringList, clients);
        QFETCH(QStringList, charges);
        QFETCH(QStringList, tiersPremiereCharge);
        QFETCH(double, credit);
        QFETCH(double, debit);
        const auto t = TresorerieAnnuelle::calculer(2024, {mouvement}, tiers, 100);
        QCOMPARE(noms(t.clients), clients);
        QStringList c;
        for (const auto &categorie : t.charges)
            c.append(categorie.ligne.nom);
        QCOMPARE(c, charges);
        if (!t.charges.isEmpty()) {
            QCOMPARE(noms(t.charges.first().tiers), tiersPremiereCharge);
            // The third party's own line must carry the amount as well, with the same sign as the
            // monthly debit.
            QCOMPARE(t.charges.first().tiers.first().mois[2], debit);
        }
        QCOMPARE(t.credits[2], credit);
        QCOMPARE(t.debits[2], debit);
        // The balance adds credits and subtracts debits, so a refund raises it: 100 + 0 - (-50) =
        // 150. December must repeat March's balance, and February must still show the opening 100.
        QCOMPARE(t.soldes[2], 100 + credit - debit);
        QCOMPARE(t.soldes[11], 100 + credit - debit);
        QCOMPARE(t.soldes[1], 100.0);
    }

    void centimes_data()
    {
        QTest::addColumn<double>("montant");
        QTest::addColumn<double>("attendu");
        // 0.125 is exact in binary, so it is a true tie at 12.5 cents: it must round up to 13,
        // where rounding to even would give 12.
        QTest::newRow("0.125 donne 13 centimes") << 0.125 << 0.13;
        // The double nearest 1.005 lies just below it, so plain rounding of the stored value would
        // give 1.00.
        QTest::newRow("1.005 donne 101 centimes") << 1.005 << 1.01;
        QTest::newRow("0.1 + 0.2") << 0.3 << 0.3;
    }
    void centimes()
    {
        QFETCH(double, montant);
        QFETCH(double, attendu);
        // The same amount is used as debit and credit to check that both sides round alike.
        const auto t = TresorerieAnnuelle::calculer(
            2024, {mvt(u"2024-01-05"_s, montant, montant, {}, u"C1"_s)}, tiers, 0);
        QCOMPARE(t.credits[0], attendu);
        QCOMPARE(t.debits[0], attendu);
    }

    // Cents do not drift: ten payments of 0.1 make exactly 1.00.
    void sommesDuMois()
    {
        QList<MouvementBanque> m;
        for (int i = 0; i < 10; ++i)
            m.append(mvt(u"2024-06-%1"_s.arg(i + 1), 0.1, 0, u"Frais"_s, {}, u"F1"_s));
        m.append(mvt(u"2024-07-01"_s, 0, 0.7, {}, u"C1"_s));
        const auto t = TresorerieAnnuelle::calculer(2024, m, tiers, 0.2);
        QCOMPARE(t.debits[5], 1.0);
        QCOMPARE(t.charges.first().ligne.total(), 1.0);
        // June closes at 0.20 - 1.00 = -0.80, and July's receipt of 0.70 brings it to -0.10, which
        // then holds until December.
        QCOMPARE(t.soldes[5], -0.8);
        QCOMPARE(t.soldes[6], -0.1);
        QCOMPARE(t.soldes[11], -0.1);
        // A month is active when it has a movement; August to December carry a balance but stay
        // inactive.
        QCOMPARE(t.moisActifs, (std::array<bool, 12>{false, false, false, false, false, true, true,
                                                     false, false, false, false, false}));
    }

    void ordres()
    {
        const QList<MouvementBanque> m{
            mvt(u"2024-01-01"_s, 0, 1, {}, u"Client 10"_s),
            mvt(u"2024-01-01"_s, 0, 1, {}, u"client 2"_s),
            mvt(u"2024-01-01"_s, 0, 1, {}, u"Client 1"_s),
            mvt(u"2024-02-01"_s, 40, 0, u"Banque"_s),
            mvt(u"2024-02-01"_s, 40, 0, u"Assurance"_s),
            mvt(u"2024-02-01"_s, 90, 0, u"Loyer"_s),
            mvt(u"2024-02-01"_s, 0, 50, u"Restaurant"_s),
        };
        // The list of third parties is empty, so the codes in the movements become the names being
        // sorted.
        const auto t = TresorerieAnnuelle::calculer(2024, m, {}, 0);
        // Names sort without regard to case and with digits read as numbers: 2 comes before 10,
        // where a plain character sort would put 10 first.
        QCOMPARE(noms(t.clients), (QStringList{u"Client 1"_s, u"client 2"_s, u"Client 10"_s}));
        QStringList charges;
        for (const auto &c : t.charges)
            charges.append(c.ligne.nom);
        // Highest total first, equal totals by name, a negative total last.
        QCOMPARE(charges, (QStringList{u"Loyer"_s, u"Assurance"_s, u"Banque"_s, u"Restaurant"_s}));
        // The restaurant category holds just a refund of 50, so its total for the year is
        // negative.
        QCOMPARE(t.charges.last().ligne.total(), -50.0);
    }

    // A server sending absurd amounts gets a table, not undefined behaviour.
    void montantsAbsurdes()
    {
        // 1e300 and infinity fit no integer type. 9e16 is 9e18 cents, just inside the signed
        // 64-bit range of about 9.22e18, but two of them added together go beyond it.
        const QList<MouvementBanque> m{
            mvt(u"2024-01-01"_s, 1e300, 0, u"Loyer"_s),
            mvt(u"2024-01-01"_s, 9e16, 0, u"Loyer"_s),
            mvt(u"2024-01-01"_s, 9e16, 0, u"Loyer"_s),
            mvt(u"2024-01-01"_s, std::numeric_limits<double>::infinity(), 0, u"Loyer"_s),
        };
        // The opening balance is already close to the negative limit in cents, and the debits push
        // it further down.
        const auto t = TresorerieAnnuelle::calculer(2024, m, {}, -9e16);
        QCOMPARE(t.charges.size(), 1);
        // Just the sign is checked: the total for such input is not fixed, but it must not have
        // wrapped to a negative number.
        QVERIFY(t.debits[0] > 0);
    }
};

TAVOREL_ESSAI_MAIN(tst_TresorerieAnnuelle)
#include "tst_TresorerieAnnuelle.moc"
