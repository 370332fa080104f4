/*
 * Checks how a contact's status is worked out from counts of invoices, orders, quotes and
 * purchases, and how a due date is graded against a given day. The table-driven tests come in
 * pairs: the slot ending in _data fills named rows, then Qt Test runs its partner once per row,
 * where QFETCH picks values up by column name. The reference day is passed in as an argument, so
 * the expected results do not move with the clock.
 */
#include "EnvironnementEssai.h"
#include "EtatEcheance.h"
#include "StatutClient.h"

class tst_StatutClient : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void libelleEtTexte_data()
    {
        QTest::addColumn<qint64>("factures");
        QTest::addColumn<qint64>("commandes");
        QTest::addColumn<qint64>("devis");
        QTest::addColumn<qint64>("achats");
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<QString>("texte");
        QTest::newRow("rien") << 0LL << 0LL << 0LL << 0LL << "Prospect" << "";
        // Zero counts are left out of the text, and "devis" takes no extra s in the plural.
        QTest::newRow("client") << 1LL << 0LL << 2LL << 0LL << "Client" << "1 facture, 2 devis";
        QTest::newRow("commande seule") << 0LL << 1LL << 0LL << 0LL << "Client" << "1 commande";
        QTest::newRow("fournisseur") << 0LL << 0LL << 1LL << 3LL << "Fournisseur"
                                     << "3 achats, 1 devis";
        // Purchases win over sales for the label and come first in the text: with 1 purchase, 2
        // invoices and 1 order the result is "Fournisseur", not "Client".
        QTest::newRow("tout") << 2LL << 1LL << 0LL << 1LL << "Fournisseur"
                              << "1 achat, 2 factures, 1 commande";
        // Quotes alone leave the contact a prospect; an order or an invoice is what makes a
        // client.
        QTest::newRow("devis seuls") << 0LL << 0LL << 5LL << 0LL << "Prospect" << "5 devis";
    }
    void libelleEtTexte()
    {
        QFETCH(qint64, factures);
        QFETCH(qint64, commandes);
        QFETCH(qint64, devis);
        QFETCH(qint64, achats);
        QFETCH(QString, libelle);
        QFETCH(QString, texte);
        StatutClient s(factures, commandes, devis);
        // The constructor takes three counts, so purchases must be set before either text is asked
        // for.
        s.achats = achats;
        QCOMPARE(s.libelle(), libelle);
        QCOMPARE(s.texte(), texte);
    }

    void parClient()
    {
        // One id per document: 7 twice in the first list means two invoices, and 7 in the last
        // list adds one purchase. The ids 0 and -1 name no client and must not create entries,
        // which leaves 7 and 3.
        const auto statuts = StatutClient::parClient({7, 7, 0, -1}, {3}, {}, {7});
        QCOMPARE(statuts.size(), 2);
        StatutClient sept(2, 0, 0);
        sept.achats = 1;
        QCOMPARE(statuts.value(7), sept);
        QCOMPARE(statuts.value(3), StatutClient(0, 1, 0));
        QVERIFY(!statuts.contains(0));
        QVERIFY(!statuts.contains(-1));
    }

    void echeance_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("echeance");
        QTest::addColumn<double>("solde");
        QTest::addColumn<EtatEcheance>("etat");
        // A Friday, so the weekend rows are due before the next working day. Sunday is two days
        // off and already to be paid, while Saturday seen from Thursday is also two days off and
        // still in order.
        const QDate vendredi(2024, 3, 15);
        const QDate jeudi(2024, 3, 14);
        QTest::newRow("jour meme soldé") << vendredi << "2024-03-15" << 0.0 << EtatEcheance::aPayer;
        QTest::newRow("samedi") << vendredi << "2024-03-16" << 0.0 << EtatEcheance::aPayer;
        QTest::newRow("dimanche") << vendredi << "2024-03-17" << 10.0 << EtatEcheance::aPayer;
        QTest::newRow("lundi") << vendredi << "2024-03-18" << 10.0 << EtatEcheance::enRegle;
        QTest::newRow("hier du") << vendredi << "2024-03-14" << 10.0 << EtatEcheance::enRetard;
        QTest::newRow("hier soldé") << vendredi << "2024-03-14" << 0.0 << EtatEcheance::enRegle;
        // A negative balance counts as unsettled: the rule is "not zero", not "above zero".
        QTest::newRow("avoir") << vendredi << "2024-03-14" << -5.0 << EtatEcheance::enRetard;
        QTest::newRow("jeudi samedi") << jeudi << "2024-03-16" << 10.0 << EtatEcheance::enRegle;
        QTest::newRow("vide du") << jeudi << "" << 10.0 << EtatEcheance::enRetard;
        QTest::newRow("court soldé") << jeudi << "2024-03" << 0.0 << EtatEcheance::enRegle;
        QTest::newRow("avec heure") << vendredi << "2024-03-15 18:00:00" << 10.0
                                    << EtatEcheance::aPayer;
        // Friday to Sunday again, this time across a change of month and year.
        QTest::newRow("fin d'année") << QDate(2021, 12, 31) << "2022-01-02" << 3.0
                                     << EtatEcheance::aPayer;
    }
    void echeance()
    {
        QFETCH(QDate, date);
        QFETCH(QString, echeance);
        QFETCH(double, solde);
        QFETCH(EtatEcheance, etat);
        QCOMPARE(Echeance::calculer(echeance, date, QCalendar(), solde), etat);
    }

    void jour()
    {
        QCOMPARE(Echeance::jour(0, QDate(2024, 3, 5), QCalendar()), QStringLiteral("2024-03-05"));
        // Day offsets must carry over month and year ends: 29 February 2024 plus one day is 1
        // March.
        QCOMPARE(Echeance::jour(1, QDate(2024, 2, 29), QCalendar()), QStringLiteral("2024-03-01"));
        QCOMPARE(Echeance::jour(-1, QDate(2024, 1, 1), QCalendar()), QStringLiteral("2023-12-31"));
    }
};

TAVOREL_ESSAI_MAIN(tst_StatutClient)
#include "tst_StatutClient.moc"
