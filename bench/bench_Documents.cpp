// A document of 1,000 lines of 40 columns: one keystroke in its header (header map, modified
// test, title), against the same path comparing every line each time; the load's reply decoded;
// the reply installed in the window's state.
#include "GenerateurListe.h"
#include "documents/DevisSaisie.h"
#include "documents/DevisService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

constexpr int nombreLignes = 1000;

struct Donnees
{
    QByteArray corps;
    DevisReponse reponse;

    Donnees()
    {
        QRandomGenerator g(11);
        QJsonArray lignes;
        for (int i = 1; i <= nombreLignes; ++i)
            lignes.append(generateur::ligne(g, i));
        const QJsonObject document{{QStringLiteral("Id"), 731},
                                   {QStringLiteral("Code"), QStringLiteral("DOC731")},
                                   {QStringLiteral("Date"), QStringLiteral("2026-12-13")},
                                   {QStringLiteral("Id Client"), 101}};
        const QJsonObject o{{QStringLiteral("ok"), true},
                            {QStringLiteral("document"), document},
                            {QStringLiteral("lignes"), lignes},
                            {QStringLiteral("delais"), QJsonArray{QStringLiteral("30 jours")}}};
        corps = QJsonDocument(o).toJson(QJsonDocument::Compact);
        reponse = DevisService::decoder(corps);
    }
};

const Donnees &donnees()
{
    static const Donnees d;
    return d;
}

FenetreDevis facture()
{
    FenetreDevis f;
    f.id = 731;
    f.table = QStringLiteral("Factures");
    return f;
}

// What the window recomputes on a keystroke: the header map (for the deferred update and the
// modified test) and the title's modified mark.
void BM_FrappeEntete(benchmark::State &state)
{
    DevisSaisie s(facture(), DevisSaisie::Environnement{});
    s.installer(donnees().reponse, false);
    int n = 0;
    for (auto _ : state) {
        EnteteDevis e = s.entete();
        e.referenceClient = QString::number(++n);
        benchmark::DoNotOptimize(ChampsEntete::calculer(e, ChampsEntete::Contexte{}));
        benchmark::DoNotOptimize(s.estModifie());
    }
}
BENCHMARK(BM_FrappeEntete)->Unit(benchmark::kMicrosecond);

// The same with every line compared at each keystroke (copies that share nothing).
void BM_FrappeEnteteComparaisonComplete(benchmark::State &state)
{
    DevisSaisie s(facture(), DevisSaisie::Environnement{});
    s.installer(donnees().reponse, false);
    const QList<LigneBrute> copie = DevisService::decoder(donnees().corps).lignes;
    int n = 0;
    for (auto _ : state) {
        EnteteDevis e = s.entete();
        e.referenceClient = QString::number(++n);
        benchmark::DoNotOptimize(ChampsEntete::calculer(e, ChampsEntete::Contexte{}));
        benchmark::DoNotOptimize(s.estModifie());
        benchmark::DoNotOptimize(s.lignesLocales() == copie);
    }
}
BENCHMARK(BM_FrappeEnteteComparaisonComplete)->Unit(benchmark::kMicrosecond);

// Off the main thread in the application.
void BM_DecodageReponse(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DevisService::decoder(donnees().corps));
}
BENCHMARK(BM_DecodageReponse)->Unit(benchmark::kMillisecond);

// On the main thread: must stay under a frame (16 ms).
void BM_Installation(benchmark::State &state)
{
    DevisSaisie s(facture(), DevisSaisie::Environnement{});
    for (auto _ : state)
        s.installer(donnees().reponse, false);
}
BENCHMARK(BM_Installation)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
