/*
 * Writes and reads money amounts. Display text and edit text are first rounded by arrondi(), and
 * the sign is then added to digits made from the absolute value; nombreExact() lays out its digits
 * the same way but skips the rounding. Reading runs in reverse: currency texts and blanks are
 * stripped, the rest is parsed, and montant() applies the same arrondi(). Separators come from the
 * format's own locale, not from the system's.
 */
#include "FormatMonnaie.h"

#include "LectureNombre.h"
#include "Normalisation.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace {

int decimalesUtiles(int decimales)
{
    // A double holds 15 significant decimals; more would only print noise.
    return qBound(0, decimales, 15);
}

// One part of a currency description, cut into the text before the digits, the digits and the text
// after. Without a digit pattern, trouve is false and all three texts are empty.
struct Motif
{
    bool trouve = false;
    QString avant;
    QString chiffres;
    QString apres;
};

// The digit pattern of a part: from the first "#" or "0" to the last one.
Motif lireMotif(const QString &partie)
{
    const auto estChiffre = [](QChar c) { return c == u'#' || c == u'0'; };
    qsizetype premier = -1;
    qsizetype dernier = -1;
    for (qsizetype i = 0; i < partie.size(); ++i) {
        if (estChiffre(partie.at(i))) {
            if (premier < 0)
                premier = i;
            dernier = i;
        }
    }
    if (premier < 0)
        return {};
    return {true, partie.left(premier), partie.sliced(premier, dernier - premier + 1),
            partie.sliced(dernier + 1)};
}

} // namespace

const FormatMonnaie &FormatMonnaie::parDefaut()
{
    static const FormatMonnaie euro;
    return euro;
}

FormatMonnaie FormatMonnaie::creer(int decimales, const QString &prefixe, const QString &suffixe,
                                   bool groupement, const QLocale &locale,
                                   const std::optional<QString> &negatifPrefixe,
                                   const std::optional<QString> &negatifSuffixe,
                                   const std::optional<QString> &zero)
{
    FormatMonnaie f;
    f.decimales = decimales;
    f.prefixe = prefixe;
    f.suffixe = suffixe;
    f.groupement = groupement;
    f.locale = locale;
    f.negatifPrefixe = negatifPrefixe.value_or(QStringLiteral("-") + prefixe);
    f.negatifSuffixe = negatifSuffixe.value_or(suffixe);
    f.zero = zero;
    return f;
}

FormatMonnaie FormatMonnaie::depuisMonnaie(QStringView monnaie, const QLocale &locale)
{
    QString texte = monnaie.toString();
    // "&amp;" last, so that an escaped entity ("&amp;euro;") stays as written.
    texte.replace(QLatin1StringView("&euro;"), QStringLiteral("€"));
    texte.replace(QLatin1StringView("&nbsp;"), QStringLiteral(" "));
    texte.replace(QLatin1StringView("&pound;"), QStringLiteral("£"));
    texte.replace(QLatin1StringView("&yen;"), QStringLiteral("¥"));
    texte.replace(QLatin1StringView("&amp;"), QStringLiteral("&"));
    // The entities replaced above end in ';', the same character that separates the positive,
    // negative and zero parts; splitting before the replacement would cut "&euro;" in two.
    const QStringList parties = texte.split(u';');
    const Motif positif = lireMotif(parties.first());
    if (!positif.trouve)
        return parDefaut();
    const QStringList morceaux = positif.chiffres.split(u'.');
    const int decimales =
        morceaux.size() >= 2 ? int(qMin<qsizetype>(morceaux.at(1).size(), INT_MAX)) : 0;
    const bool groupement = positif.chiffres.contains(u' ') || positif.chiffres.contains(u',');
    std::optional<QString> negatifPrefixe;
    std::optional<QString> negatifSuffixe;
    if (parties.size() >= 2) {
        // With "(# ##0.00 €)" negatives get "(" and " €)" and no minus sign. A part without digits
        // leaves both absent, and creer() then derives them from the positive form.
        const Motif negatif = lireMotif(parties.at(1));
        if (negatif.trouve) {
            negatifPrefixe = negatif.avant;
            negatifSuffixe = negatif.apres;
        }
    }
    std::optional<QString> zero;
    // A third part with digits is ignored. An empty one still counts, so a zero amount is then
    // written as an empty text.
    if (parties.size() >= 3 && !lireMotif(parties.at(2)).trouve)
        zero = parties.at(2);
    return creer(decimales, positif.avant, positif.apres, groupement, locale, negatifPrefixe,
                 negatifSuffixe, zero);
}

FormatMonnaie FormatMonnaie::avecDecimales(int nouvelles) const
{
    FormatMonnaie f = *this;
    f.decimales = nouvelles;
    return f;
}

double FormatMonnaie::arrondi(double montant, int decimales)
{
    if (!std::isfinite(montant) || montant == 0)
        return montant;
    const int d = decimalesUtiles(decimales);
    // The amount as it was typed or computed is the shortest decimal text that reads back to
    // it (1.005, not 1.00499999999999989...): that text is rounded, digit by digit.
    char tampon[40];
    // Scientific form splits the work in two: all significant digits before the 'e', the position
    // of the point after it. 1.005 gives the digits 1005 and the exponent 0.
    const auto [fin, erreur] = std::to_chars(tampon, tampon + sizeof tampon, std::fabs(montant),
                                             std::chars_format::scientific);
    if (erreur != std::errc())
        return montant;
    const char *e = std::find(tampon, fin, 'e');
    int exposant = 0;
    // from_chars does not accept a leading '+', so it is stepped over; a '-' is read.
    std::from_chars(e + 1 + (e[1] == '+'), fin, exposant);
    std::string chiffres;
    for (const char *c = tampon; c != e; ++c) {
        if (*c != '.')
            chiffres += *c;
    }
    // Digits kept: those of the integer part, then `d` decimals.
    const long long gardes = 1LL + exposant + d;
    // 100.5 to 2 decimals keeps 1 + 2 + 2 = 5 digits and has only 4, so nothing is cut and the
    // amount returns unchanged.
    if (gardes >= qsizetype(chiffres.size()))
        return montant;
    // 1.005 keeps 3 of its 4 digits: unites becomes 100, the next digit 5 raises it to 101, and
    // "101e-2" reads back as 1.01. The shortest form has at most 17 digits, so at most 16 are
    // gathered here and the integer cannot overflow.
    unsigned long long unites = 0;
    for (long long i = 0; i < gardes; ++i)
        unites = unites * 10 + unsigned(chiffres[size_t(i)] - '0');
    // gardes can be 0 or negative for small amounts. To 2 decimals, 0.005 gives 0, so its first
    // digit rounds it up to 0.01; 0.0005 gives -1, lies below half a cent and becomes 0.
    if (gardes >= 0 && chiffres[size_t(gardes)] >= '5')
        ++unites;
    // Read back from "<unités>e-<d>": the nearest double to the rounded decimal value.
    const std::string arrondiTexte = std::to_string(unites) + "e-" + std::to_string(d);
    double resultat = 0;
    std::from_chars(arrondiTexte.data(), arrondiTexte.data() + arrondiTexte.size(), resultat);
    return montant < 0 ? -resultat : resultat;
}

namespace {

// Digits written by to_chars ("1234.5") in the format's separators and grouping.
QString separer(const char *debut, const char *fin, const QString &separateur, const QString &virgule)
{
    const char *point = std::find(debut, fin, '.');
    QString texte;
    const qsizetype entiers = point - debut;
    texte.reserve(entiers + entiers / 3 * separateur.size() + (fin - point) + 1);
    for (qsizetype i = 0; i < entiers; ++i) {
        // Groups are counted from the right: in 1234567 a separator goes in where 6 and then 3
        // digits remain, giving 1 234 567.
        if (i > 0 && !separateur.isEmpty() && (entiers - i) % 3 == 0)
            texte += separateur;
        texte += QLatin1Char(debut[i]);
    }
    if (point != fin) {
        texte += virgule;
        texte += QLatin1StringView(point + 1, fin - point - 1);
    }
    return texte;
}

} // namespace

QString FormatMonnaie::chiffres(double valeur) const
{
    // Also turns -0.0 into 0: a zero is never written with a sign.
    const double valeurAbsolue = std::fabs(valeur);
    const int d = decimalesUtiles(decimales);
    // Large enough for the longest result: 309 integer digits, the point and 15 decimals.
    char tampon[400];
    const auto [fin, erreur] =
        std::to_chars(tampon, tampon + sizeof tampon, valeurAbsolue, std::chars_format::fixed, d);
    if (erreur != std::errc())
        return QString::number(valeurAbsolue);
    if (!std::isfinite(valeurAbsolue))
        return QLatin1StringView(tampon, fin - tampon).toString();
    return separer(tampon, fin, groupement ? locale.groupSeparator() : QString(), locale.decimalPoint());
}

QString FormatMonnaie::nombreExact(double valeur) const
{
    // The shortest fixed digits that read back as the same double: never an exponent, never a
    // digit dropped; then zeros up to the format's decimals.
    char tampon[400];
    // The last 20 bytes are held back for what is added below: at most one point and 15 zeros.
    const auto [fin, erreur] =
        std::to_chars(tampon, tampon + sizeof tampon - 20, std::fabs(valeur), std::chars_format::fixed);
    if (erreur != std::errc() || !std::isfinite(valeur))
        return QString::number(valeur);
    char *bout = fin;
    char *point = std::find(tampon, bout, '.');
    const int voulues = decimalesUtiles(decimales);
    if (point == bout && voulues > 0)
        *bout++ = '.';
    // point still equals fin when the value had no decimals, so 12 is filled up to 12.00, while
    // 12.3456 already has more than the 2 wanted and keeps them all.
    for (qsizetype presentes = point == fin ? 0 : fin - point - 1; presentes < voulues; ++presentes)
        *bout++ = '0';
    const QString chiffres =
        separer(tampon, bout, groupement ? locale.groupSeparator() : QString(), locale.decimalPoint());
    return valeur < 0 ? QLatin1Char('-') + chiffres : chiffres;
}

QString FormatMonnaie::quantite(double valeur)
{
    static const FormatMonnaie sansDecimales = parDefaut().avecDecimales(0);
    return sansDecimales.nombreExact(valeur);
}

QString FormatMonnaie::texte(double montant, bool videSiZero) const
{
    const double r = arrondi(montant, decimales);
    if (r == 0) {
        if (videSiZero)
            return QString();
        if (zero)
            return *zero;
    }
    // A negative amount that rounds to zero is shown as a zero, never "-0,00".
    if (r < 0)
        return negatifPrefixe + chiffres(-r) + negatifSuffixe;
    return prefixe + chiffres(r) + suffixe;
}

QString FormatMonnaie::nombre(double montant, bool videSiZero) const
{
    // Rounded by the same helper as the display, so an edit field never shows another value
    // than the list, and -0.001 is not written "-0,00".
    const double r = arrondi(montant, decimales);
    if (videSiZero && r == 0)
        return QString();
    if (r < 0)
        return QLatin1Char('-') + chiffres(-r);
    return chiffres(r);
}

QString FormatMonnaie::nombreSaisie(double montant) const
{
    // The locale's grouping separator may be a kind of space; isSpace() covers the no-break ones
    // too, so 1234.5 in the euro format becomes "1234,50".
    QString t = nombre(montant, true);
    t.removeIf([](QChar c) { return c.isSpace(); });
    return t;
}

std::optional<double> FormatMonnaie::montant(QStringView saisie) const
{
    const std::optional<double> lu = montantExact(saisie);
    if (!lu)
        return std::nullopt;
    return arrondi(*lu, decimales);
}

std::optional<double> FormatMonnaie::montantExact(QStringView saisie) const
{
    QString t = saisie.toString();
    // Currency texts go before the blanks: a suffix such as " €" contains one itself and would no
    // longer be found once blanks were removed.
    if (!suffixe.isEmpty())
        t.remove(suffixe);
    if (!prefixe.isEmpty())
        t.remove(prefixe);
    t.removeIf([](QChar c) { return c == u' ' || c == u'\u202F' || c == u'\u00A0'; });
    t.replace(u',', u'.');
    return LectureNombre::decimal(t);
}

std::optional<double> FormatMonnaie::pourcentageAcompte(QStringView texte)
{
    const QString cle = Normalisation::cle(texte);
    if (!cle.contains(u"acompte") && !cle.contains(u"commande"))
        return std::nullopt;
    // One compiled expression per thread: matching may run on several threads at once.
    thread_local const QRegularExpression pourcentage(
        QStringLiteral("\\d+(?:[.,]\\d+)?\\s*%"), QRegularExpression::UseUnicodePropertiesOption);
    // Only the first percentage counts: "30 % à la commande, 70 % à la livraison" gives 30.
    const QRegularExpressionMatch m = pourcentage.match(texte);
    if (!m.hasMatch())
        return std::nullopt;
    QString nombre;
    for (const QChar c : m.capturedView()) {
        if ((c >= u'0' && c <= u'9') || c == u'.')
            nombre += c;
        else if (c == u',')
            nombre += u'.';
    }
    const std::optional<double> lu = LectureNombre::decimal(nombre);
    if (!lu || *lu <= 0 || *lu >= 100)
        return std::nullopt;
    return lu;
}
