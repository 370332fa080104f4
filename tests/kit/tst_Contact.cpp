/*
 * Checks how a contact is read from a JSON row, written back and shown. The tables cover the free
 * columns gathered in the supplement and the rules for accepting an id; the round trip then shows
 * that writing and reading lose nothing. The remaining tests start from contacts built directly
 * and check what is derived from their fields, such as search keys, titles, phone numbers and
 * dates.
 */
#include "Contact.h"
#include "EnvironnementEssai.h"

#include <QJsonDocument>

using Supplement = QMap<QString, QString>;

namespace {
// Unparsable text gives an empty object, so a typo in a row shows up as a contact without an Id
// rather than as a parse error.
QJsonObject objet(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}
Contact nomme(const QString &nom)
{
    Contact c;
    c.nom = nom;
    return c;
}
} // namespace

class tst_Contact : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void colonnesLibres_data()
    {
        QTest::addColumn<QByteArray>("ligne");
        QTest::addColumn<Supplement>("supplement");
        // Each line of Infos is a name, a tab and a value, stored under "I-" plus the name. "Ghi"
        // has no tab and is dropped, and the blanks around "Jkl" and "42" are trimmed.
        QTest::newRow("infos") << QByteArray(R"({"Id":1,"Infos":"Abc\tDef\nGhi\n\nJkl \t 42 "})")
                               << Supplement{{"I-Abc", "Def"}, {"I-Jkl", "42"}};
        // Carriage returns must not end up in the values, and of two lines with the same name the
        // later one wins: "trois" replaces "un".
        QTest::newRow("infos CR LF")
            << QByteArray(R"({"Id":1,"Infos":"A\tun\r\nB\tdeux\r\n\r\nA\ttrois"})")
            << Supplement{{"I-A", "trois"}, {"I-B", "deux"}};
        // A name with a blank value is kept with an empty string, unlike a line without a tab.
        QTest::newRow("infos valeur vide") << QByteArray(R"({"Id":1,"Infos":"A\t "})")
                                           << Supplement{{"I-A", ""}};
        // When Infos is not text it is treated as an ordinary free column and keeps its own name
        // without the "I-" prefix.
        QTest::newRow("infos non texte") << QByteArray(R"({"Id":1,"Infos":12})")
                                         << Supplement{{"Infos", "12"}};
        // Entries of the Données object get the prefix "D-". Zero and null keep their key with an
        // empty value, while true is written "Oui".
        QTest::newRow("données")
            << QByteArray(R"({"Id":1,"Données":{"A":5,"B":true,"C":0,"D":null,"E":2.5}})")
            << Supplement{{"D-A", "5"}, {"D-B", "Oui"}, {"D-C", ""}, {"D-D", ""}, {"D-E", "2.5"}};
        QTest::newRow("données non objet") << QByteArray(R"({"Id":1,"Données":"x"})")
                                           << Supplement{{"Données", "x"}};
        // Among free columns, false, empty text and arrays leave no entry, and 3.0 is written "3".
        QTest::newRow("libres")
            << QByteArray(R"({"Id":1,"S":12.5,"T":false,"U":"","V":[1],"W":3.0,"X":true,"Y":-3,"Z":0.1})")
            << Supplement{{"S", "12.5"}, {"W", "3"}, {"X", "Oui"}, {"Y", "-3"}, {"Z", "0.1"}};
        // The large integer must keep all of its digits, which a double cannot guarantee beyond
        // 2^53. Values outside the integer range stay in exponent form.
        QTest::newRow("nombres énormes")
            << QByteArray(R"({"Id":1,"A":1e300,"B":-1e300,"C":123456789012345678,"D":1e-7})")
            << Supplement{{"A", "1e+300"}, {"B", "-1e+300"}, {"C", "123456789012345678"},
                          {"D", "1e-07"}};
        // A known column with the wrong type is ignored; it does not slip into the supplement as a
        // free one.
        QTest::newRow("champ mal typé") << QByteArray(R"({"Id":1,"Code Postal":75001,"Nom":true})")
                                        << Supplement{};
        // A ready-made _supplement is taken as it is, and stray columns such as "Egaré" are then
        // not collected.
        QTest::newRow("supplement en cache")
            << QByteArray(R"({"Id":1,"_supplement":{"I-A":"x"},"Egaré":"y"})")
            << Supplement{{"I-A", "x"}};
        // One value that is not text rejects the whole cached supplement, and the free columns are
        // collected as usual.
        QTest::newRow("supplement invalide")
            << QByteArray(R"({"Id":1,"_supplement":{"I-A":1},"Egaré":"y"})")
            << Supplement{{"Egaré", "y"}};
    }
    void colonnesLibres()
    {
        QFETCH(QByteArray, ligne);
        QFETCH(Supplement, supplement);
        const auto contact = Contact::depuisJSON(objet(ligne.constData()));
        // The test must stop here on an unreadable row, as the next line dereferences the
        // optional.
        QVERIFY(contact);
        QCOMPARE(contact->supplement, supplement);
    }

    void identifiant_data()
    {
        QTest::addColumn<QByteArray>("ligne");
        QTest::addColumn<bool>("lisible");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<qint64>("idSociete");
        QTest::newRow("simple") << QByteArray(R"({"Id":7,"Id Société":3})") << true << 7LL << 3LL;
        // 9007199254740993 is 2^53 + 1, which a double would round to a neighbour, so the id has
        // to be read as an integer.
        QTest::newRow("grand") << QByteArray(R"({"Id":9007199254740993})") << true
                               << 9007199254740993LL << 0LL;
        QTest::newRow("id texte") << QByteArray(R"({"Id":"7"})") << false << 0LL << 0LL;
        QTest::newRow("id absent") << QByteArray(R"({"Nom":"A"})") << false << 0LL << 0LL;
        QTest::newRow("id null") << QByteArray(R"({"Id":null})") << false << 0LL << 0LL;
        QTest::newRow("id fraction") << QByteArray(R"({"Id":2.5})") << false << 0LL << 0LL;
        QTest::newRow("id énorme") << QByteArray(R"({"Id":1e300})") << false << 0LL << 0LL;
        // 2^63 is one more than the largest qint64; converting it would overflow, so the row is
        // refused.
        QTest::newRow("id 2^63") << QByteArray(R"({"Id":9223372036854775808})") << false << 0LL
                                 << 0LL;
        // A bad company id does not cost the contact: it is read with idSociete at 0, as if
        // attached to none.
        QTest::newRow("société énorme") << QByteArray(R"({"Id":1,"Id Société":-1e300})") << true
                                        << 1LL << 0LL;
        QTest::newRow("société texte") << QByteArray(R"({"Id":1,"Id Société":"4"})") << true
                                       << 1LL << 0LL;
    }
    void identifiant()
    {
        QFETCH(QByteArray, ligne);
        QFETCH(bool, lisible);
        QFETCH(qint64, id);
        QFETCH(qint64, idSociete);
        const auto contact = Contact::depuisJSON(objet(ligne.constData()));
        QCOMPARE(contact.has_value(), lisible);
        // For refused rows the two id columns are fillers and are not compared.
        if (contact) {
            QCOMPARE(contact->id, id);
            QCOMPARE(contact->idSociete, idSociete);
        }
    }

    void champsParDefaut()
    {
        // Null or wrongly typed fields fall back to their defaults: "oui" as text does not make a
        // company, and none of these columns reaches the supplement.
        const auto c = Contact::depuisJSON(
            objet(R"({"Id":4,"Nom":"Dupont","Prénom":null,"Est Une Société":"oui","Type":["A"]})"));
        QVERIFY(c);
        QCOMPARE(c->nom, QStringLiteral("Dupont"));
        QCOMPARE(c->prenom, QString());
        QCOMPARE(c->type, QString());
        QCOMPARE(c->estUneSociete, false);
        QVERIFY(c->supplement.isEmpty());
        // A JSON value that is not an object gives no contact at all.
        QCOMPARE(Contact::depuisJSON(QJsonValue(12)), std::nullopt);
    }

    void allerRetour()
    {
        // In this raw string the \n, \t and \r are JSON escapes, decoded by the parser; the real
        // line breaks fall between keys, where JSON allows them.
        const auto lu = Contact::depuisJSON(objet(R"({"Id":12,"Code":"C1","Nom":"Élodie Martin",
            "Prénom":"Élodie","NomDeFamille":"Martin","Adresse":"1 rue A\n2e étage",
            "Code Postal":"75001","Ville":"Paris","Pays":"France","Fonction":"Gérante",
            "Téléphones":"Mobile\t06 12\r\neMail\te@m.fr","Type":"Client","Est Une Société":true,
            "Id Société":3,"Modification":"20240307143005","Infos":"Note\tx","Rang":2})"));
        QVERIFY(lu);
        const QJsonObject ecrit = lu->versJson();
        // The search key is derived from other fields, so it is not stored. The 16 keys fit the
        // fifteen known columns of the input plus one for the supplement, into which Infos and
        // Rang were folded.
        QVERIFY(!ecrit.contains("cleRecherche"));
        QCOMPARE(ecrit.size(), 16);
        const auto relu = Contact::depuisJSON(ecrit);
        QCOMPARE(relu, lu);
        // Equal contacts must have equal hashes, or lookups in a QHash or QSet would miss them.
        QCOMPARE(qHash(*relu), qHash(*lu));
        QCOMPARE(lu->supplement, (Supplement{{"I-Note", "x"}, {"Rang", "2"}}));
    }

    void cles()
    {
        // The GSM line is there to be left out: 99 must not appear in the search key, while the
        // Tél, eMail and Site values do.
        const Contact c(1, "C", "Éric Dupont", "Éric", "Dupont", "rue", "75001", "Paris", "France",
                        "Gérant", "Tél\t01 23\nGSM\t99\neMail\tE@X.fr\nSite\tweb.fr", "Client",
                        false, 0, "", {});
        QCOMPARE(c.cleTri, QStringLiteral("eric dupont"));
        QCOMPARE(c.cleRecherche, QStringLiteral("eric dupont eric paris 75001 gerant 01 23 e@x.fr web.fr"));
        // An empty contact still joins its five fixed parts (name, first name, town, postcode,
        // function), which leaves four spaces.
        QCOMPARE(Contact().cleRecherche, QStringLiteral("    "));
    }

    void valeur_data()
    {
        QTest::addColumn<QString>("colonne");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("Nom") << "Nom" << "Dupont SA";
        // Column names are case-sensitive: "nom" is not the name field and is looked up in the
        // supplement.
        QTest::newRow("nom minuscule") << "nom" << "du supplément";
        QTest::newRow("Code Postal") << "Code Postal" << "69001";
        // Id and Code give nothing although the contact has 5 and "C5"; they are not offered as
        // columns.
        QTest::newRow("Id") << "Id" << "";
        QTest::newRow("Code") << "Code" << "";
        QTest::newRow("Est Une Société") << "Est Une Société" << "Oui";
        QTest::newRow("Id Société") << "Id Société" << "42";
        QTest::newRow("I-") << "I-Abc" << "z";
        QTest::newRow("inconnue") << "Autre" << "";
    }
    void valeur()
    {
        QFETCH(QString, colonne);
        QFETCH(QString, attendu);
        const Contact c(5, "C5", "Dupont SA", "", "", "", "69001", "Lyon", "", "", "", "", true, 42,
                        "", {{"nom", "du supplément"}, {"I-Abc", "z"}});
        QCOMPARE(c.valeur(colonne), attendu);
        // With no company, the value is an empty text rather than "0".
        Contact sansSociete = c;
        sansSociete.idSociete = 0;
        QCOMPARE(sansSociete.valeur("Id Société"), QString());
    }

    void affichage()
    {
        // Leading blanks are skipped before the letter is taken. Names that are empty or start
        // with a digit go under "#", and an accented letter goes under its base letter.
        Contact c = nomme("  abc");
        QCOMPARE(c.lettre(), QStringLiteral("A"));
        QCOMPARE(nomme("").lettre(), QStringLiteral("#"));
        QCOMPARE(nomme("2B").lettre(), QStringLiteral("#"));
        QCOMPARE(nomme("Élodie").lettre(), QStringLiteral("E"));

        // Types are split at commas and trimmed, and the empty piece between two commas is
        // dropped.
        c.type = " A, B,,C ";
        QCOMPARE(c.types(), (QStringList{"A", "B", "C"}));

        // With just a town filled in, no separator or blank line may appear for the missing parts.
        c.ville = "Lyon";
        QCOMPARE(c.adresseComplete(), QStringLiteral("Lyon"));
        QCOMPARE(c.sousTitre(), QStringLiteral("Lyon"));
        c.fonction = "Gérant";
        c.adresse = "1 rue A";
        c.codePostal = "69001";
        c.pays = "France";
        QCOMPARE(c.sousTitre(), QStringLiteral("Gérant · Lyon"));
        QCOMPARE(c.adresseComplete(), QStringLiteral("1 rue A\n69001 Lyon\nFrance"));
        QCOMPARE(Contact().adresseComplete(), QString());
    }

    void premieres()
    {
        Contact c;
        // The first match in written order is taken: Portable counts as a mobile and comes before
        // Mobile, so 06 is returned rather than 07.
        c.telephones = "Tél\t01\nPortable\t06\nMobile\t07\nFax\t02";
        QCOMPARE(c.premierTelephone(), QStringLiteral("01"));
        QCOMPARE(c.premierMobile(), QStringLiteral("06"));
        QCOMPARE(c.premierEmail(), QString());
    }

    void drapeaux()
    {
        Contact c;
        // Just the lower-case "x" counts as the prefix.
        c.code = "x12";
        QVERIFY(c.codeCommenceParX());
        c.code = "X12";
        QVERIFY(!c.codeCommenceParX());
        QVERIFY(!c.estRattache());
        c.idSociete = 3;
        QVERIFY(c.estRattache());
        // The stamp reads 14:30:05 and is expected as 13:30:05 UTC, so it is local time one hour
        // ahead of UTC on that winter date.
        c.modification = "20240307143005";
        QCOMPARE(c.dateModification(), QDateTime(QDate(2024, 3, 7), QTime(13, 30, 5), Qt::UTC));
        // One digit short of the fourteen, the stamp gives no date instead of a wrong one.
        c.modification = "2024030714300";
        QCOMPARE(c.dateModification(), std::nullopt);
    }
};

TAVOREL_ESSAI_MAIN(tst_Contact)
#include "tst_Contact.moc"
