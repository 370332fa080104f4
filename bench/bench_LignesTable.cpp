// The lines table of a document of 1,000 lines (10 % HTML texts, 20 % texts of several lines):
// installing the reloaded lines with their row heights, beside the decode of the same reply; a
// reload where one line changed; a screenful drawn after a scroll; a change of the visible width.
#include "GenerateurListe.h"
#include "ProgrammeWidgets.h"
#include "documents/DevisSaisie.h"
#include "documents/DevisService.h"
#include "lignes/LignesModele.h"
#include "lignes/LignesView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTableView>

#include <benchmark/benchmark.h>

namespace {

constexpr int nombreLignes = 1000;

QByteArray corps(int variante)
{
    QRandomGenerator g(17);
    QJsonArray lignes;
    for (int i = 1; i <= nombreLignes; ++i) {
        QJsonObject l = generateur::ligne(g, i);
        l.insert(QStringLiteral("Code"), QStringLiteral("L%1").arg(i));
        l.insert(QStringLiteral("Ordre"), i);
        if (i % 10 == 0)
            l.insert(QStringLiteral("Texte"), QStringLiteral("<p><b>Article %1</b> en gras</p>").arg(i));
        else if (i % 5 == 0)
            l.insert(QStringLiteral("Texte"), QStringLiteral("Article %1\rdeuxième ligne\rtroisième").arg(i));
        else
            l.insert(QStringLiteral("Texte"), QStringLiteral("Article %1").arg(i));
        if (i == 500)
            l.insert(QStringLiteral("Quantité"), variante);
        lignes.append(l);
    }
    const QJsonObject document{{QStringLiteral("Id"), 701}, {QStringLiteral("Code"), QStringLiteral("DOC701")}};
    const QJsonObject o{{QStringLiteral("ok"), true},
                        {QStringLiteral("devis"), document},
                        {QStringLiteral("lignes"), lignes}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

FenetreDevis devis()
{
    FenetreDevis f;
    f.id = 701;
    f.table = QStringLiteral("Devis");
    return f;
}

struct Table
{
    DevisSaisie saisie{devis(), DevisSaisie::Environnement{}};
    LignesView vue{saisie, LignesView::Environnement{}};

    Table()
    {
        vue.resize(1200, 700);
        vue.show();
    }
};

void BM_DecodageReponse(benchmark::State &state)
{
    const QByteArray c = corps(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(DevisService::decoder(c));
}
BENCHMARK(BM_DecodageReponse)->Unit(benchmark::kMillisecond);

// A reload installs the lines: the model resets and the rows on screen get their heights (the
// others are measured in idle batches afterwards).
void BM_InstallationLignes(benchmark::State &state)
{
    const DevisReponse a = DevisService::decoder(corps(1));
    Table t;
    for (auto _ : state) {
        state.PauseTiming();
        t.saisie.definirLignesLocales({});
        QCoreApplication::processEvents();
        state.ResumeTiming();
        t.saisie.installer(a, false);
    }
}
BENCHMARK(BM_InstallationLignes)->Unit(benchmark::kMillisecond);

// A reload where one line changed: only its row is told.
void BM_RechargementUneLigne(benchmark::State &state)
{
    const DevisReponse a = DevisService::decoder(corps(1));
    const DevisReponse b = DevisService::decoder(corps(2));
    Table t;
    t.saisie.installer(a, false);
    bool bascule = false;
    for (auto _ : state) {
        t.saisie.installer(bascule ? a : b, true);
        bascule = !bascule;
    }
}
BENCHMARK(BM_RechargementUneLigne)->Unit(benchmark::kMillisecond);

// One screenful drawn after a scroll of a page.
void BM_EcranApresDefilement(benchmark::State &state)
{
    Table t;
    t.saisie.installer(DevisService::decoder(corps(1)), false);
    QScrollBar *barre = t.vue.table()->verticalScrollBar();
    int position = 0;
    for (auto _ : state) {
        position = (position + barre->pageStep()) % std::max(1, barre->maximum());
        barre->setValue(position);
        benchmark::DoNotOptimize(t.vue.table()->viewport()->grab());
    }
}
BENCHMARK(BM_EcranApresDefilement)->Unit(benchmark::kMillisecond);

// The visible width changes: the text column takes the new width and the rows are drawn again.
void BM_ChangementLargeur(benchmark::State &state)
{
    Table t;
    t.saisie.installer(DevisService::decoder(corps(1)), false);
    bool large = false;
    for (auto _ : state) {
        t.vue.resize(large ? 1400 : 1000, 700);
        large = !large;
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(t.vue.table()->viewport()->grab());
    }
}
BENCHMARK(BM_ChangementLargeur)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return executerBancsWidgets(argc, argv);
}
