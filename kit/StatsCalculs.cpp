/*
 * Computes what the statistics views display: texts of amounts and progressions, map figures and
 * colour classes, chart shares, axis ticks and label choice. Nothing is kept between calls; locale
 * and money format come in as parameters. chiffresCarte() gathers the sums that bulleCarte() words
 * for one department, using pourcentage() and progression(). partA() walks the shares in the order
 * it is given, so it must receive the same list as the one drawn.
 */
#include "StatsCalculs.h"

#include <QSet>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace StatsCalculs {

QString codePeriode(Periode periode, const QString &annee, const QString &trimestre,
                    const QString &mois)
{
    switch (periode) {
    case Periode::toutes:
        return {};
    case Periode::annee:
        return u"A"_s + annee;
    case Periode::trimestre:
        return u"T"_s + trimestre;
    case Periode::mois:
        return u"M"_s + mois;
    }
    return {};
}

QString libelleForme(Forme forme)
{
    switch (forme) {
    case Forme::barres:
        return u"Barres"_s;
    case Forme::courbe:
        return u"Courbe"_s;
    case Forme::camembert:
        return u"Camembert"_s;
    case Forme::anneau:
        return u"Anneau"_s;
    }
    return {};
}

QString pourcentage(double part, int decimales, const QLocale &locale)
{
    double v = part * 100;
    if (v == 0)
        v = 0; // no "-0,0 %"
    return locale.toString(v, 'f', decimales) + u'\u00a0' + locale.percent();
}

Progression progression(double courant, double precedent, const QLocale &locale)
{
    if (precedent == 0)
        return {};
    // Dividing by the absolute value keeps the sign tied to the direction of change: from -200 to
    // -100 gives +0.5, a rise of 50 %, where a plain division would show a fall.
    const double r = (courant - precedent) / std::abs(precedent);
    if (r >= 0)
        return {u"+"_s + pourcentage(r, 1, locale), Teinte::vert};
    return {pourcentage(r, 1, locale), Teinte::rouge};
}

QString texte(double valeur, bool quantites, const FormatMonnaie &format)
{
    if (quantites)
        return FormatMonnaie::quantite(valeur);
    return format.avecDecimales(0).texte(valeur, false);
}

QString texteValeur(double valeur, bool quantites, const QLocale &locale)
{
    const QString suffixe = quantites ? QString() : u" €"_s;
    const QString colle = quantites ? QString() : u"€"_s;
    // nearbyint rounds ties to even in the default rounding mode.
    if (std::abs(valeur) >= 1'000'000) {
        // Rounds to tenths of a million: 1,250,000 gives 12.5, the tie goes to the even 12, and
        // 1.2 is shown. A whole result such as 2 loses its decimal.
        const double m = std::nearbyint(valeur / 100'000) / 10;
        const int decimales = m == std::trunc(m) ? 0 : 1;
        return locale.toString(m, 'f', decimales) + u" M"_s + colle;
    }
    if (std::abs(valeur) >= 1'000)
        return locale.toString(std::nearbyint(valeur / 1'000), 'f', 0) + u" k"_s + colle;
    double v = std::nearbyint(valeur);
    // A value such as -0.3 rounds to negative zero, which would otherwise be written with its
    // sign.
    if (v == 0)
        v = 0;
    return locale.toString(v, 'f', 0) + suffixe;
}

Geographie geographie(const QList<StatsReponse::Departement> &departements)
{
    Geographie g;
    for (const auto &d : departements)
        g.somme += d.chiffre;
    // Written as a negation so that a NaN sum also stops here, before it is used as a divisor.
    if (!(g.somme > 0))
        return g;
    // Exactly one percent is left out. The sum still covers every department, so the kept lines
    // can add up to less.
    for (const auto &d : departements)
        if (d.chiffre / g.somme * 100 > 1)
            g.lignes.append(d);
    std::stable_sort(g.lignes.begin(), g.lignes.end(),
                     [](const auto &a, const auto &b) { return a.chiffre > b.chiffre; });
    return g;
}

ChiffresCarte chiffresCarte(const QList<StatsReponse::Departement> &departements, bool n1)
{
    ChiffresCarte c;
    // The map exists as soon as `n1` is set, even when no department has an earlier figure; the
    // dereference in the loop relies on it.
    if (n1)
        c.chiffres1.emplace();
    for (const auto &d : departements) {
        // Each row counts in the sum, while the maps keep the first figure met for a number.
        c.somme += d.chiffre;
        if (!c.chiffres.contains(d.num))
            c.chiffres.insert(d.num, d.chiffre);
        if (n1 && d.chiffre1 && !c.chiffres1->contains(d.num))
            c.chiffres1->insert(d.num, *d.chiffre1);
    }
    return c;
}

double maxCarte(const QHash<QString, double> &chiffres)
{
    // Starting from no value rather than 0 lets a set of negative figures return its own largest
    // one.
    std::optional<double> max;
    for (auto it = chiffres.cbegin(); it != chiffres.cend(); ++it)
        if (it.key() != u"NR"_s && (!max || it.value() > *max))
            max = it.value();
    return max.value_or(0);
}

std::optional<int> classeCarte(std::optional<double> valeur, double max)
{
    if (!valeur || !(max > 1) || !(*valeur > 0))
        return std::nullopt;
    // Six bands of equal width on a logarithmic scale, 0 being the highest. With a maximum of
    // 1,000,000 each band spans a factor of ten: 200,000 falls in class 0, 5,000 in class 2, and
    // 10 or less in class 5. A maximum of 1 or below has no positive logarithm to divide, hence
    // the test above.
    const double m = std::log(max) / 6;
    const double l = std::log(*valeur);
    for (int classe = 0; classe < 5; ++classe)
        if (l > (5 - classe) * m)
            return classe;
    return 5;
}

QList<LigneBulle> bulleCarte(const QString &code, const QString &nom, const ChiffresCarte &c,
                             const FormatMonnaie &format, const QLocale &locale)
{
    const FormatMonnaie monnaie = format.avecDecimales(0);
    const double v = c.chiffres.value(code, 0);
    const QString part = c.somme > 0 ? pourcentage(v / c.somme, 2, locale)
                                     : u"0\u00a0"_s + locale.percent();
    QList<LigneBulle> lignes{{code + u' ' + nom, std::nullopt},
                             {monnaie.texte(v, false) + u" ("_s + part + u')', std::nullopt}};
    if (c.chiffres1) {
        const auto p = c.chiffres1->constFind(code);
        if (p != c.chiffres1->cend()) {
            lignes.append({u"N-1 : "_s + monnaie.texte(*p, false), Teinte::secondaire});
            // progression() has no text for an earlier figure of 0, so the line is left out.
            if (*p != 0) {
                const Progression prog = progression(v, *p, locale);
                lignes.append({prog.texte, prog.teinte});
            }
        }
    }
    return lignes;
}

QList<Part> parts(const QStringList &libelles, const QList<double> &courant, int couleurs)
{
    QList<Part> positives;
    for (qsizetype i = 0; i < libelles.size(); ++i) {
        const double v = valeurA(courant, i);
        if (v > 0)
            positives.append({libelles[i], v});
    }
    if (positives.size() <= couleurs)
        return positives;
    QList<Part> triees = positives;
    std::stable_sort(triees.begin(), triees.end(),
                     [](const Part &a, const Part &b) { return a.valeur > b.valeur; });
    // One colour is reserved for "Autres": with four colours, 10, 8, 5, 3, 2 becomes 10, 8, 5 and
    // 5 for the rest. `couleurs` must be at least 1, and labels distinct, since the rest is told
    // apart by label.
    triees.resize(couleurs - 1);
    QSet<QString> gardes;
    for (const Part &p : triees)
        gardes.insert(p.libelle);
    double autres = 0;
    for (const Part &p : positives)
        if (!gardes.contains(p.libelle))
            autres += p.valeur;
    triees.append({u"Autres"_s, autres});
    return triees;
}

std::optional<qsizetype> partA(const QList<Part> &parts, std::optional<double> angle)
{
    if (!angle)
        return std::nullopt;
    double cumul = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        cumul += parts[i].valeur;
        // `angle` is on the scale of the values, not in degrees: with shares 10 and 5, 12 gives
        // index 1, and 10 still index 0. Past the total there is no share.
        if (cumul >= *angle)
            return i;
    }
    return std::nullopt;
}

QList<double> graduations(double min, double max, int cible)
{
    min = std::min(min, 0.0);
    max = std::max(max, 0.0);
    if (!std::isfinite(min) || !std::isfinite(max))
        return {0};
    if (max - min <= 0)
        return {0};
    const double brut = (max - min) / std::max(cible, 1);
    // Takes the first of 1, 2, 5 or 10 times a power of ten that reaches the raw step: 0 to 870
    // with a target of 5 gives 174, so steps of 200 and ticks from 0 to 1000.
    const double puissance = std::pow(10, std::floor(std::log10(brut)));
    double pas = puissance * 10;
    for (double m : {1.0, 2.0, 5.0})
        if (m * puissance >= brut) {
            pas = m * puissance;
            break;
        }
    // Counted in steps: near the largest doubles the last step overflows to infinity, and a
    // loop adding `pas` to a value would never pass it.
    const double premier = std::floor(min / pas);
    const double dernier = std::ceil(max / pas);
    if (!std::isfinite(pas) || !(dernier - premier <= 1000))
        return {0};
    QList<double> r;
    for (double k = premier; k <= dernier; ++k) {
        const double v = k * pas;
        // A multiple can overflow even when the step is finite. The tick at zero is written as
        // plain 0, never negative zero.
        if (std::isfinite(v))
            r.append(std::abs(v) < pas / 2 ? 0 : v);
    }
    return r;
}

QList<qsizetype> libellesGardes(const QList<double> &centres, const QList<double> &largeurs,
                                double ecart)
{
    // Cutting to the shorter list keeps the index valid for `largeurs`.
    return libellesGardes(centres.first(std::min(centres.size(), largeurs.size())),
                          [&](qsizetype i) { return largeurs[i]; }, ecart);
}

QList<qsizetype> libellesGardes(const QList<double> &centres,
                                const std::function<double(qsizetype)> &largeur, double ecart)
{
    QList<qsizetype> r;
    double droite = -std::numeric_limits<double>::infinity();
    for (qsizetype i = 0; i < centres.size(); ++i) {
        // A centre already too close cannot fit whatever its width, so largeur() is not called for
        // it.
        if (centres[i] < droite + ecart)
            continue;
        const double l = largeur(i);
        if (centres[i] - l / 2 < droite + ecart)
            continue;
        r.append(i);
        // Labels are taken greedily, so centres must ascend. With widths of 40 and a gap of 5,
        // centres 20, 50, 70 keep the first and third.
        droite = centres[i] + l / 2;
    }
    return r;
}

std::optional<qsizetype> libelleSous(double x, double gauche, double largeur, qsizetype n)
{
    if (n <= 0 || largeur <= 0 || x < gauche || x >= gauche + largeur)
        return std::nullopt;
    // The cap covers a division that rounds up to n just before the right edge.
    return std::min(n - 1, qsizetype((x - gauche) / (largeur / double(n))));
}

double tourHorloge(double dx, double dy)
{
    // With y growing downwards, the top is 0 and turns run clockwise: right gives 0.25, left gives
    // -0.25, brought to 0.75.
    const double t = std::atan2(dx, -dy) / (2 * M_PI);
    return t < 0 ? t + 1 : t;
}

} // namespace StatsCalculs
