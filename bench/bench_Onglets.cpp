// A tab list of 50,000 rows: sorting it by one column (a number, an amount written as text, a
// text), one keystroke of the search (the last 30 days, a quick filter, a criterion and a
// three-letter word) and the quick filters' values found in the rows (200 and 20,000 distinct
// texts), each against its baseline in the same run; a keystroke beside a 50,000-contact
// directory.
#include "Comparaison.h"
#include "GenerateurContacts.h"
#include "GenerateurListe.h"
#include "onglets/DistinctsOnglet.h"
#include "onglets/PipelineOnglet.h"
#include "onglets/TriLignes.h"
#include "session/GestionState.h"

#include "Normalisation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>

namespace {

constexpr int nombreLignes = 50000;

struct Donnees
{
    ListeSnapshot snapshot;
    std::vector<qsizetype> ordre;

    Donnees()
    {
        QRandomGenerator g(7);
        QJsonArray lignes;
        for (int i = 1; i <= nombreLignes; ++i)
            lignes.append(generateur::ligneOnglet(g, i));
        snapshot.lignes = *TableLignes::depuisJSON(lignes);
        for (qint64 n = 1; n <= 5000; ++n)
            snapshot.noms.insert(n, generateur::nomClient(n));
        ordre.resize(nombreLignes);
        std::iota(ordre.begin(), ordre.end(), 0);
    }
};

const Donnees &donnees()
{
    static const Donnees d;
    return d;
}

const QString colonnes[] = {QStringLiteral("Montant HT"), QStringLiteral("Montant texte"),
                            QStringLiteral("Objet")};

// The comparison of two cells as written: texts trimmed, "," made "." and blanks removed at
// every call.
int comparerCommeEcrit(const std::optional<LigneBrute::Valeur> &a,
                       const std::optional<LigneBrute::Valeur> &b)
{
    if (a && b && a->estNombre() && b->estNombre())
        return a->nombre() < b->nombre() ? -1 : (b->nombre() < a->nombre() ? 1 : 0);
    const auto lire = [](const std::optional<LigneBrute::Valeur> &v) -> std::optional<double> {
        const QString t = (v ? v->texte() : QString()).trimmed();
        if (t.isEmpty())
            return -1.0;
        QString s = t;
        s.replace(u',', u'.').remove(u' ');
        bool ok = false;
        const double d = s.toDouble(&ok);
        return ok ? std::optional(d) : std::nullopt;
    };
    const auto na = lire(a);
    const auto nb = na ? lire(b) : std::nullopt;
    if (na && nb)
        return *na < *nb ? -1 : (*nb < *na ? 1 : 0);
    const int c = Normalisation::cle(a ? a->texte() : QString())
                      .compare(Normalisation::cle(b ? b->texte() : QString()));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void BM_TriParDoublePrecalcule(benchmark::State &state)
{
    const Donnees &d = donnees();
    const TableLignes &t = d.snapshot.lignes;
    const int c = t.colonne(QStringLiteral("Montant HT"));
    std::vector<double> cles(nombreLignes);
    for (qsizetype i = 0; i < nombreLignes; ++i)
        cles[std::size_t(i)] = t.nombre(i, c);
    for (auto _ : state) {
        std::vector<qsizetype> ordre = d.ordre;
        std::stable_sort(ordre.begin(), ordre.end(), [&cles](qsizetype a, qsizetype b) {
            return cles[std::size_t(a)] < cles[std::size_t(b)];
        });
        benchmark::DoNotOptimize(ordre.data());
    }
}

void BM_TriComparaisonEcrite(benchmark::State &state)
{
    const Donnees &d = donnees();
    const TableLignes &t = d.snapshot.lignes;
    const int c = t.colonne(colonnes[state.range(0)]);
    for (auto _ : state) {
        std::vector<qsizetype> ordre = d.ordre;
        // A stable sort: the pairwise rule is no strict weak ordering on mixed columns.
        std::stable_sort(ordre.begin(), ordre.end(), [&](qsizetype a, qsizetype b) {
            return comparerCommeEcrit(t.valeur(a, c), t.valeur(b, c)) < 0;
        });
        benchmark::DoNotOptimize(ordre.data());
    }
    state.SetLabel(colonnes[state.range(0)].toStdString());
}

// A first sort by a column: its keys made, then the rows ordered.
void BM_TriCles(benchmark::State &state)
{
    const Donnees &d = donnees();
    const QList<TriCle> tri{TriCle{colonnes[state.range(0)]}};
    for (auto _ : state)
        benchmark::DoNotOptimize(TriLignes::trier(d.snapshot.lignes, tri));
    state.SetLabel(colonnes[state.range(0)].toStdString());
}

// A later sort by a column whose keys the rows already have (a header clicked again).
void BM_TriClesGardees(benchmark::State &state)
{
    const Donnees &d = donnees();
    const QList<TriCle> tri{TriCle{colonnes[state.range(0)], TriCle::Ordre::decroissant}};
    TriLignes::Cles cles(d.snapshot.lignes);
    cles.trier({TriCle{colonnes[state.range(0)]}});
    for (auto _ : state)
        benchmark::DoNotOptimize(cles.trier(tri));
    state.SetLabel(colonnes[state.range(0)].toStdString());
}

// Baseline of a keystroke: one pass of contains() over the rows' folded texts.
void BM_FrappeContains(benchmark::State &state)
{
    const Donnees &d = donnees();
    const TableLignes &t = d.snapshot.lignes;
    std::vector<QString> textes;
    const int client = t.colonne(QStringLiteral("Id Client"));
    for (qsizetype i = 0; i < nombreLignes; ++i) {
        const QString texte = t.texte(i, QStringLiteral("Objet")) + u' ' +
                              t.texte(i, QStringLiteral("Référence Client")) + u' ' +
                              d.snapshot.noms.value(qint64(t.nombre(i, client)));
        textes.push_back(Normalisation::cle(texte));
    }
    const QString mot = QStringLiteral("mar");
    for (auto _ : state) {
        int n = 0;
        for (const QString &texte : textes)
            n += texte.contains(mot);
        benchmark::DoNotOptimize(n);
    }
}

struct Frappe
{
    GestionState gestion;
    PipelineOnglet::Contexte ctx;
    PipelineOnglet::TextesRecherche textes;

    Frappe()
    {
        FiltresListe f = FiltresListe::parDefaut(QDate(2026, 12, 16));
        gestion.definirFiltresParOnglet({{QStringLiteral("Factures"), f}});
        gestion.definirCriteres(
            QStringLiteral("Factures"),
            {CritereListe::creer(QStringLiteral("Catégorie"), CritereListe::Genre::texte,
                                 CritereListe::Operateur::contient, QStringLiteral("1"))});
        ctx.onglet = QStringLiteral("Factures");
        ctx.aujourdhui = QDate(2026, 12, 16);
        // Built off the main thread when the snapshot is installed.
        textes = PipelineOnglet::construireTextes(ctx, donnees().snapshot);
        gestion.setTexte(QStringLiteral("mar"));
    }
};

// The whole pipeline, as after a change of the filters: filters, then the search words.
void BM_FramePipeline(benchmark::State &state)
{
    const Donnees &d = donnees();
    Frappe f;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            PipelineOnglet::executer(f.ctx, f.gestion, d.snapshot, d.ordre, &f.textes));
}

// A keystroke: the rows the filters kept are reused, only the words are searched.
void BM_FrappeRecherche(benchmark::State &state)
{
    const Donnees &d = donnees();
    Frappe f;
    const PipelineOnglet::Filtrees filtrees =
        PipelineOnglet::filtrer(f.ctx, f.gestion, d.snapshot, d.ordre);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            PipelineOnglet::rechercher(f.ctx, f.gestion, d.snapshot, filtrees, &f.textes));
}

// A keystroke's main-thread share with a directory of 50,000 contacts: the names by id read
// from the directory and checked against those the search texts were built from, then the
// search. The names are one map per directory change, shared: the check is a pointer
// comparison. Baseline: the search alone; "reconstruit_ms", one keystroke as it was, the map
// built and compared anew.
void BM_FrappeAvecRepertoire(benchmark::State &etat)
{
    const Donnees &d = donnees();
    Frappe f;
    const PipelineOnglet::Filtrees filtrees =
        PipelineOnglet::filtrer(f.ctx, f.gestion, d.snapshot, d.ordre);
    static const QList<Contact> contacts = generateur::annuaire(50000);
    QMap<qint64, QString> partages;
    for (const Contact &c : contacts)
        partages.insert(c.id, c.nom);
    const QMap<qint64, QString> desTextes = partages;
    const auto frappe = [&](const QMap<qint64, QString> &noms) {
        f.ctx.nomsRepertoire = noms;
        const bool aJour = f.ctx.nomsRepertoire == desTextes;
        return PipelineOnglet::rechercher(f.ctx, f.gestion, d.snapshot, filtrees,
                                          aJour ? &f.textes : nullptr);
    };
    const auto reconstruire = [&] {
        QMap<qint64, QString> neuf;
        for (const Contact &c : contacts)
            neuf.insert(c.id, c.nom);
        return neuf;
    };
    // The names as they were read before: a map built and compared at every keystroke.
    QElapsedTimer t;
    t.start();
    benchmark::DoNotOptimize(frappe(reconstruire()));
    etat.counters["reconstruit_ms"] = double(t.nsecsElapsed()) / 1e6;
    comparaison::comparer(
        etat, "frappe_ms", [&] { benchmark::DoNotOptimize(frappe(partages)); }, "recherche_ms",
        [&] {
            benchmark::DoNotOptimize(
                PipelineOnglet::rechercher(f.ctx, f.gestion, d.snapshot, filtrees, &f.textes));
        });
}
BENCHMARK(BM_FrappeAvecRepertoire)->Unit(benchmark::kMillisecond)->Iterations(10);

const QString colonnesDistinctes[] = {QStringLiteral("Catégorie"),
                                      QStringLiteral("Référence Client")};

// Baseline of the quick filters' values: a QSet of the column's texts already converted, then
// sorted.
void BM_DistinctsBase(benchmark::State &state)
{
    const Donnees &d = donnees();
    const TableLignes &t = d.snapshot.lignes;
    const int c = t.colonne(colonnesDistinctes[state.range(0)]);
    std::vector<QString> textes;
    for (qsizetype i = 0; i < nombreLignes; ++i)
        textes.push_back(t.texte(i, c));
    for (auto _ : state) {
        QSet<QString> vus;
        for (const QString &x : textes)
            if (!x.isEmpty())
                vus.insert(x);
        QStringList l(vus.cbegin(), vus.cend());
        std::sort(l.begin(), l.end());
        benchmark::DoNotOptimize(l.data());
    }
    state.SetLabel(colonnesDistinctes[state.range(0)].toStdString());
}

// The values as the list computes them, off the main thread (texts told apart on their bytes).
void BM_Distincts(benchmark::State &state)
{
    const Donnees &d = donnees();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            DistinctsOnglet::valeurs(d.snapshot, colonnesDistinctes[state.range(0)]));
    state.SetLabel(colonnesDistinctes[state.range(0)].toStdString());
}

// What the main thread does with them: publishing a computed map.
void BM_DistinctsPublication(benchmark::State &state)
{
    const Donnees &d = donnees();
    QHash<QString, QStringList> m;
    for (const QString &c : colonnesDistinctes)
        m.insert(c, DistinctsOnglet::valeurs(d.snapshot, c));
    GestionState gestion;
    for (auto _ : state)
        gestion.definirDistincts(QStringLiteral("Factures"), m);
}

} // namespace

BENCHMARK(BM_DistinctsBase)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Distincts)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistinctsPublication)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TriParDoublePrecalcule)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TriComparaisonEcrite)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TriCles)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TriClesGardees)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrappeContains)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramePipeline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrappeRecherche)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
