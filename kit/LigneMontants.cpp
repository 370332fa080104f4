/*
 * Computes a document line's discounts, totals and margin, then turns numbers into field or server
 * texts and back. The amounts form a chain: the first discount sets the base of the second, both
 * feed montantHT(), and montantTTC() and marge() start from that. Nothing is cached, so a changed
 * field shows in the next call. On the text side, chiffres() does the rounding and trimming for
 * the other writers, while garde() reads through lire().
 */
#include "LigneMontants.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

double rc(double v)
{
    return FormatMonnaie::arrondi(v, 2);
}

// The decimals a value needs, between the two bounds, once rounded to the upper one.
int decimalesUtiles(double valeur, int minimum, int maximum)
{
    // The separator must be a single character for the count below to hold. With bounds 2 and 4,
    // 0.0125 gives "0.0125" and 4, and 3 gives "3.00" and 2.
    const QString t = NombresLigne::chiffres(valeur, minimum, maximum, u".");
    const qsizetype point = t.indexOf(u'.');
    return point < 0 ? minimum : int(t.size() - point - 1);
}

} // namespace

double LigneMontants::remiseLigne1() const
{
    // 3 units at 9.99 with 10 % give 2.997, kept as 3.00; the base of the second discount is then
    // 9.99 - 3.00 / 3 = 8.99.
    return rc(quantite * (prix * remise1) / 100);
}

double LigneMontants::baseRemise2() const
{
    // Without a quantity there is no line discount to share, and no division by zero.
    return quantite == 0 ? prix : prix - remiseLigne1() / quantite;
}

double LigneMontants::remiseLigne2() const
{
    return rc(quantite * (baseRemise2() * remise2) / 100);
}

double LigneMontants::montantHT() const
{
    // The eco-tax is added after both discounts, so they never reduce it, but montantTTC() applies
    // VAT to it.
    return rc((quantite * prix - remiseLigne1() - remiseLigne2()) + quantite * ecotaxe);
}

double LigneMontants::montantTTC() const
{
    return rc((tauxTVA / 100 + 1) * montantHT());
}

double LigneMontants::marge() const
{
    return rc(montantHT() - quantite * prixAchat);
}

std::optional<double> LigneMontants::pourcentageRemise1(double valeur) const
{
    if (quantite * prix == 0)
        return std::nullopt;
    return FormatMonnaie::arrondi(valeur / prix / quantite * 100, 2);
}

std::optional<double> LigneMontants::pourcentageRemise2(double valeur) const
{
    // The base depends on remise1, which must be set first. A 100 % first discount can bring it to
    // zero, hence the test on the base rather than on the price.
    const double base = baseRemise2();
    if (quantite * base == 0)
        return std::nullopt;
    return FormatMonnaie::arrondi(valeur / base / quantite * 100, 2);
}

namespace NombresLigne {

int decimalesMax(Precision precision)
{
    return precision == Precision::quantite ? 3 : 4;
}

std::optional<double> lire(const FormatMonnaie &monnaie, QStringView texte)
{
    if (texte.trimmed().isEmpty())
        return 0.0;
    return monnaie.montantExact(texte);
}

QString chiffres(double valeur, int minimum, int maximum, QStringView separateur)
{
    // The upper bound is settled first because it limits the lower one; std::clamp is undefined
    // when its bounds are reversed.
    maximum = std::clamp(maximum, 0, 15);
    minimum = std::clamp(minimum, 0, maximum);
    const double r = FormatMonnaie::arrondi(valeur, maximum);
    if (!std::isfinite(r))
        return QStringLiteral("0");
    // Large enough for any finite double: at most 309 integer digits, a point and 15 decimals.
    char tampon[400];
    const auto [fin, erreur] =
        std::to_chars(tampon, tampon + sizeof tampon, std::fabs(r), std::chars_format::fixed,
                      maximum);
    if (erreur != std::errc())
        return QStringLiteral("0");
    const char *point = std::find(tampon, fin, '.');
    const char *dernier = fin;
    if (point != fin) {
        // Trimming stops here: 1234.5 with bounds 2 and 4 goes from "1234.5000" to "1234.50".
        // Without a point nothing is trimmed, so "100" keeps its zeros.
        const char *plancher = point + 1 + minimum;
        while (dernier > plancher && dernier[-1] == '0')
            --dernier;
    }
    QString texte = QLatin1StringView(tampon, point - tampon).toString();
    if (point != fin && dernier > point + 1) {
        texte += separateur;
        texte += QLatin1StringView(point + 1, dernier - point - 1);
    }
    const bool zero = std::all_of(tampon, fin, [](char c) { return c == '0' || c == '.'; });
    if (r < 0 && !zero)
        texte.prepend(u'-');
    return texte;
}

QString texteEnvoye(double valeur, const FormatMonnaie &monnaie, Precision precision)
{
    const int minimum = std::clamp(monnaie.decimales, 0, 15);
    return chiffres(valeur, minimum, std::max(minimum, decimalesMax(precision)), u",");
}

QString texteQuantite(double valeur, const QLocale &locale)
{
    return chiffres(valeur, 0, 3, locale.decimalPoint());
}

QString texteTaux(double valeur, const QLocale &locale)
{
    return chiffres(valeur, 0, 2, locale.decimalPoint());
}

QString texteRemise(double valeur, const QLocale &locale)
{
    return valeur == 0 ? QString() : chiffres(valeur, 0, 3, locale.decimalPoint());
}

QString textePrix(double valeur, const FormatMonnaie &monnaie)
{
    const int minimum = std::clamp(monnaie.decimales, 0, 15);
    const int maximum = std::max(minimum, decimalesMax(Precision::prix));
    return monnaie.avecDecimales(decimalesUtiles(valeur, minimum, maximum)).nombre(valeur, true);
}

bool garde(const FormatMonnaie &monnaie, QStringView texte, double nombre)
{
    const std::optional<double> lu = lire(monnaie, texte);
    return lu && std::fabs(*lu - nombre) < 0.0005;
}

QString texteMarge(double marge, double montantHT, const QLocale &locale)
{
    if (montantHT == 0)
        return QString();
    // Rounded before the zero test, so a margin of 0.01 on 1000 gives no text instead of a zero
    // percentage.
    const double p = FormatMonnaie::arrondi(marge / montantHT * 100, 2);
    if (p == 0)
        return QString();
    return chiffres(p, 2, 2, locale.decimalPoint()) + QStringLiteral(" %");
}

} // namespace NombresLigne
