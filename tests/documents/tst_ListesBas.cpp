/*
 * Checks the rules and texts of ListesBas through Qt Test data tables. Records are written as
 * JSON, turned into LigneBrute by ligne(), and passed to the function under test, so a value of
 * the wrong JSON type can be tried as easily as a missing one. The _data slots supply the rows
 * that the slot of the same name then fetches by column name, with matching types. No state is
 * shared between the tests, which can run in any order.
 */
#include "EnvironnementEssai.h"
#include "documents/ListesBas.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace tst_ListesBas_ns {

using namespace Qt::StringLiterals;

namespace {

// Dereferences the optional at once, so json must be something LigneBrute::depuisJSON accepts.
// Text that does not parse, or that is not an object, reaches it as an empty object.
LigneBrute ligne(const QByteArray &json)
{
    return *LigneBrute::depuisJSON(QJsonDocument::fromJson(json).object());
}

} // namespace

class TestListesBas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void documentLie_data()
    {
        QTest::addColumn<QString>("infos");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("numero");

        // The number expected is the last dash-separated piece, 0012, not the whole FA-2024-0012,
        // and the date after it is left out.
        QTest::newRow("facture") << u"Facture FA-2024-0012 du 03/02/2024"_s << u"Factures"_s
                                 << u"0012"_s;
        QTest::newRow("commande") << u"Commande 4711"_s << u"Commandes"_s << u"4711"_s;
        // Nothing follows the invoice prefix: the order is linked.
        QTest::newRow("facture vide") << u"Commande 12 - Facture "_s << u"Commandes"_s << u"12"_s;
        QTest::newRow("sans espace") << u"Facture"_s << QString() << QString();
        // The prefix is matched with its capital: the same word in lower case links nothing.
        QTest::newRow("casse") << u"facture F-1"_s << QString() << QString();
        QTest::newRow("vide") << QString() << QString() << QString();
        // Dashes and spaces after the prefix are not a number, so there is no link rather than a
        // link with an empty number.
        QTest::newRow("tirets seuls") << u"Facture --- "_s << QString() << QString();
    }

    void documentLie()
    {
        QFETCH(QString, infos);
        QFETCH(QString, table);
        QFETCH(QString, numero);
        const auto lien = ListesBas::documentLie(infos);
        // An empty table in a row stands for "no link expected". The pair is read only when the
        // optional holds one.
        QCOMPARE(lien.has_value(), !table.isEmpty());
        if (lien) {
            QCOMPARE(lien->first, table);
            QCOMPARE(lien->second, numero);
        }
    }

    void aide()
    {
        QCOMPARE(ListesBas::aideDocumentLie({u"Factures"_s, u"0012"_s}),
                 u"Afficher la facture 0012 dans Gestion"_s);
        QCOMPARE(ListesBas::aideDocumentLie({u"Commandes"_s, u"4711"_s}),
                 u"Afficher la commande 4711 dans Gestion"_s);
    }

    void reglementPossible_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QByteArray>("calcule");
        QTest::addColumn<bool>("enregistrement");
        QTest::addColumn<bool>("possible");

        const QByteArray base = R"({"Numéro": "C1", "Solde": 12.5})";
        QTest::newRow("ouvert") << base << QByteArray() << false << true;
        QTest::newRow("pendant la sauvegarde") << base << QByteArray() << true << false;
        QTest::newRow("sans numéro") << QByteArray(R"({"Numéro": "", "Solde": 5})") << QByteArray()
                                     << false << false;
        // A whole invoice id blocks the payment, while 0.5 in the next row does not count as an id
        // and leaves it possible.
        QTest::newRow("facturée") << QByteArray(R"({"Numéro": "C1", "Solde": 5, "Id Facture": 12})")
                                  << QByteArray() << false << false;
        QTest::newRow("Id Facture 0,5")
            << QByteArray(R"({"Numéro": "C1", "Solde": 5, "Id Facture": 0.5})") << QByteArray()
            << false << true;
        QTest::newRow("soldée") << QByteArray(R"({"Numéro": "C1", "Solde": 0})") << QByteArray()
                                << false << false;
        // The balance has to differ from zero, not be positive: -3 can still be settled.
        QTest::newRow("solde négatif") << QByteArray(R"({"Numéro": "C1", "Solde": -3})")
                                       << QByteArray() << false << true;
        // A balance held as text is not converted, so "12" counts as no balance.
        QTest::newRow("solde texte") << QByteArray(R"({"Numéro": "C1", "Solde": "12"})")
                                     << QByteArray() << false << false;
        // The recomputed values win over the record's.
        QTest::newRow("recalcul soldé") << base << QByteArray(R"({"Solde": 0})") << false << false;
        // An empty object is still a recomputed record: its missing balance counts as nothing due,
        // with no return to the 12.5 of the base document.
        QTest::newRow("recalcul vide") << base << QByteArray("{}") << false << false;
        QTest::newRow("recalcul dû") << QByteArray(R"({"Numéro": "C1", "Solde": 0})")
                                     << QByteArray(R"({"Solde": 4})") << false << true;
    }

    void reglementPossible()
    {
        QFETCH(QByteArray, document);
        QFETCH(QByteArray, calcule);
        QFETCH(bool, enregistrement);
        QFETCH(bool, possible);
        // An empty byte array means no recomputed record at all, which differs from "{}", a record
        // present but without values.
        const std::optional<LigneBrute> c =
            calcule.isEmpty() ? std::nullopt : std::optional<LigneBrute>(ligne(calcule));
        QCOMPARE(ListesBas::reglementPossible(ligne(document), c, enregistrement), possible);
    }

    void rangees()
    {
        // Expected amounts come from the same formatter, so the comparison does not depend on how
        // money is written.
        const FormatMonnaie monnaie = FormatMonnaie::parDefaut();
        QCOMPARE(ListesBas::reglement(ligne(R"({"Date": "2026-12-03", "Montant": 20})"), monnaie),
                 (QStringList{u"03/12/26"_s, QString(), monnaie.texte(20)}));
        // No number: the money text of 0.
        QCOMPARE(ListesBas::reglement(ligne(R"({"Mode": "CB", "Montant": "x"})"), monnaie).last(),
                 monnaie.texte(0));
        const QStringList e = ListesBas::echeance(
            ligne(R"({"Date": "2027-01-12", "Type": "Acompte", "Pourcentage": 33.5, "Montant": 10})"),
            monnaie);
        QCOMPARE(e.at(2), QLocale().toString(33.5) + u" %"_s);
        // A percentage of 0 gives an empty cell, not "0 %".
        QCOMPARE(ListesBas::echeance(ligne(R"({"Pourcentage": 0})"), monnaie).at(2), QString());
        // An hour of 0 adds no time but leaves the space after the date, and the carriage return
        // in the text becomes a space to keep it on one line.
        QCOMPARE(ListesBas::evenement(ligne(R"({"Date": "2026-12-01", "Heure": 0, "Texte": "a\rb"})")),
                 (QStringList{u"01/12/26 "_s, u"a b"_s}));
        // The hour is in seconds since midnight: 5400 = 1 × 3600 + 30 × 60, hence 01:30.
        QCOMPARE(ListesBas::evenement(ligne(R"({"Date": "2026-12-01", "Heure": 5400})")).first(),
                 u"01/12/26 01:30"_s);
    }
};

} // namespace tst_ListesBas_ns

using tst_ListesBas_ns::TestListesBas;

TAVOREL_ESSAI_MAIN(TestListesBas)
#include "tst_ListesBas.moc"
