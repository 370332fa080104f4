/*
 * Checks how placeholders written between « and » in a document template become text, using a map
 * of raw field values. Separate tables cover cleaning a field name, formatting one value by its
 * field's name, computing a formula and rendering a whole text, which draws on the other three.
 * The last tests go the other way and ask which fields a template or a formula needs loaded.
 * Expected amounts are built with the same default FormatMonnaie that is handed to the tested
 * code, so they follow that format.
 */
#include "DonneesModele.h"
#include "EnvironnementEssai.h"
#include "Placeholders.h"

#include <QJsonValue>

#include <ctime>

using namespace Qt::StringLiterals;

namespace {

// Supplies the group separator for the expected texts, so that they do not depend on which space
// character Qt's French locale uses.
const QLocale francais(QLocale::French, QLocale::France);

LigneBrute::Valeur v(const QJsonValue &j) { return LigneBrute::Valeur::depuisJSON(j); }

// Fields not listed are absent from the map rather than present and empty; the rows on missing
// values depend on that.
DonneesModele donnees(const QMap<QString, QJsonValue> &valeurs)
{
    DonneesModele d;
    for (auto it = valeurs.begin(); it != valeurs.end(); ++it)
        d.valeurs.insert(it.key(), v(it.value()));
    return d;
}

QString euros(double montant) { return FormatMonnaie::parDefaut().texte(montant); }

// The underscore marks where the separator goes: "1_234,57" becomes 1, the separator, then 234,57.
// A text passed here can hold no underscore of its own.
QString groupe(QString t) { return t.replace(u'_', francais.groupSeparator()); }

} // namespace

class tst_DonneesModele : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // West of Greenwich, a day read as a UTC midnight and shown in local time would be the day
    // before.
    void initTestCase()
    {
        qputenv("TZ", "America/New_York");
        // The C library may keep the zone it has already read, so it is told to read TZ again.
        // Nothing here puts the zone back, so the tests that follow run in it too.
        tzset();
    }

    void nomDeChamp_data()
    {
        QTest::addColumn<QString>("brut");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("balises");
        QTest::newRow("simple") << u"Date"_s << u"Date"_s << QString();
        // Markup is split from the name and returned beside it, so the lookup sees "#Total HT" and
        // the emptied pair "<b></b>" can still follow the value, as the bold formula in
        // rendre_data expects.
        QTest::newRow("balises") << u"<b>#Total HT</b>"_s << u"#Total HT"_s << u"<b></b>"_s;
        QTest::newRow("lien") << u"Id Client&gt;Nom"_s << u"Id Client>Nom"_s << QString();
        // Entities are decoded in one pass: "&amp;nbsp;" becomes the literal text "&nbsp;", not a
        // space.
        QTest::newRow("une seule fois") << u"a&amp;nbsp;b"_s << u"a&nbsp;b"_s << QString();
        QTest::newRow("blancs gardés") << u" Date "_s << u" Date "_s << QString();
    }
    void nomDeChamp()
    {
        QFETCH(QString, brut);
        QFETCH(QString, nom);
        QFETCH(QString, balises);
        QCOMPARE(Placeholders::nomDeChamp(brut), std::make_pair(nom, balises));
    }

    void rendre_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("champ") << u"N° «Numéro» du «Date»"_s << u"N° F12 du 05/03/2025"_s;
        QTest::newRow("absent") << u"[«Inconnu»]"_s << u"[]"_s;
        // Blanks are part of a name, so « Date » is not the field Date and gives nothing. The
        // space between the two placeholders remains at the end.
        QTest::newRow("blancs") << u"«Date» « Date »"_s << u"05/03/2025 "_s;
        // An empty pair, or an opening mark that is never closed, is ordinary text and stays as
        // typed.
        QTest::newRow("vides et seuls") << u"«» « seul"_s << u"«» « seul"_s;
        // Inserted values are not scanned again: Nom exists in the data and holds "non", yet the
        // «Nom» that comes out of Piège is kept as it is.
        QTest::newRow("pas relu") << u"«Piège»"_s << u"«Nom»"_s;
        QTest::newRow("formule en gras") << u"«<b>#Total HT</b>»"_s
                                         << euros(1234.5) + u"<b></b>"_s;
        QTest::newRow("formule inconnue") << u"[«#Rien»]"_s << u"[]"_s;
        // 1481.40 - 1234.50 = 246.90. The amount with tax is a French-formatted string in the data
        // while the other is a number, so the formula has to read both forms.
        QTest::newRow("différence") << u"«#Total TVA»"_s << euros(246.9);
        QTest::newRow("signe") << u"«#Type de document»"_s << u"Facture"_s;
        // The linked client field holds the one VAT number in the data, so the formula must reach
        // that field to find it.
        QTest::newRow("repli") << u"«#N° de TVA du client»"_s << u"FR123"_s;
        // The contact holds a single space, and its line is dropped instead of leaving a gap
        // between name and street. Postcode and town share one line.
        QTest::newRow("adresse sans ligne vide")
            << u"«#Adresse de facturation»"_s << u"Durand SA\n3 rue Haute\n75001 Paris"_s;
    }
    void rendre()
    {
        QFETCH(QString, texte);
        QFETCH(QString, attendu);
        const DonneesModele d = donnees({
            {u"Numéro"_s, u"F12"_s},
            {u"Date"_s, u"2025-03-05 10:12:00"_s},
            {u"Piège"_s, u"«Nom»"_s},
            {u"Nom"_s, u"non"_s},
            {u"Montant HT"_s, 1234.5},
            {u"Montant TTC"_s, u"1 481,40"_s},
            {u"Id Client>I-Id TVA"_s, u"FR123"_s},
            {u"D-Facturation|Nom"_s, u"Durand SA"_s},
            {u"D-Facturation|Contact"_s, u" "_s},
            {u"D-Facturation|Adresse"_s, u"3 rue Haute"_s},
            {u"D-Facturation|CP"_s, u"75001"_s},
            {u"D-Facturation|Ville"_s, u"Paris"_s},
        });
        QCOMPARE(DonneesModele::rendre(texte, u"Factures"_s, d, FormatMonnaie::parDefaut()),
                 attendu);
    }

    void sansDonnees()
    {
        // With no data at all the placeholder stays visible. This differs from data that merely
        // lacks the field, where "[«Inconnu»]" becomes "[]".
        QCOMPARE(DonneesModele::rendre(u"«#Total TTC»"_s, u"Factures"_s, std::nullopt,
                                       FormatMonnaie::parDefaut()),
                 u"«#Total TTC»"_s);
    }

    void calculs_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("formule");
        QTest::addColumn<DonneesModele>("d");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("signe absent") << u"Factures"_s << u"Type de document"_s
                                      << donnees({}) << u"Facture"_s;
        // A balance that cannot be read as a number does not count as an amount still owed.
        QTest::newRow("signe abc") << u"Factures"_s << u"Montant à régler ou réglée"_s
                                   << donnees({{u"Solde"_s, u"abc"_s}}) << u"Facture réglée"_s;
        // One cent below zero is enough to turn the invoice into a credit note, while the first
        // row shows that a missing amount is not negative.
        QTest::newRow("signe négatif") << u"Factures"_s << u"Type de document"_s
                                       << donnees({{u"Montant HT"_s, -0.01}}) << u"Avoir"_s;
        // A French client gets no mention even with a VAT number, and the country is recognised
        // here in capitals.
        QTest::newRow("exonération France")
            << u"Factures"_s << u"Mention d'exonération de TVA"_s
            << donnees({{u"Id Client>Pays"_s, u"FRANCE"_s}, {u"Id Client>I-Id TVA"_s, u"FR1"_s}})
            << QString();
        // 120 - 100 leaves 20 of tax, so nothing is exempt. The next row differs only in its equal
        // amounts, which leave no tax and bring the mention out.
        QTest::newRow("exonération avec TVA")
            << u"Factures"_s << u"Mention d'exonération de TVA"_s
            << donnees({{u"Id Client>Pays"_s, u"Belgique"_s},
                        {u"Id Client>I-Id TVA"_s, u"BE1"_s},
                        {u"Montant HT"_s, 100},
                        {u"Montant TTC"_s, 120}})
            << QString();
        QTest::newRow("exonération")
            << u"Factures"_s << u"Mention d'exonération de TVA"_s
            << donnees({{u"Id Client>Pays"_s, u"Belgique"_s},
                        {u"Id Client>I-Id TVA"_s, u"BE1"_s},
                        {u"Montant HT"_s, 100},
                        {u"Montant TTC"_s, 100}})
            << u"Exonération de TVA – livraison intracommunautaire – article 138 de la directive "
               "2006/112/CE\nN° de TVA intracommunautaire du client : BE1"_s;
        // Spaces are removed first and the first nine digits are kept: "123 456 789 00012" gives
        // 123456789.
        QTest::newRow("PA par SIRET")
            << u"Répertoire"_s << u"Adresse de facturation électronique (PA)"_s
            << donnees({{u"I-SIRET"_s, u"123 456 789 00012"_s}}) << u"0225:123456789"_s;
        // Eight digits are too few, and the result is empty rather than a partial address.
        QTest::newRow("PA SIRET court")
            << u"Répertoire"_s << u"Adresse de facturation électronique (PA)"_s
            << donnees({{u"I-SIRET"_s, u"1234 5678"_s}}) << QString();
        // Details that are not supplied leave neither a label nor a separator around the e-mail.
        QTest::newRow("téléphone et mobile")
            << u"Factures"_s << u"Coordonnées de la société"_s
            << donnees({{u"S:eMail"_s, u"a@b.fr"_s}}) << u"e-mail : a@b.fr"_s;
    }
    void calculs()
    {
        QFETCH(QString, table);
        QFETCH(QString, formule);
        QFETCH(DonneesModele, d);
        QFETCH(QString, attendu);
        QCOMPARE(d.valeurFormule(formule, 0, FormuleModele::catalogue(table),
                                 FormatMonnaie::parDefaut()),
                 attendu);
    }

    void replisBornes()
    {
        // Builds a chain in which f0 to f5 each yield nothing, the field "vide" being absent, and
        // fall back on the next formula, up to f6. From f3, three fallbacks reach "plein"; from
        // f2, four would be needed and the result is empty. This limit also ends a chain of
        // formulas that fall back on each other.
        QList<FormuleModele> c;
        for (int i = 0; i < 6; ++i)
            c.append({u"f"_s + QString::number(i), {u"«vide»"_s}, {u"f"_s + QString::number(i + 1)},
                      std::nullopt});
        c.append({u"f6"_s, {u"plein"_s}, {}, std::nullopt});
        const DonneesModele d;
        QCOMPARE(d.valeurFormule(u"f3"_s, 0, c, FormatMonnaie::parDefaut()), u"plein"_s);
        QCOMPARE(d.valeurFormule(u"f2"_s, 0, c, FormatMonnaie::parDefaut()), QString());
    }

    void formats_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QJsonValue>("valeur");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("faux") << u"Archivée"_s << QJsonValue(false) << u"Non"_s;
        QTest::newRow("vrai") << u"Archivée"_s << QJsonValue(true) << u"Oui"_s;
        // The field name picks the format: a linked balance is shown as money, while the same kind
        // of number under Quantité stays plain.
        QTest::newRow("solde lié") << u"Id Client>Solde"_s << QJsonValue(12.5) << euros(12.5);
        QTest::newRow("quantité") << u"Quantité"_s << QJsonValue(1.5) << u"1,5"_s;
        QTest::newRow("entier") << u"Quantité"_s << QJsonValue(3) << u"3"_s;
        // Two decimals at most are kept, so 1234.567 is rounded to 1 234,57.
        QTest::newRow("groupé") << u"Poids"_s << QJsonValue(1234.567) << groupe(u"1_234,57"_s);
        QTest::newRow("éco-taxe accentuée") << u"Éco-taxe"_s << QJsonValue(2) << u"2"_s;
        QTest::newRow("date zéro") << u"Date"_s << QJsonValue(u"0000-00-00"_s) << QString();
        QTest::newRow("horodatage") << u"Date"_s << QJsonValue(u"2025-03-05 10:12:00"_s)
                                    << u"05/03/2025"_s;
        // A calendar day stays that day whatever the time zone of the machine.
        QTest::newRow("jour nu") << u"Date"_s << QJsonValue(u"2025-01-01T00:00"_s)
                                 << u"01/01/2025"_s;
        QTest::newRow("année courte") << u"Date"_s << QJsonValue(u"05/03/25"_s) << u"05/03/2025"_s;
        // Two-digit years change century between 69 and 70: 69 is read as 2069 and 70 as 1970.
        QTest::newRow("année 69") << u"Date"_s << QJsonValue(u"31/12/69"_s) << u"31/12/2069"_s;
        QTest::newRow("année 70") << u"Date"_s << QJsonValue(u"01/01/70"_s) << u"01/01/1970"_s;
        // Day and month need two digits each to be read as a date; otherwise the text is returned
        // unchanged.
        QTest::newRow("sans zéros") << u"Date"_s << QJsonValue(u"5/3/25"_s) << u"5/3/25"_s;
        QTest::newRow("objet") << u"X"_s << QJsonValue(QJsonObject{{u"a"_s, 1}}) << QString();
    }
    void formats()
    {
        QFETCH(QString, nom);
        QFETCH(QJsonValue, valeur);
        QFETCH(QString, attendu);
        QCOMPARE(DonneesModele::valeurFormatee(nom, v(valeur), FormatMonnaie::parDefaut()),
                 attendu);
    }

    void champsUtilises()
    {
        ModeleDoc m = ModeleDoc::nouveau(u"Factures"_s);
        ElementModele a = ElementModele::nouveau(ElementModele::Genre::texte,
                                                 ElementModele::Bande::corps);
        a.texte = u"«#Total HT» «S:Nom» «T:Ecotaxe» «Numéro»"_s;
        ElementModele b = a;
        b.texte = u"«Date» «#Total HT» «#Inconnue»"_s;
        ElementModele adresse = ElementModele::nouveau(ElementModele::Genre::adresse,
                                                       ElementModele::Bande::corps);
        adresse.valeurs.insert(u"adresse"_s, QString());
        adresse.options = {u"pa"_s};
        m.elements = {a, b, adresse};
        // Fields come in order of first use and once each: #Total HT occurs in both texts but
        // gives a single Montant HT. The S: and T: names and the unknown formula add none. The
        // address element adds its field through the option "pa", although its own text is empty.
        QCOMPARE(DonneesModele::champsUtilises(m),
                 (QStringList{u"Montant HT"_s, u"Numéro"_s, u"Date"_s, u"D-Facturation|PA"_s}));
        QCOMPARE(DonneesModele::champsRequis(adresse),
                 u"«#Adresse de facturation électronique (PA)»"_s);
    }

    void champsDUneFormule()
    {
        const auto c = FormuleModele::catalogue(u"Devis"_s);
        // The list follows the fallback, first choice first, whichever field would end up
        // supplying the value.
        QCOMPARE(FormuleModele::chercher(c, u"N° de TVA du client"_s)->champs(c),
                 (QStringList{u"D-Facturation|Id TVA"_s, u"Id Client>I-Id TVA"_s}));
        // Fields that merely decide whether the mention appears are listed too. Left unloaded,
        // they would make the formula decide on absent values.
        QCOMPARE(FormuleModele::chercher(c, u"Mention d'exonération de TVA"_s)->champs(c),
                 (QStringList{u"Id Client>Pays"_s, u"Id Client>I-Id TVA"_s, u"Montant HT"_s,
                              u"Montant TTC"_s}));
    }
};

Q_DECLARE_METATYPE(DonneesModele)
TAVOREL_ESSAI_MAIN(tst_DonneesModele)
#include "tst_DonneesModele.moc"
