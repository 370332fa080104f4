/*
 * Feeds JSON rows and typed texts through the two record types and checks both directions: what a
 * row becomes in the record, and what text each column gets when the record is saved. Most cases
 * go through `ligne`, which turns a JSON literal into the row that `depuisLigne` reads; `colonnes`
 * then gives either the map of columns or an error sentence. No window or server is involved: the
 * two helpers of TransportWindow are called as static functions. The time zone and the C locale
 * are process-wide, so the tests that change them put a value back before they end.
 */
#include "EnvironnementEssai.h"

#include "remises/ColonnesSaisie.h"
#include "remises/RemiseSaisie.h"
#include "remises/TransportSaisie.h"
#include "remises/TransportWindow.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <clocale>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {

// The result is dereferenced unchecked, so the literal has to be a JSON object that `depuisJSON`
// accepts. Malformed text does not stop here: QJsonDocument gives an empty object for it, and the
// test then sees a row without columns.
LigneBrute ligne(const QByteArray &json)
{
    return *LigneBrute::depuisJSON(QJsonDocument::fromJson(json).object());
}

FormatMonnaie sansDecimales()
{
    return FormatMonnaie::parDefaut().avecDecimales(0);
}

} // namespace

// The discount rule and carrier rate records: reading a row per field family, writing the
// columns a save sends, equality, and the helpers both windows share.
class tst_RemiseSaisie : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nombreLu_data()
    {
        // The value is raw JSON, not a number, so that a row can tell 12 from "12" and from true.
        QTest::addColumn<QByteArray>("valeur");
        QTest::addColumn<QString>("texte");
        QTest::newRow("décimal") << QByteArray("12.5") << u"12,5"_s;
        QTest::newRow("entier") << QByteArray("20") << u"20"_s;
        QTest::newRow("petit") << QByteArray("0.125") << u"0,125"_s;
        QTest::newRow("négatif") << QByteArray("-3.25") << u"-3,25"_s;
        // Four decimals are kept and the fifth rounds: 1234.56789 becomes 1234,5679.
        QTest::newRow("arrondi à quatre") << QByteArray("1234.56789") << u"1234,5679"_s;
        // Zero reads as an empty field, just like a value of the wrong JSON type.
        QTest::newRow("zéro") << QByteArray("0") << QString();
        QTest::newRow("texte") << QByteArray("\"12\"") << QString();
        QTest::newRow("booléen") << QByteArray("true") << QString();
    }

    // The shared helper and the record must agree on each value, so a record that read its rate in
    // some other way would fail here.
    void nombreLu()
    {
        QFETCH(QByteArray, valeur);
        QFETCH(QString, texte);
        const LigneBrute l = ligne("{\"Taux\":" + valeur + "}");
        QCOMPARE(ColonnesSaisie::texteNombreFrancais(l, u"Taux"_s), texte);
        QCOMPARE(RemiseSaisie::depuisLigne(l).taux, texte);
    }

    // Whole numbers are cut toward zero, 12.9 to 12 and -3.7 to -3, and a number held in a string
    // counts as 0. A flag is set by JSON true alone: 1 and "Oui" both leave it off.
    void entierEtDrapeaux()
    {
        const LigneBrute l = ligne(R"({"Id Produit":12.9,"Famille":-3.7,"Id Client":"15",
            "Sur TTC":1,"Panier":true,"Port offert":"Oui","Non cumulable":false})");
        const RemiseSaisie r = RemiseSaisie::depuisLigne(l);
        QCOMPARE(r.idProduit, 12);
        QCOMPARE(r.famille, -3);
        QCOMPARE(r.idClient, 0);
        QVERIFY(!r.surTTC);
        QVERIFY(r.panier);
        QVERIFY(!r.portOffert);
        // A row with no columns gives the same record as a default-built one.
        QVERIFY(RemiseSaisie::depuisLigne(LigneBrute{}) == RemiseSaisie{});
    }

    // A text column also takes other JSON types: 7 becomes "7", true becomes "Oui", and 2.5 keeps
    // its point, unlike the number fields, which are written with a comma. The product references
    // come from inside the nested "Données" object.
    void textes()
    {
        const RemiseSaisie r = RemiseSaisie::depuisLigne(ligne(
            R"({"Référence":"R1","Libellé":7,"Caractéristique":2.5,"Exceptions":true,
                "Données":{"références":"A, B"}})"));
        QCOMPARE(r.reference, u"R1"_s);
        QCOMPARE(r.libelle, u"7"_s);
        QCOMPARE(r.caracteristique, u"2.5"_s);
        QCOMPARE(r.exceptions, u"Oui"_s);
        QCOMPARE(r.references, u"A, B"_s);
    }

    // An invalid QDate stands for "no day": the zero date, a truncated one and plain words must
    // all end there.
    void dates_data()
    {
        QTest::addColumn<QString>("colonne");
        QTest::addColumn<QDate>("jour");
        QTest::newRow("jour et heure") << u"2024-03-05 10:00:00"_s << QDate(2024, 3, 5);
        QTest::newRow("jour seul") << u"2024-12-31"_s << QDate(2024, 12, 31);
        QTest::newRow("zéros") << u"0000-00-00"_s << QDate();
        QTest::newRow("incomplet") << u"2024-1"_s << QDate();
        QTest::newRow("mot") << u"demain matin"_s << QDate();
    }

    // A day read and written back stays that day in a time zone west of UTC.
    void dates()
    {
        QFETCH(QString, colonne);
        QFETCH(QDate, jour);
        const QByteArray tz = qgetenv("TZ");
        qputenv("TZ", "America/Los_Angeles");
        // The C library picks up the new TZ only after tzset. The zone matters because midnight
        // UTC on 5 March is still 4 March, 16:00, in Los Angeles, so a day passed through UTC
        // would slip back by one.
        tzset();
        const LigneBrute l = *LigneBrute::depuisJSON(QJsonObject{{u"Date Début"_s, colonne}});
        const RemiseSaisie r = RemiseSaisie::depuisLigne(l);
        const QString ecrit =
            r.colonnes(FormatMonnaie::parDefaut()).valeurs.value(u"Date Début"_s);
        // TZ is put back before the comparisons because a failed QCOMPARE leaves the function at
        // once.
        qputenv("TZ", tz);
        tzset();
        QCOMPARE(r.dateDebut.value_or(QDate()), jour);
        QCOMPARE(ecrit, jour.isValid() ? jour.toString(u"dd/MM/yyyy"_s) : QString());
    }

    // A rate is padded to the format's decimals but keeps up to four: with 2 decimals, 12,5 gives
    // 12,50 while 0,375 stays whole. An amount is rounded to exactly the format's decimals, so 2,5
    // with none gives 3. Zero and an empty field are both sent as a bare 0.
    void nombreEnvoye_data()
    {
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<bool>("monnaie");
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QString>("envoye");
        QTest::newRow("taux") << u"12,5"_s << false << 2 << u"12,50"_s;
        QTest::newRow("entier") << u"3"_s << false << 2 << u"3,00"_s;
        QTest::newRow("groupé") << u"1 234,5"_s << false << 2 << u"1234,50"_s;
        QTest::newRow("poids fin") << u"0,375"_s << false << 2 << u"0,375"_s;
        QTest::newRow("au plus quatre") << u"5,12345"_s << false << 2 << u"5,1235"_s;
        QTest::newRow("taux sans décimales") << u"2,5"_s << false << 0 << u"2,5"_s;
        QTest::newRow("montant sans décimales") << u"2,5"_s << true << 0 << u"3"_s;
        QTest::newRow("montant") << u"5,12345"_s << true << 2 << u"5,12"_s;
        QTest::newRow("blancs autour") << u"  7 "_s << false << 2 << u"7,00"_s;
        QTest::newRow("vide") << QString() << false << 2 << u"0"_s;
        QTest::newRow("zéro") << u"0,00"_s << true << 2 << u"0"_s;
        QTest::newRow("négatif") << u"-2"_s << true << 2 << u"-2,00"_s;
    }

    // The same texts whatever the process's locale.
    void nombreEnvoye()
    {
        QFETCH(QString, saisie);
        QFETCH(bool, monnaie);
        QFETCH(int, decimales);
        QFETCH(QString, envoye);
        const FormatMonnaie f = FormatMonnaie::parDefaut().avecDecimales(decimales);
        for (const char *locale : {"C", "fr_FR.UTF-8"}) {
            std::setlocale(LC_ALL, locale);
            // A refused number shows up as "?", which no row expects.
            QCOMPARE(ColonnesSaisie::nombreEnvoye(saisie, f, monnaie).value_or(u"?"_s), envoye);
        }
        std::setlocale(LC_ALL, "C");
    }

    // An unreadable number refuses the save and names its field.
    void nombreIllisible()
    {
        // The last character is the letter O, not a zero: a readable beginning is not enough.
        QVERIFY(!ColonnesSaisie::nombreEnvoye(u"12,5O"_s, FormatMonnaie::parDefaut(), false));
        RemiseSaisie r;
        r.taux = u"12,5O"_s;
        QCOMPARE(r.colonnes(FormatMonnaie::parDefaut()).erreur.value_or(QString()),
                 u"Taux : nombre illisible."_s);
        TransportSaisie t;
        t.poidsMax = u"abc"_s;
        QCOMPARE(t.colonnes(sansDecimales()).erreur.value_or(QString()),
                 u"Poids maximum : nombre illisible."_s);
    }

    // Columns are sent for untouched fields too, hence the fixed count of 29. Reference and
    // promotion codes go out exactly as typed, blanks included. The two list fields are split at
    // commas and line breaks, trimmed and rid of empty items: "A , B\n\n C" becomes A,B,C.
    void colonnesRemise()
    {
        RemiseSaisie r;
        r.reference = u" R9 "_s;
        r.codesPromotions = u"A ,B"_s;
        r.exceptions = u"A , B\n\n C"_s;
        r.references = u"X\r\nY,\u2028Z"_s;
        r.surTTC = true;
        r.idClient = -4;
        const QMap<QString, QString> c = r.colonnes(FormatMonnaie::parDefaut()).valeurs;
        QCOMPARE(c.size(), 29);
        QCOMPARE(c.value(u"Référence"_s), u" R9 "_s);
        QCOMPARE(c.value(u"Codes promotions"_s), u"A ,B"_s);
        QCOMPARE(c.value(u"Exceptions"_s), u"A,B,C"_s);
        QCOMPARE(c.value(u"D-Références"_s), u"X,Y,Z"_s);
        QCOMPARE(c.value(u"Sur TTC"_s), u"1"_s);
        QCOMPARE(c.value(u"Panier"_s), u"0"_s);
        QCOMPARE(c.value(u"Id Client"_s), u"-4"_s);
        QCOMPARE(c.value(u"Taux"_s), u"0"_s);
        QCOMPARE(c.value(u"Date Fin"_s), QString());
    }

    // Follows one row in and out again. A minimum weight of 0 is read as an empty field and sent
    // as 0; a weight keeps four decimals (1,2346) where an amount is brought to two (150,00).
    void colonnesTransport()
    {
        const TransportSaisie t = TransportSaisie::depuisLigne(ligne(
            R"({"Libellé":" Express ","Poids minimum":0,"Montant maximum":150,
                "Poids maximum":1.23456,"Quantité conditionnée":1,"Id Transporteur":12.9,
                "Références":"A\n B \n"})"));
        QCOMPARE(t.poidsMin, QString());
        QCOMPARE(t.montantMax, u"150"_s);
        QCOMPARE(t.poidsMax, u"1,2346"_s);
        QVERIFY(!t.quantiteConditionnee);
        QCOMPARE(t.idTransporteur, 12);
        const QMap<QString, QString> c = t.colonnes(FormatMonnaie::parDefaut()).valeurs;
        QCOMPARE(c.size(), 13);
        QCOMPARE(c.value(u"Libellé"_s), u" Express "_s);
        QCOMPARE(c.value(u"Poids minimum"_s), u"0"_s);
        QCOMPARE(c.value(u"Poids maximum"_s), u"1,2346"_s);
        QCOMPARE(c.value(u"Montant maximum"_s), u"150,00"_s);
        QCOMPARE(c.value(u"Références"_s), u"A,B"_s);
        QCOMPARE(c.value(u"Id Transporteur"_s), u"12"_s);
    }

    // Accents compare by canonical equivalence, so a precomposed É equals E followed by a
    // combining accent. Case still counts, and so does a date set on one side only.
    void egalite()
    {
        RemiseSaisie a;
        a.libelle = u"Été"_s;
        RemiseSaisie b = a;
        b.libelle = u"E\u0301te\u0301"_s;
        QVERIFY(a == b);
        b.libelle = u"été"_s;
        QVERIFY(!(a == b));
        b = a;
        b.dateFin = QDate(2026, 1, 1);
        QVERIFY(!(a == b));
    }

    // Once each, in French order: accented initials among their letters, case ignored (a tie
    // keeps the rows' order), numbers by their value; blanks are a zone, an empty text is not.
    void zones()
    {
        QList<LigneBrute> lignes;
        for (const char *z : {"zone 10", "Zone 2", "Île-de-France", "", "zone 2", "Étranger",
                              "Corse", "Zone 2", "  ", "Jura"})
            lignes.append(*LigneBrute::depuisJSON(QJsonObject{{u"Zone"_s, QString::fromUtf8(z)}}));
        // This row has no Zone column and adds nothing. Of the eleven rows, it, the empty text and
        // the second "Zone 2" drop out, which leaves eight zones.
        lignes.append(LigneBrute{});
        QCOMPARE(TransportWindow::zonesDe(TableLignes::depuis(lignes)),
                 (QStringList{u"  "_s, u"Corse"_s, u"Étranger"_s, u"Île-de-France"_s, u"Jura"_s,
                              u"Zone 2"_s, u"zone 2"_s, u"zone 10"_s}));
    }

    // The type is matched without regard to case. When no contact is a carrier the whole list
    // comes back, so {a} gives one entry although it is a client.
    void transporteurs()
    {
        Contact a;
        a.id = 1;
        a.type = u"Client"_s;
        Contact b;
        b.id = 2;
        b.type = u"TRANSPORTEUR"_s;
        QCOMPARE(TransportWindow::transporteurs({a, b}).size(), 1);
        QCOMPARE(TransportWindow::transporteurs({a, b}).first().id, 2);
        QCOMPARE(TransportWindow::transporteurs({a}).size(), 1);
        QVERIFY(TransportWindow::transporteurs({}).isEmpty());
    }
};

TAVOREL_ESSAI_MAIN(tst_RemiseSaisie)
#include "tst_RemiseSaisie.moc"
