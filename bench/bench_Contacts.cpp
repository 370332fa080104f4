// Searching the directory while the user types: a two-word search over 20,000 contacts must stay
// well under 10 ms so that the list follows each keystroke.
#include "GenerateurContacts.h"

#include "CritereRecherche.h"
#include "Repertoire.h"

#include <benchmark/benchmark.h>


namespace {

const QList<Contact> &vingtMille()
{
    static const QList<Contact> contacts = generateur::annuaire(20000);
    return contacts;
}

void BM_FiltrerDeuxMots(benchmark::State &etat)
{
    const QList<Contact> &contacts = vingtMille();
    qsizetype trouves = 0;
    for (auto _ : etat) {
        const QList<Contact> resultat =
            Repertoire::filtrer(contacts, QStringLiteral("dupont ÉLO"), std::nullopt);
        trouves = resultat.size();
        benchmark::DoNotOptimize(resultat);
    }
    etat.counters["trouves"] = double(trouves);
}
BENCHMARK(BM_FiltrerDeuxMots)->Unit(benchmark::kMillisecond);

// A search whose words hit most contacts: the cost of copying the result shows here.
void BM_FiltrerDeuxMotsLarges(benchmark::State &etat)
{
    const QList<Contact> &contacts = vingtMille();
    qsizetype trouves = 0;
    for (auto _ : etat) {
        const QList<Contact> resultat =
            Repertoire::filtrer(contacts, QStringLiteral("an 9"), std::nullopt);
        trouves = resultat.size();
        benchmark::DoNotOptimize(resultat);
    }
    etat.counters["trouves"] = double(trouves);
}
BENCHMARK(BM_FiltrerDeuxMotsLarges)->Unit(benchmark::kMillisecond);

// The directory search of the management window: words, then the company filter.
void BM_FiltrerMotsEtMasquer(benchmark::State &etat)
{
    const QList<Contact> &contacts = vingtMille();
    for (auto _ : etat) {
        const QList<Contact> mots =
            Repertoire::filtrer(contacts, QStringLiteral("mar lyon"), QStringLiteral("Client"));
        benchmark::DoNotOptimize(CritereRecherche::filtrer(mots, {}, true));
    }
}
BENCHMARK(BM_FiltrerMotsEtMasquer)->Unit(benchmark::kMillisecond);

// Building the contacts (search and sort keys folded once) when a snapshot is read or merged.
void BM_Creer20000(benchmark::State &etat)
{
    for (auto _ : etat)
        benchmark::DoNotOptimize(generateur::annuaire(20000));
}
BENCHMARK(BM_Creer20000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
