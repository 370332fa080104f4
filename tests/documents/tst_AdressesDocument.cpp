/*
 * Pins the texts and values that the address helpers build from a client card and from address
 * rows. Two table-driven tests cover the one-line address and the label; menu() then checks how
 * entries are assembled, and panneaux() chains card and row fills so that what one step leaves can
 * be seen surviving or vanishing in the next. The helpers run on literals, with no server or
 * session.
 */
#include "EnvironnementEssai.h"
#include "documents/AdressesDocument.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

class TestAdressesDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ligneAdresse_data()
    {
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<QString>("cp");
        QTest::addColumn<QString>("ville");
        QTest::addColumn<QString>("attendu");

        QTest::newRow("complète") << u"12 rue Mercière"_s << u"69002"_s << u"Lyon"_s
                                  << u"12 rue Mercière 69002 Lyon"_s;
        // CR becomes ", ", the line feed of a CR LF stays.
        QTest::newRow("CR LF") << u"Bât. A\r\n3 rue"_s << QString() << u"Gap"_s
                               << u"Bât. A, \n3 rue Gap"_s;
        QTest::newRow("vide") << QString() << QString() << QString() << QString();
        // An empty part brings no separator: the result does not start with a space.
        QTest::newRow("sans adresse") << QString() << u"05000"_s << u"Gap"_s << u"05000 Gap"_s;
    }

    void ligneAdresse()
    {
        QFETCH(QString, adresse);
        QFETCH(QString, cp);
        QFETCH(QString, ville);
        QFETCH(QString, attendu);
        QCOMPARE(AdressesDocument::ligneAdresse(adresse, cp, ville), attendu);
    }

    void libelle_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<QString>("ville");
        QTest::addColumn<QString>("attendu");

        QTest::newRow("trois") << u"Dépôt"_s << u"3 quai"_s << u"Lyon"_s << u"Dépôt - 3 quai - Lyon"_s;
        // Each break is a space; spaces inside are kept, those at the ends go.
        QTest::newRow("CR LF") << u" Dépôt\t"_s << u"Bât. A\r\n3 quai"_s << QString()
                               << u"Dépôt - Bât. A  3 quai"_s;
        // A part made of blanks counts as empty, so no " - " is left standing alone.
        QTest::newRow("vide") << QString() << u" \t"_s << QString() << QString();
    }

    void libelle()
    {
        QFETCH(QString, nom);
        QFETCH(QString, adresse);
        QFETCH(QString, ville);
        QFETCH(QString, attendu);
        QCOMPARE(AdressesDocument::libelle(nom, adresse, ville), attendu);
    }

    void menu()
    {
        // The parsed row is dereferenced unchecked, so a literal passed here must be a valid row.
        const auto ligne = [](const QByteArray &json) {
            return *LigneBrute::depuisJSON(QJsonDocument::fromJson(json).object());
        };
        const QList<LigneBrute> adresses{
            ligne(R"({"Id": 1, "Intitulé": "Entrepôt", "Nom": "Martin", "Ville": "Bron"})"),
            ligne(R"({"Id": 2, "Nom": "Martin", "Adresse": "1 place"})")};
        const Contact fiche = *Contact::depuisJSON(QJsonDocument::fromJson(
            R"({"Id": 101, "Code": "C101", "Nom": "Boulangerie Martin", "Ville": "Lyon"})").object());
        const auto items = AdressesDocument::menu(fiche, adresses);
        // One entry for the card, first, then the two rows in their given order.
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.at(0).libelle, u"Fiche client : Boulangerie Martin - Lyon"_s);
        // The card's entry carries no row, which tells it apart from an address.
        QVERIFY(!items.at(0).ligne);
        QCOMPARE(items.at(1).libelle, u"Entrepôt : Martin - Bron"_s);
        // This row has no "Intitulé", so the label has no prefix before a colon.
        QCOMPARE(items.at(2).libelle, u"Martin - 1 place"_s);
        QCOMPARE(items.at(2).ligne->id(), qint64(2));
        // Without a card the addresses are still listed (the window disables the menu).
        QCOMPARE(AdressesDocument::menu(std::nullopt, adresses).size(), 2);
    }

    // A card fills a panel; an address row leaves the identification alone and empties "Divers".
    void panneaux()
    {
        const Contact c = *Contact::depuisJSON(QJsonDocument::fromJson(
            R"({"Id": 1, "Code": "C1", "Nom": "Garage", "Adresse": "4 route\rde Gap",
                "I-Code interphone": "B12", "I-SIRET": "999", "I-Adresse PDP": "pdp"})").object());
        // Two starting keys with opposite fates: "Autre" has no counterpart in the card and must
        // survive, "Divers" must give way to the interphone code.
        const QMap<QString, QString> debut{{u"Autre"_s, u"garde"_s}, {u"Divers"_s, u"ancien"_s}};
        const auto livraison = AdressesDocument::depuisFiche(debut, c, u"Livraison"_s);
        // The card separates address lines with CR; the panel holds line feeds.
        QCOMPARE(livraison.value(u"Adresse"_s), u"4 route\nde Gap"_s);
        QCOMPARE(livraison.value(u"Divers"_s), u"B12"_s);
        QCOMPARE(livraison.value(u"Autre"_s), u"garde"_s);
        // The card does hold a SIRET, yet of the two panels it goes to billing alone.
        QVERIFY(!livraison.contains(u"SIRET"_s));
        const auto facturation = AdressesDocument::depuisFiche({}, c, u"Facturation"_s);
        QCOMPARE(facturation.value(u"SIRET"_s), u"999"_s);
        QCOMPARE(facturation.value(u"PA"_s), u"pdp"_s);
        const LigneBrute l = *LigneBrute::depuisJSON(QJsonDocument::fromJson(
            R"({"Id": 3, "Nom": "Dépôt", "Code Postal": "69500", "Adresse": "1 rue\rB"})").object());
        // Starts from the billing panel filled above: its SIRET 999 must remain, though the row
        // brings none, while the row's "Code Postal" lands under "CP".
        const auto depuisLigne = AdressesDocument::depuisLigne(facturation, l, u"Facturation"_s);
        QCOMPARE(depuisLigne.value(u"SIRET"_s), u"999"_s);
        QCOMPARE(depuisLigne.value(u"CP"_s), u"69500"_s);
        QCOMPARE(depuisLigne.value(u"Adresse"_s), u"1 rue\nB"_s);
        // The delivery panel held B12, which must not stay beside another address; value() gives
        // an empty text whether the key is blank or gone.
        QCOMPARE(AdressesDocument::depuisLigne(livraison, l, u"Livraison"_s).value(u"Divers"_s),
                 QString());
    }
};

TAVOREL_ESSAI_MAIN(TestAdressesDocument)
#include "tst_AdressesDocument.moc"
