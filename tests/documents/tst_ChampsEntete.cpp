/*
 * Checks the field map computed from a document header for saving. One filled header, exemple(),
 * goes through ChampsEntete::calculer with a context made from a table name, and the tests look at
 * which keys come out and with what text, some after varying a member of the header or context.
 * Amounts, euro input and dates are also tested through their own functions.
 */
#include "EnvironnementEssai.h"
#include "documents/EnteteDevis.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Carries sale and purchase values side by side, so one header can be tried with the five tables;
// a test that needs another value changes its own copy.
EnteteDevis exemple()
{
    EnteteDevis e;
    e.date = u"13/12/2026"_s;
    e.referenceClient = u"RC-1"_s;
    e.titre = u"Titre"_s;
    e.etat = u"En cours"_s;
    e.commentaires = u"ligne 1\nligne 2"_s;
    e.mode = u"Chèque"_s;
    e.delai = u"30 jours"_s;
    e.identifiant = u"COLIS"_s;
    e.typeAchat = 2;
    e.idClient = 101;
    e.archive = true;
    e.livraison = {{u"Nom"_s, u"Martin"_s}, {u"Adresse"_s, u"1 rue\n2e étage"_s}};
    e.facturation = {{u"Nom"_s, u"Martin"_s}, {u"SIRET"_s, u"123"_s}};
    return e;
}

// Leaves colonneAccepte at its default, and delais empty unless given; both decide whether a key
// is sent, so a test that counts on them sets them itself.
ChampsEntete::Contexte contexte(const QString &table, QStringList delais = {})
{
    ChampsEntete::Contexte c;
    c.modele = ModeleVente::depuisTable(table);
    c.delais = std::move(delais);
    return c;
}

} // namespace

class TestChampsEntete : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The keys each kind sends, and a few values that tell the kinds apart.
    void parGenre_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("nombre");
        QTest::addColumn<QStringList>("presentes");
        QTest::addColumn<QStringList>("absentes");

        // The same data goes out under names that differ by kind: "Archivé" and "Référence Client"
        // here, "Archivée" and "Réf Client" for an order.
        QTest::newRow("Devis") << u"Devis"_s << 27
                               << QStringList{u"Titre"_s, u"Etat"_s, u"Référence Client"_s,
                                              u"Archivé"_s, u"D-Facturation|SIRET"_s}
                               << QStringList{u"Mode"_s, u"Délai"_s, u"Id Fournisseur"_s};
        QTest::newRow("Commandes") << u"Commandes"_s << 27
                                   << QStringList{u"Mode"_s, u"Infos Paiement"_s, u"Réf Client"_s,
                                                  u"Archivée"_s}
                                   << QStringList{u"Titre"_s, u"I-Mode de réglement"_s};
        QTest::newRow("Livraisons") << u"Livraisons"_s << 23
                                    << QStringList{u"Mode Livraison"_s, u"Identifiant"_s,
                                                   u"Z_LivraisonDivers"_s}
                                    << QStringList{u"Titre"_s, u"Etat"_s, u"Mode"_s,
                                                   u"D-Facturation|SIRET"_s,
                                                   u"Z_FacturationDivers"_s};
        QTest::newRow("Factures") << u"Factures"_s << 27
                                  << QStringList{u"I-Mode de réglement"_s, u"Délai"_s}
                                  << QStringList{u"Mode"_s, u"Titre"_s};
        // A purchase names a supplier in place of a client and sends no delivery name or billing
        // SIRET; "Accepté" is absent because contexte() does not announce the column.
        QTest::newRow("Achats") << u"Achats"_s << 17
                                << QStringList{u"Id Fournisseur"_s, u"Référence"_s, u"Type"_s,
                                               u"Montant TTC euros"_s, u"Refusé"_s}
                                << QStringList{u"Id Client"_s, u"Z_LivraisonNom"_s,
                                               u"D-Facturation|SIRET"_s, u"Accepté"_s,
                                               u"Archivée"_s};
    }

    void parGenre()
    {
        QFETCH(QString, table);
        QFETCH(int, nombre);
        QFETCH(QStringList, presentes);
        QFETCH(QStringList, absentes);
        // The list holds the "30 jours" of exemple(), so an invoice sends "Délai"; with an empty
        // list that key would be left out and the Factures count would be 26.
        const auto m = ChampsEntete::calculer(exemple(), contexte(table, {u"30 jours"_s}));
        for (const QString &cle : presentes)
            QVERIFY2(m.contains(cle), qPrintable(cle));
        for (const QString &cle : absentes)
            QVERIFY2(!m.contains(cle), qPrintable(cle));
        // The two lists name a few keys; the count catches an unlisted one added or lost.
        QCOMPARE(m.size(), nombre);
    }

    void valeurs()
    {
        const auto m = ChampsEntete::calculer(exemple(), contexte(u"Devis"_s));
        QCOMPARE(m.value(u"Commentaires"_s), u"ligne 1\rligne 2"_s);
        QCOMPARE(m.value(u"Z_LivraisonAdresse"_s), u"1 rue\r2e étage"_s);
        QCOMPARE(m.value(u"Id Client"_s), u"101"_s);
        QCOMPARE(m.value(u"D-Facturation|SIRET"_s), u"123"_s);
        QCOMPARE(m.value(u"D-Facturation|PA"_s), QString());
        // The archive checkbox is saved under the kind's own column.
        QCOMPARE(m.value(u"Archivé"_s), u"1"_s);
    }

    void extrasEtAdresses()
    {
        EnteteDevis e = exemple();
        // The second key collides on purpose with one computed from the delivery panel: the
        // computed value wins, while an extra with no rival passes through.
        e.extras = {{u"Id Représentant"_s, u"7"_s}, {u"Z_LivraisonNom"_s, u"écrasé"_s}};
        const auto m = ChampsEntete::calculer(e, contexte(u"Commandes"_s));
        QCOMPARE(m.value(u"Id Représentant"_s), u"7"_s);
        QCOMPARE(m.value(u"Z_LivraisonNom"_s), u"Martin"_s);
    }

    // An invoice's delay: its position in the reply's list; a delay the list no longer holds is
    // left out rather than erased.
    void delaiFacture_data()
    {
        QTest::addColumn<QString>("delai");
        QTest::addColumn<QStringList>("delais");
        QTest::addColumn<QString>("attendu"); // "absent" when not sent

        const QStringList trois{u"Comptant"_s, u"30 jours"_s, u"60 jours"_s};
        // Positions count from 1: "60 jours" has index 2 and is sent as 3, which leaves 0 free for
        // an empty delay.
        QTest::newRow("troisième") << u"60 jours"_s << trois << u"3"_s;
        QTest::newRow("premier de deux égaux")
            << u"30 jours"_s << QStringList{u"30 jours"_s, u"30 jours"_s} << u"1"_s;
        QTest::newRow("vide") << QString() << trois << u"0"_s;
        QTest::newRow("plus offert") << u"90 jours"_s << trois << u"absent"_s;
        QTest::newRow("liste vide") << u"90 jours"_s << QStringList() << u"absent"_s;
    }

    void delaiFacture()
    {
        QFETCH(QString, delai);
        QFETCH(QStringList, delais);
        QFETCH(QString, attendu);
        EnteteDevis e = exemple();
        e.delai = delai;
        const auto m = ChampsEntete::calculer(e, contexte(u"Factures"_s, delais));
        // contains() is asked first because value() would return an empty text for a missing key.
        QCOMPARE(m.contains(u"Délai"_s) ? m.value(u"Délai"_s) : u"absent"_s, attendu);
    }

    // Amounts sent: rounded half away from zero to the cent like the display, decimal comma,
    // whatever printf would do with the binary value.
    void montants_data()
    {
        QTest::addColumn<double>("montant");
        QTest::addColumn<QString>("attendu");

        QTest::newRow("12.5") << 12.5 << u"12,50"_s;
        QTest::newRow("1234.567") << 1234.567 << u"1234,57"_s;
        // 10.125 is exact in binary, a true tie: rounding half to even would give 10,12.
        QTest::newRow("10.125") << 10.125 << u"10,13"_s;
        // The nearest double lies just under 2.675, so printing it with two decimals would give
        // 2.67; the sent text must still be 2,68.
        QTest::newRow("2.675") << 2.675 << u"2,68"_s;
        QTest::newRow("-10.125") << -10.125 << u"-10,13"_s;
        // Rounds to zero and must lose its sign: no "-0,00".
        QTest::newRow("zéro négatif") << -0.001 << u"0,00"_s;
        QTest::newRow("grand") << 1234567.891 << u"1234567,89"_s;
    }

    void montants()
    {
        QFETCH(double, montant);
        QFETCH(QString, attendu);
        QCOMPARE(ChampsEntete::montantEnvoye(montant), attendu);
    }

    void montantEuros_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("attendu"); // "refusé" when the save must refuse it

        // Empty or blank input is a zero amount, not a refusal.
        QTest::newRow("vide") << QString() << u"0,00"_s;
        QTest::newRow("blancs") << u"  "_s << u"0,00"_s;
        QTest::newRow("virgule") << u"1 234,5"_s << u"1234,50"_s;
        QTest::newRow("avec €") << u"10,125 €"_s << u"10,13"_s;
        QTest::newRow("illisible") << u"douze"_s << u"refusé"_s;
    }

    void montantEuros()
    {
        QFETCH(QString, texte);
        QFETCH(QString, attendu);
        const auto m = ChampsEntete::montantEuros(texte, FormatMonnaie::parDefaut());
        QCOMPARE(m.value_or(u"refusé"_s), attendu);
        EnteteDevis e = exemple();
        e.montantEuros = texte;
        const auto champs = ChampsEntete::calculer(e, contexte(u"Achats"_s));
        // The same text through the full header: a refused amount leaves its key out of the map,
        // which the fallback given to value() makes visible.
        QCOMPARE(champs.value(u"Montant TTC euros"_s, u"refusé"_s), attendu);
    }

    // "Accepté" is its own flag, sent only when the purchase record has that column.
    void accepte()
    {
        EnteteDevis e = exemple();
        e.accepte = true;
        // The opposite of accepte, so that one flag sent in the other's place would show.
        e.paiementDirect = false;
        auto c = contexte(u"Achats"_s);
        c.colonneAccepte = true;
        const auto m = ChampsEntete::calculer(e, c);
        QCOMPARE(m.value(u"Accepté"_s), u"1"_s);
        QCOMPARE(m.value(u"Paiement Direct"_s), u"0"_s);
    }

    // Header dates are the calendar day, written dd/MM/yyyy under any locale.
    void dates_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("colonne");
        QTest::addColumn<QString>("attendu");

        QTest::newRow("iso fr") << u"fr_FR"_s << u"2026-12-03"_s << u"03/12/2026"_s;
        QTest::newRow("iso us") << u"en_US"_s << u"2026-12-03"_s << u"03/12/2026"_s;
        // Late evening and a day below 13: a time-zone shift could change the day, and a
        // month-first order would give 01/02/2026.
        QTest::newRow("horodaté us") << u"en_US"_s << u"2026-01-02T23:30:00"_s << u"02/01/2026"_s;
        QTest::newRow("compact") << u"en_US"_s << u"20261203"_s << u"03/12/2026"_s;
        // An all-zero date is no date: dateColonne gives nothing, which the test turns into an
        // empty text.
        QTest::newRow("zéros") << u"fr_FR"_s << u"0000-00-00"_s << QString();
    }

    void dates()
    {
        QFETCH(QString, locale);
        QFETCH(QString, colonne);
        QFETCH(QString, attendu);
        const QLocale avant;
        QLocale::setDefault(QLocale(locale));
        LigneBrute l;
        l.colonnes.insert(u"Date"_s, LigneBrute::Valeur::depuisJSON(QJsonValue(colonne)));
        const auto d = ChampsEntete::dateColonne(l, u"Date"_s);
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave this row's locale as the default for the whole process.
        QLocale::setDefault(avant);
        QCOMPARE(d ? ChampsEntete::texteDate(*d) : QString(), attendu);
    }
};

TAVOREL_ESSAI_MAIN(TestChampsEntete)
#include "tst_ChampsEntete.moc"
