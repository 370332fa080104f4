// Product suggestions: one keystroke over a catalogue of 50,000 products, with the catalogue's
// folded keys prepared once and, for comparison, with every row folded at each keystroke; and
// the preparation of the keys against a bare folding pass over the same texts.
#include "produits/SuggestionsProduits.h"

#include "Normalisation.h"

#include <benchmark/benchmark.h>

#include <QJsonObject>

namespace {

// 50,000 products: accented designations, references in capitals, a barcode on two rows in
// three, one code in 25 beginning with "x", one product in 10 out of the catalogue. Exactly 60
// references begin with "pen" (the 60 head matches of the second keystroke).
const QList<LigneBrute> &catalogue()
{
    static const QList<LigneBrute> lignes = [] {
        const char *familles[] = {"Écrou", "Vis à tête fraisée", "Rondelle élastique", "Clé à œil",
                                  "Mèche béton", "Chevillé nylon", "Équerre d'assemblage",
                                  "Tournevis isolé", "Pâte à joint", "Câble électrique"};
        const char *matieres[] = {"inox", "acier zingué", "laiton", "aluminium anodisé", "fonte"};
        QList<LigneBrute> l;
        l.reserve(50000);
        quint32 graine = 2026;
        auto tirer = [&](quint32 n) {
            graine = graine * 1664525u + 1013904223u;
            return (graine >> 8) % n;
        };
        for (int i = 0; i < 50000; ++i) {
            const QString famille = QString::fromUtf8(familles[tirer(10)]);
            const QString reference = i % 800 == 7 && i / 800 < 60
                                          ? QStringLiteral("PEN-%1").arg(i)
                                          : QString(famille.left(3).toUpper() + QStringLiteral("-%1").arg(i));
            const QString code =
                QString((i % 25 == 3 ? QStringLiteral("x") : QStringLiteral("P")) + QString::number(i));
            const QString designation = QString(famille + u' ' + QString::fromUtf8(matieres[tirer(5)]) +
                                                QStringLiteral(" %1 mm").arg(tirer(40) + 2));
            QJsonObject o{{QStringLiteral("Id"), i + 1},
                          {QStringLiteral("Code"), code},
                          {QStringLiteral("Référence"), reference},
                          {QStringLiteral("Désignation"), designation},
                          {QStringLiteral("Hors catalogue"), i % 10 == 9},
                          {QStringLiteral("Prix Vente HT"), double(tirer(100000)) / 100}};
            if (i % 3 != 0)
                o.insert(QStringLiteral("Code Barre"), QString::number(3760000000000LL + i));
            l.append(*LigneBrute::depuisJSON(o));
        }
        return l;
    }();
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
