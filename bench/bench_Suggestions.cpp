// Product suggestions: one keystroke over a catalogue of 50,000 products, with the catalogue's
// folded keys prepared once and, for comparison, with every row folded at each keystroke; and
// the preparation of the keys against a bare folding pass over the same texts.
#include "produits/SuggestionsProduits.h"

#include "GenerateurProduits.h"
#include "Normalisation.h"

#include <benchmark/benchmark.h>

namespace {

const QList<LigneBrute> &catalogue()
{
    static const QList<LigneBrute> lignes = generateur::produits();
    return lignes;
}

const SuggestionsProduits::Catalogue &prepare()
{
    static const auto c = SuggestionsProduits::Catalogue::preparer(catalogue());
    return c;
}

void BM_FrappeSansResultat(benchmark::State &state)
{
    const auto &c = prepare();
    for (auto _ : state)
        benchmark::DoNotOptimize(SuggestionsProduits::propositionsPour(QStringLiteral("zzq"), c, true));
}
BENCHMARK(BM_FrappeSansResultat)->Unit(benchmark::kMillisecond);

void BM_FrappeSansResultatNaive(benchmark::State &state)
{
    const auto &l = catalogue();
    for (auto _ : state)
        benchmark::DoNotOptimize(SuggestionsProduits::propositionsPour(QStringLiteral("zzq"), l, true));
}
BENCHMARK(BM_FrappeSansResultatNaive)->Unit(benchmark::kMillisecond);

void BM_FrappeSoixanteDebuts(benchmark::State &state)
{
    const auto &c = prepare();
    for (auto _ : state) {
        const auto r = SuggestionsProduits::propositionsPour(QStringLiteral("pen"), c, false);
        if (r.size() != 60)
            state.SkipWithError("60 propositions attendues");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_FrappeSoixanteDebuts)->Unit(benchmark::kMillisecond);

void BM_FrappeSoixanteDebutsNaive(benchmark::State &state)
{
    const auto &l = catalogue();
    for (auto _ : state)
        benchmark::DoNotOptimize(SuggestionsProduits::propositionsPour(QStringLiteral("pen"), l, false));
}
BENCHMARK(BM_FrappeSoixanteDebutsNaive)->Unit(benchmark::kMillisecond);

void BM_PreparerCatalogue(benchmark::State &state)
{
    const auto &l = catalogue();
    for (auto _ : state)
        benchmark::DoNotOptimize(SuggestionsProduits::Catalogue::preparer(l));
}
BENCHMARK(BM_PreparerCatalogue)->Unit(benchmark::kMillisecond);

// The floor of the preparation: the reference and designation of every row folded, nothing kept.
void BM_CleDansNu(benchmark::State &state)
{
    const auto &l = catalogue();
    const QString reference = QStringLiteral("Référence");
    const QString designation = QStringLiteral("Désignation");
    QString tampon;
    for (auto _ : state) {
        for (const LigneBrute &ligne : l) {
            Normalisation::cleDans(ligne.texte(reference), tampon);
            benchmark::DoNotOptimize(tampon);
            Normalisation::cleDans(ligne.texte(designation), tampon);
            benchmark::DoNotOptimize(tampon);
        }
    }
}
BENCHMARK(BM_CleDansNu)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
