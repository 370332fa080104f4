/*
 * Reads a textual description of a currency into a format, prints amounts with it, and reads typed
 * amounts back. A description gives a positive form, then optional negative and zero forms
 * separated by semicolons; depuisMonnaie splits it into decimals, grouping, prefixes and suffixes.
 * Printing rounds first and only then picks the form, so sign and emptiness depend on the rounded
 * amount. Reading goes the other way, and allerRetour ties the two together. Expected texts mark
 * the grouping character with an underscore, which groupe replaces with the locale's own.
 */
#include "EnvironnementEssai.h"
#include "FormatMonnaie.h"

#include <cmath>
#include <limits>

namespace {

// Fixed so that separators do not depend on the settings of the machine running the tests.
const QLocale francais(QLocale::French, QLocale::France);

// "1 234,50" with the grouping character the French locale gives.
QString groupe(QString texte)
{
    // The text is taken by value, so the replacement works on a private copy; every underscore is
    // replaced, which "1_234_567,89" needs.
    return texte.replace(u'_', francais.groupSeparator());
}

FormatMonnaie depuis(const char *monnaie)
{
    return FormatMonnaie::depuisMonnaie(QString::fromUtf8(monnaie), francais);
}

} // namespace

class tst_FormatMonnaie : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void arrondi_data()
    {
        QTest::addColumn<double>("montant");
        QTest::addColumn<int>("decimales");
        QTest::addColumn<double>("attendu");
        // 1.125 is exact in binary, so this is a true tie: it goes away from zero, to 1.13, and
        // the negative amount mirrors it.
        QTest::newRow("moitié") << 1.125 << 2 << 1.13;
        QTest::newRow("moitié négative") << -1.125 << 2 << -1.13;
        QTest::newRow("entier moitié") << 2.5 << 0 << 3.0;
        QTest::newRow("entier moitié négative") << -2.5 << 0 << -3.0;
        QTest::newRow("sous la moitié") << 0.004 << 2 << 0.0;
        QTest::newRow("moitié de centime") << 0.005 << 2 << 0.01;
        // A negative number of decimals counts as zero, so 12.5 becomes 13 and not a multiple of a
        // thousand.
        QTest::newRow("décimales négatives") << 12.5 << -3 << 13.0;
        // Ten to the power 400 does not fit a double, so the amount has to come back unchanged
        // instead of turning into infinity or NaN.
        QTest::newRow("décimales énormes") << 0.1 << 400 << 0.1;
        QTest::newRow("très grand") << 1e300 << 2 << 1e300;
        // The nearest double to 1.005 lies slightly below it, so a plain multiply and round would
        // give 1.00. The result must follow the decimal number as written.
        QTest::newRow("1,005") << 1.005 << 2 << 1.01;
        QTest::newRow("0,145") << 0.145 << 2 << 0.15;
        QTest::newRow("-1,005") << -1.005 << 2 << -1.01;
        // The counterpart of 1.005: whatever lifts that one over the tie must not reach an amount
        // a ten-millionth below it.
        QTest::newRow("juste sous la moitié") << 1.0049999 << 2 << 1.0;
        QTest::newRow("moitié à 3 décimales") << 8.0125 << 3 << 8.013;
        // Rounding up carries through both decimals into the whole part.
        QTest::newRow("retenue") << 9.995 << 2 << 10.0;
        QTest::newRow("infime") << 1e-20 << 2 << 0.0;
        QTest::newRow("grand avec centimes") << 123456789012.345 << 2 << 123456789012.35;
    }
    void arrondi()
    {
        QFETCH(double, montant);
        QFETCH(int, decimales);
        QFETCH(double, attendu);
        // QCOMPARE allows doubles a small relative difference, but that margin vanishes at zero:
        // 1e-20 must come back as exactly 0.
        QCOMPARE(FormatMonnaie::arrondi(montant, decimales), attendu);
    }

    void nonFinis()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        // NaN is not equal to itself, hence isnan.
        QVERIFY(std::isnan(FormatMonnaie::arrondi(nan)));
        QCOMPARE(FormatMonnaie::arrondi(-inf), -inf);
        // Shown without crashing, whatever they look like.
        QVERIFY(!FormatMonnaie::parDefaut().texte(nan).isEmpty());
        QVERIFY(!FormatMonnaie::parDefaut().texte(inf).isEmpty());
        // The largest double is about 1.8e308, so multiplying it by 100 to round to cents would
        // overflow.
        QVERIFY(!FormatMonnaie::parDefaut().texte(std::numeric_limits<double>::max()).isEmpty());
    }

    void texte_data()
    {
        QTest::addColumn<QString>("monnaie"); // empty: the euro format
        QTest::addColumn<double>("montant");
        QTest::addColumn<bool>("videSiZero");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("groupement") << QString() << 1234.5 << false << groupe("1_234,50 €");
        QTest::newRow("millions") << QString() << 1234567.891 << false << groupe("1_234_567,89 €");
        QTest::newRow("moitié") << QString() << 1.125 << false << QString("1,13 €");
        QTest::newRow("moitié négative") << QString() << -1.125 << false << QString("-1,13 €");
        // The amount becomes zero before the sign is looked at, so no "-0,00 €" appears.
        QTest::newRow("négatif vers zéro") << QString() << -0.004 << false << QString("0,00 €");
        QTest::newRow("zéro") << QString() << 0.0 << false << QString("0,00 €");
        QTest::newRow("zéro vide") << QString() << 0.0 << true << QString();
        // Emptiness is also decided after rounding: 0.004 would show as 0,00, so it is left blank.
        QTest::newRow("arrondi à zéro vide") << QString() << 0.004 << true << QString();
        QTest::newRow("demi-centime") << QString() << 0.005 << false << QString("0,01 €");
        // The semicolon ending &euro; is not a separator: entities are decoded before the
        // description is split, which leaves three parts.
        QTest::newRow("texte du zéro") << QString("# ##0.00 &euro;;(# ##0.00 &euro;);néant") << 0.0
                                       << false << QString("néant");
        // The request for a blank zero wins over the description's own zero text.
        QTest::newRow("zéro vide prioritaire")
            << QString("# ##0.00 &euro;;(# ##0.00 &euro;);néant") << 0.0 << true << QString();
        // The negative form replaces the minus sign instead of adding to it.
        QTest::newRow("forme négative") << QString("# ##0.00 &euro;;(# ##0.00 &euro;);néant")
                                        << -1234.5 << false << groupe("(1_234,50 €)");
        // The third part is present but empty, so zero prints as nothing even though videSiZero is
        // false.
        QTest::newRow("zéro texte vide") << QString("0.00;;") << 0.0 << false << QString();
        QTest::newRow("sans groupement")
            << QString("0.00;;") << 1234.5 << false << QString("1234,50");
        QTest::newRow("crédit") << QString("0.00;-0.00 CR") << -5.0 << false << QString("-5,00 CR");
        // Without a negative part, the minus goes before the whole prefix and not between the
        // symbol and the digits.
        QTest::newRow("dollar") << QString("$#,##0.00") << -3.0 << false << QString("-$3,00");
        // Display stops at 15 decimals, although the format itself keeps the 20 it read, as "vingt
        // décimales" shows.
        QTest::newRow("décimales bornées à l'affichage")
            << QString("0.00000000000000000000") << 1.5 << false << QString("1,500000000000000");
        // No decimals are asked for, so 1234.5 is a tie and goes up to 1235.
        QTest::newRow("sans décimales")
            << QString("#,##0 €") << 1234.5 << false << groupe("1_235 €");
    }
    void texte()
    {
        QFETCH(QString, monnaie);
        QFETCH(double, montant);
        QFETCH(bool, videSiZero);
        QFETCH(QString, attendu);
        // An empty description would give the same format, which sansMotifDonneLEuro checks
        // separately.
        const FormatMonnaie f = monnaie.isEmpty() ? FormatMonnaie::parDefaut()
                                                  : FormatMonnaie::depuisMonnaie(monnaie, francais);
        QCOMPARE(f.texte(montant, videSiZero), attendu);
    }

    void autreLocale()
    {
        const FormatMonnaie f = FormatMonnaie::depuisMonnaie(
            u"$#,##0.00", QLocale(QLocale::English, QLocale::UnitedStates));
        // The comma and point of a description only say that there is grouping and how many
        // decimals; the characters printed come from the locale.
        QCOMPARE(f.texte(1234.5), QString("$1,234.50"));
    }

    void lecture_data()
    {
        QTest::addColumn<QString>("monnaie");
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QString>("prefixe");
        QTest::addColumn<QString>("suffixe");
        QTest::addColumn<bool>("groupement");
        QTest::addColumn<QString>("negatifPrefixe");
        QTest::addColumn<QString>("negatifSuffixe");
        QTest::addColumn<QString>("zero"); // "absent" for none
        QTest::newRow("euro") << QString("#,##0.00 €") << 2 << QString() << QString(" €") << true
                              << QString("-") << QString(" €") << QString("absent");
        QTest::newRow("dollar") << QString("$#,##0.00") << 2 << QString("$") << QString() << true
                                << QString("-$") << QString() << QString("absent");
        QTest::newRow("trois décimales") << QString("0.000") << 3 << QString() << QString() << false
                                         << QString("-") << QString() << QString("absent");
        // Only a point opens the decimals. The comma here does not, so the format has 0 decimals
        // and keeps its grouping.
        QTest::newRow("virgule décimale") << QString("# ##0,00") << 0 << QString() << QString()
                                          << true << QString("-") << QString() << QString("absent");
        // An empty part means different things by position: an empty negative form falls back to
        // the minus sign, while an empty zero form is kept as an empty text.
        QTest::newRow("parties vides") << QString("0.00;;") << 2 << QString() << QString() << false
                                       << QString("-") << QString() << QString();
        // The negative form has its own prefix and suffix, so " CR" shows on negative amounts
        // only.
        QTest::newRow("crédit") << QString("0.00;-0.00 CR") << 2 << QString() << QString() << false
                                << QString("-") << QString(" CR") << QString("absent");
        QTest::newRow("complet") << QString("# ##0.00 &euro;;(# ##0.00 &euro;);néant") << 2
                                 << QString() << QString(" €") << true << QString("(")
                                 << QString(" €)") << QString("néant");
        // With no negative part, the negative prefix is a minus put before the positive one, and
        // the suffix is reused as it is.
        QTest::newRow("entités") << QString("&pound;&nbsp;#,##0.00&yen;") << 2 << QString("£ ")
                                 << QString("¥") << true << QString("-£ ") << QString("¥")
                                 << QString("absent");
        // The escaped entity stays, and its ";" cuts the description like any other.
        QTest::newRow("entité échappée")
            << QString("0 &amp;euro;") << 0 << QString() << QString(" &euro") << false
            << QString("-") << QString(" &euro") << QString("absent");
        QTest::newRow("vingt décimales")
            << QString("0.00000000000000000000") << 20 << QString() << QString() << false
            << QString("-") << QString() << QString("absent");
        // A negative form given as bare digits is taken literally, so its prefix is empty and no
        // minus is added. A third part containing digits is not taken as a fixed text for zero.
        QTest::newRow("troisième partie à chiffres")
            << QString("0;0;0") << 0 << QString() << QString() << false << QString() << QString()
            << QString("absent");
    }
    void lecture()
    {
        QFETCH(QString, monnaie);
        QFETCH(int, decimales);
        QFETCH(QString, prefixe);
        QFETCH(QString, suffixe);
        QFETCH(bool, groupement);
        QFETCH(QString, negatifPrefixe);
        QFETCH(QString, negatifSuffixe);
        QFETCH(QString, zero);
        const FormatMonnaie f = FormatMonnaie::depuisMonnaie(monnaie, francais);
        QCOMPARE(f.decimales, decimales);
        QCOMPARE(f.prefixe, prefixe);
        QCOMPARE(f.suffixe, suffixe);
        QCOMPARE(f.groupement, groupement);
        QCOMPARE(f.locale, francais);
        QCOMPARE(f.negatifPrefixe, negatifPrefixe);
        QCOMPARE(f.negatifSuffixe, negatifSuffixe);
        // "absent" keeps a missing zero text distinct from an empty one, which the "parties vides"
        // row expects.
        QCOMPARE(f.zero.value_or(QStringLiteral("absent")), zero);
    }

    // None of these descriptions holds a digit pattern, so there is nothing to build a format
    // from.
    void sansMotifDonneLEuro_data()
    {
        QTest::addColumn<QString>("monnaie");
        QTest::newRow("vide") << QString();
        QTest::newRow("code") << QString("EUR");
        QTest::newRow("symbole") << QString("&euro;");
    }
    void sansMotifDonneLEuro()
    {
        QFETCH(QString, monnaie);
        const FormatMonnaie f =
            FormatMonnaie::depuisMonnaie(monnaie, QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(f, FormatMonnaie::parDefaut());
        // The fallback is the complete euro format, French locale included: the American locale
        // passed in is dropped.
        QCOMPARE(f.locale, francais);
    }

    void parDefaut()
    {
        const FormatMonnaie &e = FormatMonnaie::parDefaut();
        QCOMPARE(e.decimales, 2);
        QCOMPARE(e.suffixe, QString(" €"));
        QCOMPARE(e.negatifPrefixe, QString("-"));
        QCOMPARE(e.zero, std::nullopt);
        // With the last three arguments left empty, creer must work out the same negative form
        // that parDefaut carries.
        QCOMPARE(FormatMonnaie::creer(2, {}, " €", true, francais, {}, {}, {}), e);
    }

    void avecDecimales()
    {
        // Only the number of decimals changes; the bracketed negative form and the zero text carry
        // over.
        const FormatMonnaie f = depuis("# ##0.00 &euro;;(# ##0.00 &euro;);néant").avecDecimales(0);
        QCOMPARE(f.decimales, 0);
        QCOMPARE(f.zero, QString("néant"));
        QCOMPARE(f.negatifPrefixe, QString("("));
        // The new number of decimals drives the rounding: 1234.5 goes away from zero to 1235
        // inside the brackets.
        QCOMPARE(f.texte(-1234.5), groupe("(1_235 €)"));
        QVERIFY(f != depuis("# ##0.00 &euro;;(# ##0.00 &euro;);néant"));
    }

    void nombre_data()
    {
        QTest::addColumn<double>("montant");
        QTest::addColumn<bool>("videSiZero");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("saisie");
        // nombre drops the currency symbol but keeps the grouping; nombreSaisie drops the grouping
        // as well, leaving text fit for an input field.
        QTest::newRow("groupé") << 1234.5 << false << groupe("1_234,50") << QString("1234,50");
        QTest::newRow("négatif") << -1234.5 << false << groupe("-1_234,50") << QString("-1234,50");
        QTest::newRow("moitié") << 1.125 << false << QString("1,13") << QString("1,13");
        // An input field stays blank for zero, whatever videSiZero says, as nombreSaisie does not
        // take that argument.
        QTest::newRow("zéro") << 0.0 << false << QString("0,00") << QString();
        QTest::newRow("zéro vide") << 0.0 << true << QString() << QString();
        // -0.001 rounds to zero first, so it loses its minus sign in one text and gives a blank in
        // the other.
        QTest::newRow("presque zéro négatif") << -0.001 << false << QString("0,00") << QString();
    }
    void nombre()
    {
        QFETCH(double, montant);
        QFETCH(bool, videSiZero);
        QFETCH(QString, nombre);
        QFETCH(QString, saisie);
        const FormatMonnaie &f = FormatMonnaie::parDefaut();
        QCOMPARE(f.nombre(montant, videSiZero), nombre);
        QCOMPARE(f.nombreSaisie(montant), saisie);
    }

    // Values that are not rounded: every digit kept over the magnitudes, never an exponent.
    void nombreExact_data()
    {
        QTest::addColumn<double>("valeur");
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QString>("texte");
        QTest::newRow("million") << 1234567.0 << 0 << groupe("1_234_567");
        QTest::newRow("millièmes") << 12345.678 << 0 << groupe("12_345,678");
        QTest::newRow("cent mille") << 100000.0 << 0 << groupe("100_000");
        QTest::newRow("milliard") << 1e12 << 0 << groupe("1_000_000_000_000");
        QTest::newRow("petit") << 0.00001 << 0 << QString("0,00001");
        QTest::newRow("négatif") << -2.5 << 0 << QString("-2,5");
        QTest::newRow("zéro") << 0.0 << 0 << QString("0");
        // Negative zero compares equal to zero but keeps its sign bit, which must not show up as a
        // minus.
        QTest::newRow("moins zéro") << -0.0 << 0 << QString("0");
        // The decimals are a minimum here: 2.5 is padded to 2,50, while 1.255 keeps its third
        // digit.
        QTest::newRow("au centime") << 2.5 << 2 << QString("2,50");
        QTest::newRow("sous le centime") << 1.255 << 2 << QString("1,255");
        QTest::newRow("entier au centime") << 100000.0 << 2 << groupe("100_000,00");
    }
    void nombreExact()
    {
        QFETCH(double, valeur);
        QFETCH(int, decimales);
        QFETCH(QString, texte);
        QCOMPARE(FormatMonnaie::parDefaut().avecDecimales(decimales).nombreExact(valeur), texte);
        // quantite takes no number of decimals, so it can be compared only with the rows that ask
        // for none.
        if (decimales == 0)
            QCOMPARE(FormatMonnaie::quantite(valeur), texte);
    }

    void montant_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("lu");
        QTest::addColumn<double>("attendu");
        QTest::newRow("affiché") << groupe("1_234,50 €") << true << 1234.5;
        // Plain spaces between groups and a trailing no-break space are both accepted, as pasted
        // or typed text may hold either.
        QTest::newRow("espaces") << QString("1 234,5\u00A0") << true << 1234.5;
        QTest::newRow("saisie") << QString("1234,50") << true << 1234.5;
        QTest::newRow("négatif") << QString("-12,5") << true << -12.5;
        QTest::newRow("point") << QString("12.25") << true << 12.25;
        // The amount read is rounded to the format's two decimals, so 12,345 gives 12.35.
        QTest::newRow("arrondi au centime") << QString("12,345") << true << 12.35;
        QTest::newRow("vide") << QString() << false << 0.0;
        QTest::newRow("deux virgules") << QString("12,3,4") << false << 0.0;
        // The euro format writes negatives with a minus, so brackets are not understood as one.
        QTest::newRow("forme négative") << QString("(5,00 €)") << false << 0.0;
        QTest::newRow("lettres") << QString("abc") << false << 0.0;
        // Qt's own conversion from text to double accepts "nan" and "inf", so they must be refused
        // explicitly.
        QTest::newRow("nan") << QString("nan") << false << 0.0;
        QTest::newRow("infini") << QString("inf") << false << 0.0;
        // The number is well formed but beyond the largest double, about 1.8e308.
        QTest::newRow("hors des doubles") << QString("1e999") << false << 0.0;
        // The suffix is a space followed by the symbol; without that space it is not recognised,
        // and the symbol left over spoils the number.
        QTest::newRow("suffixe collé") << QString("12€") << false << 0.0;
    }
    void montant()
    {
        QFETCH(QString, texte);
        QFETCH(bool, lu);
        QFETCH(double, attendu);
        const std::optional<double> m = FormatMonnaie::parDefaut().montant(texte);
        // A failed comparison leaves the slot, so the value below is dereferenced only when there
        // is one.
        QCOMPARE(m.has_value(), lu);
        if (lu)
            QCOMPARE(*m, attendu);
    }

    // What is shown can be typed back and gives the same amount.
    void allerRetour()
    {
        const FormatMonnaie &f = FormatMonnaie::parDefaut();
        for (double m : {1.125, -1234.567, 0.005, 999999.994, -0.004}) {
            const double arrondi = FormatMonnaie::arrondi(m);
            // The text carries two decimals, so the amount read back is compared with the rounded
            // one: -1234.567 returns as -1234.57. A zero of either sign is expected as plain 0.0,
            // and the fallback -1 equals none of the rounded amounts.
            QCOMPARE(f.montant(f.texte(m)).value_or(-1), arrondi == 0 ? 0.0 : arrondi);
        }
    }

    void pourcentageAcompte_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<double>("attendu"); // -1: absent
        QTest::newRow("à la commande") << QString("Acompte de 30 % à la commande") << 30.0;
        QTest::newRow("décimal") << QString("Acompte 12,5%") << 12.5;
        // Neither 100 nor 0 is taken as a deposit percentage.
        QTest::newRow("cent") << QString("Acompte 100 %") << -1.0;
        QTest::newRow("zéro") << QString("acompte 0 %") << -1.0;
        // A percentage alone is not enough; the text must also contain the word "acompte", in any
        // case.
        QTest::newRow("sans mot clé") << QString("30 % à réception") << -1.0;
        QTest::newRow("majuscules") << QString("ACOMPTE À LA COMMANDE : 40 %") << 40.0;
        // A narrow no-break space, common before the percent sign in French typography, is
        // accepted too.
        QTest::newRow("insécable") << QString("Acompte 25\u202F%") << 25.0;
        QTest::newRow("sans pourcentage") << QString("Acompte à la commande") << -1.0;
    }
    void pourcentageAcompte()
    {
        QFETCH(QString, texte);
        QFETCH(double, attendu);
        const std::optional<double> p = FormatMonnaie::pourcentageAcompte(texte);
        // No row expects a real percentage of -1, so it can stand for an absent result.
        QCOMPARE(p.value_or(-1), attendu);
    }
};

TAVOREL_ESSAI_MAIN(tst_FormatMonnaie)
#include "tst_FormatMonnaie.moc"
