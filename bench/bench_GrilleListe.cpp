// A screenful of a 50,000-row list of about 40 columns: what the list model answers for the
// cells of 40 rows and 15 columns after a scroll to a random place (texts and alignments, then
// every role the standard cell painter asks for), and the cost of showing a filtered half.
#include "GenerateurListe.h"
#include "listes/ModeleListe.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QLocale>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;
using Genre = ColonneSpec::Genre;

namespace {

constexpr int nombreLignes = 50000;
constexpr int lignesEcran = 40;
constexpr int colonnesEcran = 15;

QList<ColonneSpec> colonnesListe()
{
    QList<ColonneSpec> r;
    const auto ajouter = [&r](const QString &cle, Genre genre) {
        r.append({cle, cle, genre, 100, std::nullopt, false});
    };
    ajouter(u"Date"_s, Genre::date);
    for (const QString &t : generateur::titresTextes)
        ajouter(t, Genre::texte);
    for (const QString &t : generateur::titresNombres) {
        if (t.startsWith(u"Montant"_s) || t.startsWith(u"Prix"_s) || t == u"Marge"_s)
            ajouter(t, Genre::montant);
        else if (t == u"Remise"_s || t == u"Taux TVA"_s)
            ajouter(t, Genre::taux);
        else if (t == u"Poids"_s)
            ajouter(t, Genre::nombre);
        else
            ajouter(t, Genre::entier);
    }
    for (const QString &t : generateur::titresBooleens)
        ajouter(t, Genre::booleen);
    ajouter(u"nom"_s, Genre::nom);
    ajouter(u"Infos"_s, Genre::multiligne);
    ajouter(u"I-Couleur"_s, Genre::info);
    ajouter(u"I-Garantie"_s, Genre::info);
    ajouter(u"D-Mode"_s, Genre::donnee);
    ajouter(u"D-Table"_s, Genre::donnee);
    return r;
}

struct Donnees
{
    ListeSnapshot snapshot;
    QList<ColonneSpec> colonnes = colonnesListe();
    std::vector<qsizetype> ordre; // a sort of the whole list

    Donnees()
    {
        QRandomGenerator g(42);
        QJsonArray lignes;
        for (int i = 1; i <= nombreLignes; ++i)
            lignes.append(generateur::ligne(g, i));
        snapshot.lignes = *TableLignes::depuisJSON(lignes);
        for (qint64 id = 0; id < 100000; id += 7)
            snapshot.noms.insert(id, u"Contact %1"_s.arg(id));
        ordre.resize(nombreLignes);
        std::iota(ordre.begin(), ordre.end(), 0);
        std::shuffle(ordre.begin(), ordre.end(), *QRandomGenerator::global());
    }
};

Donnees &donnees()
{
    static Donnees d;
    return d;
}

void ecran(benchmark::State &etat, const QList<int> &roles)
{
    ModeleListe modele;
    modele.setColonnes(donnees().colonnes);
    modele.afficher(donnees().snapshot, donnees().ordre);
    QRandomGenerator g(7);
    const int colonnes = modele.columnCount();
    for (auto _ : etat) {
        const int haut = int(g.bounded(nombreLignes - lignesEcran));
        const int gauche = int(g.bounded(colonnes - colonnesEcran));
        for (int r = haut; r < haut + lignesEcran; ++r) {
            for (int c = gauche; c < gauche + colonnesEcran; ++c) {
                const QModelIndex i = modele.index(r, c);
                for (const int role : roles)
                    benchmark::DoNotOptimize(modele.data(i, role));
            }
        }
    }
    etat.counters["cellules"] = benchmark::Counter(double(lignesEcran * colonnesEcran),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

void EcranTextesEtAlignements(benchmark::State &etat)
{
    ecran(etat, {Qt::DisplayRole, Qt::TextAlignmentRole});
}
BENCHMARK(EcranTextesEtAlignements)->Unit(benchmark::kMillisecond);

// The roles QStyledItemDelegate reads for one cell.
void EcranCommeLePeintre(benchmark::State &etat)
{
    ecran(etat, {Qt::DisplayRole, Qt::TextAlignmentRole, Qt::FontRole, Qt::ForegroundRole,
                 Qt::BackgroundRole, Qt::CheckStateRole, Qt::DecorationRole});
}
BENCHMARK(EcranCommeLePeintre)->Unit(benchmark::kMillisecond);

// A filter keeping every other row of the sorted list, then the whole list again.
void AfficherUnFiltre(benchmark::State &etat)
{
    ModeleListe modele;
    modele.setColonnes(donnees().colonnes);
    std::vector<qsizetype> moitie;
    for (std::size_t i = 0; i < donnees().ordre.size(); i += 2)
        moitie.push_back(donnees().ordre[i]);
    for (auto _ : etat) {
        modele.afficher(donnees().snapshot, donnees().ordre);
        modele.afficher(moitie);
    }
}
BENCHMARK(AfficherUnFiltre)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The palette of the secondary style needs a GUI application; no window is opened.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    benchmark::Initialize(&argc, argv);
    donnees();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
