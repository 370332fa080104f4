// Searching the directory while the user types: a two-word search over 20,000 contacts must stay
// well under 10 ms so that the list follows each keystroke.
#include "GenerateurContacts.h"

#include "CritereRecherche.h"
#include "RechercheContacts.h"
#include "Repertoire.h"
#include "TriContact.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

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

const QList<Contact> &cinquanteMille()
{
    static const QList<Contact> contacts = generateur::annuaire(50000);
    return contacts;
}

// Runs `a` then `b` once per iteration and reports both times and their ratio, measured in the
// same run.
template <typename A, typename B>
void comparer(benchmark::State &etat, A a, B b)
{
    double totalA = 0;
    double totalB = 0;
    for (auto _ : etat) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(a());
        totalA += double(t.nsecsElapsed());
        t.restart();
        benchmark::DoNotOptimize(b());
        totalB += double(t.nsecsElapsed());
    }
    const double n = double(etat.iterations());
    etat.counters["a_ms"] = totalA / n / 1e6;
    etat.counters["b_ms"] = totalB / n / 1e6;
    etat.counters["ratio"] = totalB > 0 ? totalA / totalB : 0;
}

// The management window's background search pass (text, type, one criterion, sort on "Nom")
// against the bare text-and-type filtering of the same 50,000 contacts.
void BM_PasseRechercheContreFiltrer(benchmark::State &etat)
{
    RechercheContacts r;
    r.contacts = cinquanteMille();
    r.texte = QStringLiteral("mar");
    r.typeFiltre = QStringLiteral("Client");
    r.criteres = {CritereListe::creer(QStringLiteral("Ville"), CritereListe::Genre::texte,
                                      std::nullopt, QStringLiteral("l"))};
    r.tri = {{QStringLiteral("Nom"), TriContact::Ordre::croissant}};
    comparer(
        etat, [&r] { return r.executer(); },
        [&r] { return Repertoire::filtrer(r.contacts, r.texte, r.typeFiltre); });
}
BENCHMARK(BM_PasseRechercheContreFiltrer)->Unit(benchmark::kMillisecond)->Iterations(10);

// Sorting 50,000 contacts on a numeric column ("Code Postal") and on a text column read for
// numbers first ("Adresse"), each against the sort on the sort keys ("Nom").
void BM_TriNumeriqueContreCleTri(benchmark::State &etat)
{
    const QList<Contact> &c = cinquanteMille();
    comparer(
        etat, [&c] { return TriContact::trier(c, {{QStringLiteral("Code Postal"), {}}}); },
        [&c] { return TriContact::trier(c, {{QStringLiteral("Nom"), {}}}); });
}
BENCHMARK(BM_TriNumeriqueContreCleTri)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_TriMixteContreCleTri(benchmark::State &etat)
{
    const QList<Contact> &c = cinquanteMille();
    comparer(
        etat, [&c] { return TriContact::trier(c, {{QStringLiteral("Adresse"), {}}}); },
        [&c] { return TriContact::trier(c, {{QStringLiteral("Nom"), {}}}); });
}
BENCHMARK(BM_TriMixteContreCleTri)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
