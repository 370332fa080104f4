#pragma once

#include "FormatMonnaie.h"

#include <QLocale>
#include <QString>
#include <QStringView>

#include <optional>

// The amounts of one document line, computed from the numbers of its fields. Every amount is
// rounded to the cent at each step, in the order the server computes them, so that what the
// line editor shows before the server answers is what the server will store.
struct LigneMontants
{
    double quantite = 0;
    double prix = 0;      // unit sale price excluding VAT
    double remise1 = 0;   // first discount, percent
    double remise2 = 0;   // second discount, percent
    double ecotaxe = 0;   // per unit
    double tauxTVA = 0;   // percent
    double prixAchat = 0; // unit purchase price

    // The first discount of the whole line.
    double remiseLigne1() const;
    // The second discount of the whole line. It applies to the unit price after the unit share
    // of the first discount (prix - remiseLigne1 / quantite), never to the price less the
    // whole line's first discount, which goes to zero or below with a few units.
    double remiseLigne2() const;
    double montantHT() const;
    double montantTTC() const;
    double marge() const;

    // The unit price the second discount applies to; the price itself without quantity.
    double baseRemise2() const;

    // The percentage that gives a first discount of `valeur` for the whole line, rounded to two
    // decimals; none when the quantity or the price is zero.
    std::optional<double> pourcentageRemise1(double valeur) const;
    // The same for the second discount, the exact inverse of remiseLigne2(); none when the
    // quantity or the base of the second discount is zero.
    std::optional<double> pourcentageRemise2(double valeur) const;
};

// The number texts of a line: how a typed field reads, how it is sent, and how a server number
// is written back into a field.
namespace NombresLigne {

// The most decimals a field keeps: quantities to the thousandth, prices, eco-tax, rates and
// discounts to the ten-thousandth (a unit price of 0,0125 is a real price).
enum class Precision
{
    quantite,
    prix,
};
int decimalesMax(Precision precision);

// A typed number, every typed digit kept. An empty or blank text reads 0; a text that is not a
// number (a mistyped "12,5O") is absent: it must not be sent as 0.
std::optional<double> lire(const FormatMonnaie &monnaie, QStringView texte);

// The text sent to the server: a decimal comma, no grouping, at least the currency's decimals and
// at most the precision's (more when the currency has more), rounded half away from zero.
// With two decimals, 3 goes as "3,00", 1234.5 as "1234,50", 2.125 as "2,125".
QString texteEnvoye(double valeur, const FormatMonnaie &monnaie, Precision precision);

// `valeur` rounded half away from zero to `maximum` decimals, written with between `minimum`
// and `maximum` decimals (trailing zeros dropped down to `minimum`), `separateur` before them, no
// grouping, "-" before a negative value. A value that rounds to zero has no sign.
QString chiffres(double valeur, int minimum, int maximum, QStringView separateur);

// Field texts written from a server number.
// A quantity: 0 to 3 decimals, the locale's separator, no grouping.
QString texteQuantite(double valeur, const QLocale &locale);
// A VAT rate: 0 to 2 decimals.
QString texteTaux(double valeur, const QLocale &locale);
// A discount: "" for 0, else 0 to 3 decimals.
QString texteRemise(double valeur, const QLocale &locale);
// A price or eco-tax: the money format's digits, with up to 4 decimals when the value has them;
// "" for 0.
QString textePrix(double valeur, const FormatMonnaie &monnaie);

// The keep rule: a field keeps its text when it reads within 0.0005 of the server's number, so
// "1,50" survives an echo of 1.5. A text that does not read is replaced.
bool garde(const FormatMonnaie &monnaie, QStringView texte, double nombre);

// The "% marge" text: the margin over the total, two decimals in the locale, then " %"; "" when
// the total or the rounded percentage is zero.
QString texteMarge(double marge, double montantHT, const QLocale &locale);

} // namespace NombresLigne
