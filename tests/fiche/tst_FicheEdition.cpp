/*
 * Tests the editable copy of a contact without a window or a server. charger() takes the directory
 * row and, optionally, the detail; saisie() gives a snapshot of the entered values, and the static
 * comparisons turn two snapshots into the fields to send. The usual order is load, keep a
 * snapshot, edit, then compare the new snapshot with the kept one.
 */
#include "EnvironnementEssai.h"

#include "fiche/FicheEdition.h"

#include <QJsonObject>

using Champs = QMap<QString, QString>;

namespace {

// Parses a directory row, giving it the same Id in all tests so that the data rows can leave it
// out. An Id passed in would be replaced.
Contact contact(const QJsonObject &o)
{
    QJsonObject avecId = o;
    avecId.insert(QStringLiteral("Id"), 7);
    return *Contact::depuisJSON(avecId);
}

// Parses the second part of a record, the one that may be missing when charger() is called.
FicheDetail detail(const QJsonObject &o)
{
    return *FicheDetail::depuisJSON(o);
}

} // namespace

// Covers the conversions between what is read, what is edited and what is sent, in both
// directions.
class tst_FicheEdition : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // How the row's names become the edited names, and "Nom" again.
    void noms_data()
    {
        // In the decomposed case the name ends with 6 code units and the given first name has 8.
        // Cutting 8 units off the 14 of the full name would leave "Le Gof", so the match has to be
        // made on characters. The name sent back then carries the first name in the form it was
        // given.
        QTest::addColumn<QJsonObject>("ligne");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("prenom");
        QTest::addColumn<QString>("valeurNom");
        QTest::newRow("deux mots") << QJsonObject{{"Nom", "Durand Marie"}} << "Durand"
                                   << "Marie"
                                   << "Durand Marie";
        QTest::newRow("un mot") << QJsonObject{{"Nom", "Durand"}} << "Durand"
                                << ""
                                << "Durand";
        QTest::newRow("prenom donne")
            << QJsonObject{{"Nom", "Le Goff Anne"}, {"Prénom", "Anne"}} << "Le Goff"
            << "Anne"
            << "Le Goff Anne";
        // The first name is cut off the full name by characters as read, whatever their form.
        QTest::newRow("prenom decompose")
            << QJsonObject{{"Nom", "Le Goff \u00C9lo\u00EFse"}, {"Prénom", "E\u0301loi\u0308se"}}
            << "Le Goff"
            << "E\u0301loi\u0308se"
            << "Le Goff E\u0301loi\u0308se";
        // The family name given apart replaces the one in "Nom", but the first name is still taken
        // from there: "X Y" gives "Y".
        QTest::newRow("nom de famille")
            << QJsonObject{{"Nom", "X Y"}, {"NomDeFamille", "Dupré"}} << "Dupré"
            << "Y"
            << "Dupré Y";
        // A company keeps its whole name in one field, and a first name present in the row is
        // ignored.
        QTest::newRow("societe") << QJsonObject{{"Nom", "Garage Alpha"},
                                                {"Prénom", "Z"},
                                                {"Est Une Société", true}}
                                 << "Garage Alpha"
                                 << ""
                                 << "Garage Alpha";
    }
    void noms()
    {
        QFETCH(QJsonObject, ligne);
        QFETCH(QString, nom);
        QFETCH(QString, prenom);
        QFETCH(QString, valeurNom);
        FicheEdition e;
        e.charger(contact(ligne), std::nullopt);
        QCOMPARE(e.nom, nom);
        QCOMPARE(e.prenom, prenom);
        QCOMPARE(e.valeurs().value("Nom"), valeurNom);
        // Two equal snapshots give no change, so a record just loaded has nothing to send even
        // when its name was rebuilt from parts.
        QVERIFY(FicheEdition::champsModifies(e.saisie(), e.saisie()).isEmpty());
    }

    // Values sent: types sorted, line feeds as CR, web texts with <br>, order.
    void formesEnvoyees()
    {
        FicheEdition e;
        // "Infos" is a list of entries ended by CR, each a label, a tab and a value. Labels match
        // whatever their case and the SIRET is trimmed, so "siret\t  123 " gives "123". The last
        // entry has no tab and must not disturb the others.
        e.charger(contact({{"Nom", "A"}, {"Type", "Prospect, Client,Fournisseur"}}),
                  detail({{"Infos", "Web1\tun<br>deux\rsiret\t  123 \rsans tab\r"}, {"Ordre", 3}}));
        QCOMPARE(e.valeurs().value("Type"), QStringLiteral("Client,Fournisseur,Prospect"));
        QCOMPARE(e.web1, QStringLiteral("un\ndeux"));
        QCOMPARE(e.valeurs().value("I-Web1"), QStringLiteral("un<br>deux"));
        QCOMPARE(e.siret, QStringLiteral("123"));
        QCOMPARE(e.ordre, QStringLiteral("3"));
        const FicheEdition::Valeurs charge = e.saisie();
        // Taken after the snapshot: "\n" typed in the address has to leave as CR, and a cleared
        // order as an empty string, since a field absent from the map means no change.
        e.adresse = QStringLiteral("1 rue\nBât. B");
        e.ordre.clear();
        QCOMPARE(FicheEdition::champsModifies(e.saisie(), charge),
                 (Champs{{"Adresse", "1 rue\rBât. B"}, {"Ordre", ""}}));
        e.siret = QString();
        // The SIRET has its own comparison, apart from the ordinary fields; clearing it also sends
        // an empty value.
        QCOMPARE(FicheEdition::identificationModifiee(e.saisie(), charge), (Champs{{"SIRET", ""}}));
    }

    // A load without the detail leaves the detail's fields and `chargee` as they were.
    void sansDetail()
    {
        FicheEdition e;
        e.charger(contact({{"Nom", "A"}}), detail({{"Cedex", "9"}, {"Infos", "SIRET\t1"}}));
        // The second load brings a new row but no detail: "9" and "1" come from the first one.
        e.charger(contact({{"Nom", "B"}}), std::nullopt);
        QCOMPARE(e.cedex, QStringLiteral("9"));
        QCOMPARE(e.siret, QStringLiteral("1"));
        QVERIFY(e.chargee);
        FicheEdition neuve;
        neuve.charger(contact({{"Nom", "A"}}), std::nullopt);
        // The window counts no edit of such a record (its detail missing).
        QVERIFY(!neuve.chargee);
    }

    // Switching the kind rewrites the names; switching back gives them again.
    void bascule()
    {
        FicheEdition e;
        e.charger(contact({{"Nom", "Durand Marie"}}), detail({}));
        const FicheEdition::Valeurs charge = e.saisie();
        e.basculerSociete(true);
        QCOMPARE(e.nom, QStringLiteral("Durand Marie"));
        QCOMPARE(e.prenom, QString());
        // "Nom" is sent along with the flag although its text is the same as when loaded, because
        // the kind of record changes how the name is to be read.
        QCOMPARE(FicheEdition::champsModifies(e.saisie(), charge),
                 (Champs{{"Nom", "Durand Marie"}, {"Est une Société", "oui"}}));
        e.basculerSociete(false);
        QCOMPARE(e.nom, QStringLiteral("Durand"));
        QCOMPARE(e.prenom, QStringLiteral("Marie"));
        QVERIFY(FicheEdition::champsModifies(e.saisie(), charge).isEmpty());
        // The whole snapshot must come back, not just the two names, or the record would still
        // count as edited.
        QCOMPARE(e.saisie(), charge);
    }

    // A company turned into a person says so: the flag is sent empty, with the name.
    void societeDevenuePersonne()
    {
        FicheEdition e;
        e.charger(contact({{"Nom", "Garage Alpha"}, {"Est Une Société", true}}), detail({}));
        const FicheEdition::Valeurs charge = e.saisie();
        e.basculerSociete(false);
        // The name is split for editing, then joined again when sent, so "Garage Alpha" goes out
        // whole.
        QCOMPARE(FicheEdition::champsModifies(e.saisie(), charge),
                 (Champs{{"Nom", "Garage Alpha"}, {"Est une Société", ""}}));
    }

    void coordonnees()
    {
        FicheEdition e;
        // Entries are read in their order. "eMail2" comes before "Mail", so its address fills both
        // e-mail fields; the phone and site entries are passed over.
        e.charger(contact({{"Nom", "A"},
                           {"Téléphones", "Bureau\t01 02\rportable\t06 07\reMail2\tb@x.fr\r"
                                          "Mail\ta@x.fr\rsite\thttps://x.fr"}}),
                  std::nullopt);
        // No entry labelled "eMail": the first e-mail entry of any label stands for it.
        QCOMPARE(e.email, QStringLiteral("b@x.fr"));
        QCOMPARE(e.email2, QStringLiteral("b@x.fr"));
        QCOMPARE(e.valeurs().value("T-eMail"), QStringLiteral("b@x.fr"));
    }
};

TAVOREL_ESSAI_MAIN(tst_FicheEdition)
#include "tst_FicheEdition.moc"
