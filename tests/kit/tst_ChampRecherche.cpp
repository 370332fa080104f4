/*
 * Checks the search over contacts: the labels of the fields, the filtering by criteria and the
 * values a contact offers for a column. filtrer() runs each row's criteria over the same small
 * directory and compares ids, so a change to one contact can alter the expected result of many
 * rows. valeurs() works on a separate contact with several phone lines.
 */
#include "CritereRecherche.h"
#include "EnvironnementEssai.h"

using Ids = QList<qint64>;
using Criteres = QList<CritereRecherche>;

namespace {

// Just "Dupont SA" gets the family name "Martin", which lets a search on it single out one
// contact. The first name, address and postcode are shared, so they cannot tell contacts apart.
Contact contact(qint64 id, const QString &nom, const QString &telephones = {},
                const QString &type = {}, qint64 idSociete = 0)
{
    return Contact(id, "C" + QString::number(id), nom, "Jean", nom == "Dupont SA" ? "Martin" : "",
                   "1 rue Haute", "75001", "Paris", "France", "Gérant", telephones, type, false,
                   idSociete, "", {{"I-Abc", "note " + QString::number(id)}});
}

// A small directory where each contact is there for one case.
QList<Contact> annuaire()
{
    // Contact 3 has the digits 0612 under Fax to prove that a phone search skips that line.
    // Contact 4 is the one with a company id and has words in place of a phone number.
    return {
        contact(1, "Abcdef", "Portable\t06.12.34\neMail\tabc@exemple.fr", "Client"),
        contact(2, "Le Abcdef", "Tél\t+33 0612", "Prospect, Client"),
        contact(3, "Dupont SA", "Mail\tdupont@exemple.fr\nFax\t0612", "Fournisseur"),
        contact(4, "Zoé", "Tél\tStandard accueil", "client", 3),
    };
}

// The order is kept, so comparing ids also checks that filtering does not reorder the contacts.
Ids ids(const QList<Contact> &contacts)
{
    Ids resultat;
    for (const Contact &c : contacts)
        resultat << c.id;
    return resultat;
}

} // namespace

class tst_ChampRecherche : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void libelles()
    {
        QStringList libelles;
        for (ChampRecherche champ : tousLesChamps()) {
            libelles << libelleChamp(champ);
            // Each label must lead back to its own field, which also rules out two fields sharing
            // a label.
            QCOMPARE(champDepuisLibelle(libelleChamp(champ)), champ);
        }
        QCOMPARE(libelles, (QStringList{"Nom", "Prénom", "Adresse", "Code postal", "Ville", "Pays",
                                        "Fonction", "Type", "Téléphone", "eMail"}));
        // The lookup is case-sensitive: "Code postal" is the label, and a capital P is enough to
        // find nothing.
        QCOMPARE(champDepuisLibelle(u"Code Postal"), std::nullopt);
        QCOMPARE(champDepuisLibelle(u"nom"), std::nullopt);
    }

    void filtrer_data()
    {
        QTest::addColumn<Criteres>("criteres");
        QTest::addColumn<bool>("masquer");
        QTest::addColumn<Ids>("attendus");
        const auto c = [](ChampRecherche champ, const QString &valeur) {
            return CritereRecherche{champ, valeur};
        };
        using C = ChampRecherche;
        QTest::newRow("aucun") << Criteres{} << false << Ids{1, 2, 3, 4};
        // Criteria holding blanks or nothing are skipped, so they do not exclude anyone.
        QTest::newRow("blancs") << Criteres{c(C::nom, " \t"), c(C::ville, "")} << false
                                << Ids{1, 2, 3, 4};
        // Hiding drops contact 4, the one attached to a company through its id 3.
        QTest::newRow("masquer") << Criteres{} << true << Ids{1, 2, 3};
        // A plain value must match the start of the name, so "Le Abcdef" is left out; the "@"
        // marks in the next row let the text occur further in.
        QTest::newRow("nom début") << Criteres{c(C::nom, "abc")} << false << Ids{1};
        QTest::newRow("nom contient") << Criteres{c(C::nom, "@ABC@")} << false << Ids{1, 2};
        // The nom field also looks at the family name, here "Martin" behind "Dupont SA".
        QTest::newRow("nom de famille") << Criteres{c(C::nom, "mart")} << false << Ids{3};
        QTest::newRow("accents") << Criteres{c(C::nom, "ZOE")} << false << Ids{4};
        // Criteria are combined with "and": "@DEF" fits contacts 1 and 2, and "prospect" keeps 2.
        QTest::newRow("deux critères") << Criteres{c(C::nom, "@DEF"), c(C::type, "prospect")}
                                       << false << Ids{2};
        // Each type in a comma-separated list counts, which finds "Client" in second place for
        // contact 2, and case is ignored.
        QTest::newRow("type") << Criteres{c(C::type, "client")} << false << Ids{1, 2, 4};
        // Digits are compared without separators and anywhere in the number: "06 12" becomes 0612,
        // found in 06.12.34 and in +33 0612.
        QTest::newRow("téléphone chiffres") << Criteres{c(C::telephone, "06 12")} << false
                                            << Ids{1, 2};
        // A value without digits is compared with the text of the phone line instead.
        QTest::newRow("téléphone texte") << Criteres{c(C::telephone, "standard")} << false
                                         << Ids{4};
        QTest::newRow("téléphone masqué") << Criteres{c(C::telephone, "standard")} << true
                                          << Ids{};
        // Lines labelled "eMail" and "Mail" are both read as addresses.
        QTest::newRow("email") << Criteres{c(C::email, "@exemple.fr")} << false << Ids{1, 3};
        QTest::newRow("ville") << Criteres{c(C::ville, "lyon")} << false << Ids{};
        QTest::newRow("code postal") << Criteres{c(C::codePostal, "75")} << false
                                     << Ids{1, 2, 3, 4};
    }
    void filtrer()
    {
        QFETCH(Criteres, criteres);
        QFETCH(bool, masquer);
        QFETCH(Ids, attendus);
        QCOMPARE(ids(CritereRecherche::filtrer(annuaire(), criteres, masquer)), attendus);
    }

    void estVide()
    {
        QVERIFY(CritereRecherche({ChampRecherche::nom, " \t "}).estVide());
        // A lone "@" counts as a value, unlike blanks.
        QVERIFY(!CritereRecherche({ChampRecherche::nom, "@"}).estVide());
    }

    void valeurs_data()
    {
        QTest::addColumn<QString>("colonne");
        QTest::addColumn<QStringList>("attendu");
        // One column can give several values: the name first, then the family name.
        QTest::newRow("Nom") << "Nom" << QStringList{"Dupont SA", "Martin"};
        QTest::newRow("Code postal") << "Code postal" << QStringList{"75001"};
        // Unlike champDepuisLibelle(), this lookup accepts both spellings of the postcode column.
        QTest::newRow("Code Postal") << "Code Postal" << QStringList{"75001"};
        QTest::newRow("Type") << "Type" << QStringList{"Fournisseur"};
        // The Mobile and Tél lines are returned in their written order, and the Fax line between
        // them is left out.
        QTest::newRow("Téléphone") << "Téléphone" << QStringList{"06 1", "01 2"};
        QTest::newRow("eMail") << "eMail" << QStringList{"dupont@exemple.fr"};
        QTest::newRow("Infos") << "I-Abc" << QStringList{"note 3"};
        // A missing column gives a list with one empty string, not an empty list.
        QTest::newRow("Infos absente") << "I-Xyz" << QStringList{""};
    }
    void valeurs()
    {
        QFETCH(QString, colonne);
        QFETCH(QStringList, attendu);
        const Contact c = contact(3, "Dupont SA",
                                  "Mobile\t06 1\nMail\tdupont@exemple.fr\nFax\t0612\nTél\t01 2",
                                  "Fournisseur");
        QCOMPARE(CritereRecherche::valeurs(c, colonne), attendu);
    }
};

TAVOREL_ESSAI_MAIN(tst_ChampRecherche)
#include "tst_ChampRecherche.moc"
