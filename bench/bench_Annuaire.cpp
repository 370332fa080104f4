// The directory's views over 20,000 contacts: the picker's proposals for a text that matches
// nothing (the whole list is scanned) and the list model answering one screenful of cells must
// each stay under 2 ms, so that typing and scrolling never wait.
#include "GenerateurContacts.h"

#include "repertoire/ChoixClient.h"
#include "repertoire/ModeleRepertoire.h"
#include "session/GestionState.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {

const QList<Contact> &vingtMille()
{
    static const QList<Contact> contacts = generateur::annuaire(20000);
    return contacts;
}

// A text matching nothing: rare letters (0), or a first letter met at every word (1).
void BM_PropositionsSansResultat(benchmark::State &state)
{
    const QList<Contact> &contacts = vingtMille();
    // The picker builds its index once, when it receives the contacts.
    const ChoixClient::IndexRecherche index = ChoixClient::IndexRecherche::construire(contacts);
    const QString texte = state.range(0) == 0 ? QStringLiteral("zzqx") : QStringLiteral("eeqx");
    for (auto _ : state) {
        const QList<Contact> p = ChoixClient::propositions(contacts, index, texte, {});
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_PropositionsSansResultat)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// 40 rows of every column, the texts and the name cell's decorations, from the middle.
void BM_ModeleEcran(benchmark::State &state)
{
    GestionState gestion;
    gestion.chargerContacts(vingtMille());
    ModeleRepertoire modele(&gestion, [](qint64 id) -> std::optional<StatutClient> {
        if (id % 5)
            return std::nullopt;
        return StatutClient(1, 0, 0);
    });
    const int debut = 10000;
    for (auto _ : state) {
        for (int r = debut; r < debut + 40; ++r) {
            for (int c = 0; c < modele.columnCount(); ++c) {
                const QModelIndex i = modele.index(r, c);
                benchmark::DoNotOptimize(modele.data(i, Qt::DisplayRole));
                benchmark::DoNotOptimize(modele.data(i, Qt::TextAlignmentRole));
                if (c == 0) {
                    benchmark::DoNotOptimize(modele.data(i, Qt::DecorationRole));
                    benchmark::DoNotOptimize(modele.data(i, Qt::FontRole));
                    benchmark::DoNotOptimize(modele.data(i, ModeleRepertoire::roleRetrait));
                }
            }
        }
    }
}
BENCHMARK(BM_ModeleEcran)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
