// Agenda and after-sales windows on large lists: the type and category proposals of an event
// (distinct, sorted) and finding the event among 50,000 rows of "Agenda", each beside a bare
// pass over the same columns; Return in the after-sales reference field over 50,000 products,
// keys folded once per load, beside folding every reference at each Return.
#include "agenda/AgendaEtat.h"
#include "agenda/ReferencesProduits.h"
#include "repertoire/FicheOnglet.h"

#include "Comparaison.h"
#include "Normalisation.h"

#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonObject>

namespace {

quint32 tirer(quint32 &graine, quint32 n)
{
    graine = graine * 1664525u + 1013904223u;
    return (graine >> 8) % n;
}

// 50,000 events: about 40 types and 12 categories, typed as users type them (case varies).
const TableLignes &agenda()
{
    static const TableLignes lignes = [] {
        const char *types[] = {"Visite", "Appel", "Rendez-vous", "Salon", "Livraison",
                               "Relance", "Démonstration", "Réunion"};
        QJsonArray a;
        quint32 graine = 36;
        for (int i = 0; i < 50000; ++i) {
            QString type = QString::fromUtf8(types[tirer(graine, 8)]) + QStringLiteral(" %1").arg(tirer(graine, 5));
            if (tirer(graine, 7) == 0)
                type = type.toLower();
            a.append(QJsonObject{
                {QStringLiteral("Id"), i + 1},
                {QStringLiteral("Code"), QStringLiteral("AG%1").arg(i + 1)},
                {QStringLiteral("Date"), QStringLiteral("2026-%1-12").arg(1 + i % 12, 2, 10, QLatin1Char('0'))},
                {QStringLiteral("Heure Début"), 34200},
                {QStringLiteral("Type Contact"), type},
                {QStringLiteral("Catégorie"), QStringLiteral("Catégorie %1").arg(tirer(graine, 12))},
                {QStringLiteral("Commentaires"), QStringLiteral("Rappeler le client %1").arg(i)},
                {QStringLiteral("Id Répertoire"), int(tirer(graine, 5000))}});
        }
        return *TableLignes::depuisJSON(a);
    }();
    return lignes;
}

const QList<GestionState::ValeurListe> serveur{{QStringLiteral("1"), QStringLiteral("Visite 2")},
                                               {QStringLiteral("2"), QStringLiteral("Appel 1")}};

void BM_PropositionsAgenda(benchmark::State &state)
{
    const TableLignes &l = agenda();
    comparaison::comparer(
        state, "propositions_ms",
        [&] {
            benchmark::DoNotOptimize(AgendaEtat::propositions(serveur, l, QStringLiteral("Type Contact")));
            benchmark::DoNotOptimize(AgendaEtat::propositions(serveur, l, QStringLiteral("Catégorie")));
        },
        "passe_nue_ms",
        [&] {
            for (const QString &titre : {QStringLiteral("Type Contact"), QStringLiteral("Catégorie")}) {
                const int c = l.colonne(titre);
                for (qsizetype i = 0; i < l.taille(); ++i)
                    benchmark::DoNotOptimize(l.texte(i, c));
            }
        });
}
BENCHMARK(BM_PropositionsAgenda)->Unit(benchmark::kMillisecond);

// The last event of the list, the longest search.
void BM_TrouverEvenement(benchmark::State &state)
{
    const TableLignes &l = agenda();
    comparaison::comparer(
        state, "recherche_ms",
        [&] {
            if (rangId(l, 50000) != 49999)
                state.SkipWithError("événement introuvable");
        },
        "passe_nue_ms",
        [&] {
            qint64 somme = 0;
            for (qsizetype i = 0; i < l.taille(); ++i)
                somme += l.id(i);
            benchmark::DoNotOptimize(somme);
        });
}
BENCHMARK(BM_TrouverEvenement)->Unit(benchmark::kMillisecond);

// 50,000 products; the reference typed is the last one's, in lower case without its accent.
const TableLignes &produits()
{
    static const TableLignes lignes = [] {
        QJsonArray a;
        quint32 graine = 2026;
        for (int i = 0; i < 50000; ++i)
            a.append(QJsonObject{
                {QStringLiteral("Id"), i + 1},
                {QStringLiteral("Code"), QStringLiteral("P%1").arg(i)},
                {QStringLiteral("Référence"), QStringLiteral("ÉCR-%1").arg(i)},
                {QStringLiteral("Désignation"), QStringLiteral("Écran %1 pouces").arg(tirer(graine, 40))}});
        return *TableLignes::depuisJSON(a);
    }();
    return lignes;
}

void BM_ReferenceRetour(benchmark::State &state)
{
    static const ReferencesProduits prets = ReferencesProduits::preparer(produits());
    const TableLignes &l = produits();
    const QString saisie = QStringLiteral("ecr-49999");
    comparaison::comparer(
        state, "cles_pretes_ms",
        [&] {
            if (prets.chercher(saisie) != 49999)
                state.SkipWithError("produit introuvable");
        },
        "pliage_par_retour_ms",
        [&] {
            const QString cle = Normalisation::cle(saisie);
            const int c = l.colonne(u"Référence");
            for (qsizetype i = 0; i < l.taille(); ++i)
                if (Normalisation::cle(l.texte(i, c)) == cle) {
                    benchmark::DoNotOptimize(i);
                    break;
                }
        });
}
BENCHMARK(BM_ReferenceRetour)->Unit(benchmark::kMillisecond);

// The folding once per load, done on the thread pool.
void BM_PreparerReferences(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ReferencesProduits::preparer(produits()));
}
BENCHMARK(BM_PreparerReferences)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
