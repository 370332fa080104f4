#pragma once

#include "FormatMonnaie.h"
#include "StatsReponse.h"

#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The figures the statistics window and its charts derive from a reply: pure, so the window
// computes them once per change and paints from them.
namespace StatsCalculs {

enum class Periode
{
    toutes,
    annee,
    trimestre,
    mois
};

// The "pg" field: empty, "A" + year, "T" + quarter id or "M" + month id.
QString codePeriode(Periode periode, const QString &annee, const QString &trimestre,
                    const QString &mois);

enum class Teinte
{
    secondaire,
    vert,
    rouge
};

struct Progression
{
    QString texte;
    Teinte teinte = Teinte::secondaire;
    bool operator==(const Progression &) const = default;
};

// The change from p to c: empty when p is 0, else a signed percentage with one fraction digit.
Progression progression(double courant, double precedent, const QLocale &locale = QLocale());
// A percentage with `decimales` fraction digits in the locale's percent form ("12,5 %").
QString pourcentage(double part, int decimales, const QLocale &locale = QLocale());

// A value of the tables and tooltips: a quantity as every tab writes it (FormatMonnaie::quantite,
// French whatever the process locale), or an amount in the money format without decimals, 0
// written.
QString texte(double valeur, bool quantites, const FormatMonnaie &format);

// The value-axis label: "2,5 M€", "12 k€", "999 €" (no "€" for quantities), ties to even.
QString texteValeur(double valeur, bool quantites, const QLocale &locale = QLocale());

struct Geographie
{
    QList<StatsReponse::Departement> lignes;
    double somme = 0;
};
// Largest first (ties keep the reply's order), only the départements above 1 % of the total.
Geographie geographie(const QList<StatsReponse::Departement> &departements);

// What the département map shows: turnover by code (the first entry of a code wins), the
// previous year's when compared, and the total of every entry.
struct ChiffresCarte
{
    QHash<QString, double> chiffres;
    std::optional<QHash<QString, double>> chiffres1;
    double somme = 0;
    bool operator==(const ChiffresCarte &) const = default;
};
ChiffresCarte chiffresCarte(const QList<StatsReponse::Departement> &departements, bool n1);
// The largest turnover of the map, "NR" (no département) left out; 0 when there is none.
double maxCarte(const QHash<QString, double> &chiffres);
// The map's colour class of a turnover: 0 for the largest, 5 for the smallest, on six equal steps
// of a logarithmic scale from 1 to max; none (white) at 0 or less, or when max is 1 or less.
std::optional<int> classeCarte(std::optional<double> valeur, double max);

struct LigneBulle
{
    QString texte;
    std::optional<Teinte> teinte;
    bool operator==(const LigneBulle &) const = default;
};
// The tooltip of a département on the map: its code and name, its turnover and share, then the
// previous year's and the change when compared.
QList<LigneBulle> bulleCarte(const QString &code, const QString &nom, const ChiffresCarte &c,
                             const FormatMonnaie &format, const QLocale &locale = QLocale());

struct Part
{
    QString libelle;
    double valeur = 0;
    bool operator==(const Part &) const = default;
};
// The slices of a pie: positive values in label order; past `couleurs` of them, the largest
// `couleurs` - 1 and "Autres".
QList<Part> parts(const QStringList &libelles, const QList<double> &courant, int couleurs = 8);
// The slice at a running value (0 at the start of the first slice): the first whose running sum
// reaches it; none past the total.
std::optional<qsizetype> partA(const QList<Part> &parts, std::optional<double> angle);

// The value-axis ticks: round steps (1, 2, 5 × 10^n) covering [min, max] and 0, about `cible` of them.
QList<double> graduations(double min, double max, int cible = 5);

// The labels of the category axis that stay, left to right: one that would overlap the last one
// kept (with `ecart` between them) is dropped.
QList<qsizetype> libellesGardes(const QList<double> &centres, const QList<double> &largeurs,
                                double ecart);
// The same, with each width asked only of a label that might stay: one centred before the last
// kept label's end is dropped unmeasured.
QList<qsizetype> libellesGardes(const QList<double> &centres,
                                const std::function<double(qsizetype)> &largeur, double ecart);

enum class Forme
{
    barres,
    courbe,
    camembert,
    anneau
};
// "Barres", "Courbe", "Camembert", "Anneau".
QString libelleForme(Forme forme);

// The label under a pointer at x on a category axis of n equal bands from `gauche`, `largeur` wide.
std::optional<qsizetype> libelleSous(double x, double gauche, double largeur, qsizetype n);
// Where (dx, dy) from a pie's centre lies, as a fraction of the turn clockwise from twelve
// o'clock, y growing downwards: right is 0.25, down 0.5.
double tourHorloge(double dx, double dy);

// The value at position i of a list, 0 past its end.
inline double valeurA(const QList<double> &l, qsizetype i) { return i < l.size() ? l[i] : 0; }

} // namespace StatsCalculs
