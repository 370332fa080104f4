// Three list criteria evaluated over 50,000 generated rows, as the tab list view does on each
// filtering pass.
#include "CritereListe.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#include <vector>

namespace {

// Times one filtering pass over a fixed in-memory table in two ways: with evaluators built at the
// start of the pass, and with each cell handed straight to its criterion. Both benchmarks fetch
// the shared rows and the same three criteria before their timed loops, so generation is not
// measured. Each reports how many rows it kept.
struct Ligne
{
    QString nom;
    QString montant;
    QString date;
};

const std::vector<Ligne> &lignes()
{
    // Built on the first call and kept for the whole run, so both benchmarks read the same rows.
    static const std::vector<Ligne> l = [] {
        const char *noms[] = {"Éric Martin",         "SARL Les Ateliers du Château",
                              "Hélène Lefèvre",      "Garage de l'Église",
                              "Marché de Besançon",  "Jérôme Dubois",
                              "Boulangerie Lenôtre", "Cécile Marchand"};
        std::vector<Ligne> v;
        v.reserve(50000);
        quint32 graine = 4242;
        // The state wraps modulo 2^32. Its low 8 bits are dropped because they repeat with short
        // periods, which a small n would expose.
        auto tirer = [&](quint32 n) {
            graine = graine * 1664525u + 1013904223u;
            return (graine >> 8) % n;
        };
        for (int i = 0; i < 50000; ++i) {
            Ligne ligne;
            ligne.nom = QString::fromUtf8(noms[tirer(8)]) + u' ' + QString::number(i);
            ligne.montant = QString::number(tirer(5000)) + u',' + QString::number(10 + tirer(90));
            // Decimals run from 10 to 99, so a size above 6 means four integer digits: "1234,56"
            // becomes "1 234,56", while "999,10" stays as it is.
            if (ligne.montant.size() > 6)
                ligne.montant.insert(ligne.montant.size() - 6, u' ');
            // Days stop at 28 so that every month gives a valid date.
            ligne.date = QStringLiteral("2024-%1-%2 10:15:00")
                             .arg(1 + tirer(12), 2, 10, QLatin1Char('0'))
                             .arg(1 + tirer(28), 2, 10, QLatin1Char('0'));
            v.push_back(ligne);
        }
        return v;
    }();
    return l;
}

std::vector<CritereListe> criteres()
{
    using Op = CritereListe::Operateur;
    using Genre = CritereListe::Genre;
    // Order matters: callers pair indexes 0, 1 and 2 with nom, montant and date.
    return {CritereListe::creer("Nom", Genre::texte, Op::contient, "mar"),
            CritereListe::creer("Montant TTC euros", Genre::nombre, Op::superieur, "1000"),
            CritereListe::creer("Date", Genre::date, Op::duAu, "2024-01-01", "2024-03-31")};
}

// Prepared once per pass, as the list view does.
void BM_CritereListe_troisCriteres(benchmark::State &etat)
{
    const auto &l = lignes();
    const auto c = criteres();
    qint64 gardees = 0;
    for (auto _ : etat) {
        // Inside the timed loop, so each pass pays for the preparation once.
        const auto nom = c[0].evaluateur();
        const auto montant = c[1].evaluateur();
        const auto date = c[2].evaluateur();
        gardees = 0;
        // && stops at the first failure, so later columns are tested only for rows still kept.
        for (const Ligne &ligne : l)
            gardees += nom(ligne.nom) && montant(ligne.montant) && date(ligne.date);
        benchmark::DoNotOptimize(gardees);
    }
    etat.counters["lignes gardees"] = double(gardees);
}
BENCHMARK(BM_CritereListe_troisCriteres)->Unit(benchmark::kMillisecond);

// Each cell tested through CritereListe::correspond, the criterion read again every time.
void BM_CritereListe_sansPreparation(benchmark::State &etat)
{
    const auto &l = lignes();
    const auto c = criteres();
    qint64 gardees = 0;
    for (auto _ : etat) {
        gardees = 0;
        for (const Ligne &ligne : l)
            gardees += c[0].correspond(ligne.nom) && c[1].correspond(ligne.montant) &&
                       c[2].correspond(ligne.date);
        benchmark::DoNotOptimize(gardees);
    }
    // Rows and criteria match the prepared run, so a different count would mean the two paths
    // disagree.
    etat.counters["lignes gardees"] = double(gardees);
}
BENCHMARK(BM_CritereListe_sansPreparation)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
