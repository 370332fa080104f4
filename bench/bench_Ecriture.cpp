// The journal-entry window's account chooser, opened on the accounts a number's beginning
// matches (3,000 and 20,000 of a chart's accounts), then a keystroke in its filter, shown
// offscreen: the main thread's own time (thread CPU clock) for the opening and for each key with
// what it posts (layout, paint), against the same filter without widgets: the numbers' beginning
// and the labels lower-cased beforehand, read once each. And what the entry grid asks of the
// chart at each keystroke, two accounts a line of a 30-line entry, in a chart of 20,000 accounts
// read from the server (indexed) against the same chart read in order.
#include "ArretMax.h"
#include "ProgrammeWidgets.h"

#include "compta/ChoixCompteSaisie.h"
#include "compta/EcritureReponse.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

using namespace Qt::StringLiterals;



// Client accounts under 411, as a chart with one account per client has them.
QList<CompteCompta> comptes(int n)
{
    QList<CompteCompta> l;
    for (int i = 0; i < n; ++i)
        l.append(CompteCompta{i + 1, u"411%1"_s.arg(i, 5, 10, QChar(u'0')),
                              u"Client %1 Durand"_s.arg(i), 0, 0, u"VT"_s});
    return l;
}

void BM_ChoixCompte(benchmark::State &etat)
{
    const QList<CompteCompta> candidats = comptes(int(etat.range(0)));
    QStringList libelles;
    for (const CompteCompta &c : candidats)
        libelles.append(c.libelle.toLower());
    // A first popup loads the style's and the fonts' first use: not the chooser's cost.
    delete new ChoixCompteSaisie({});
    double ouverture = 0, frappes = 0, nu = 0;
    int n = 0;
    for (auto _ : etat) {
        qint64 avant = arret::cpuFil();
        auto *choix = new ChoixCompteSaisie(candidats);
        choix->show();
        arret::laisserPeindre();
        ouverture += double(arret::cpuFil() - avant) / 1e6;
        // "411" then "4110": a thousand rows, then a tenth of them.
        for (const QString &texte : {u"411"_s, u"4110"_s, u"411"_s}) {
            avant = arret::cpuFil();
            choix->champFiltre()->setText(texte);
            arret::laisserPeindre();
            frappes += double(arret::cpuFil() - avant) / 1e6;
            avant = arret::cpuFil();
            qsizetype trouves = 0;
            for (qsizetype i = 0; i < candidats.size(); ++i)
                trouves += candidats[i].compte.startsWith(texte) || libelles[i].contains(texte);
            benchmark::DoNotOptimize(trouves);
            nu += double(arret::cpuFil() - avant) / 1e6;
            ++n;
        }
        delete choix;
    }
    etat.counters["ouverture_ms"] = ouverture / double(etat.iterations());
    etat.counters["frappe_ms"] = frappes / n;
    etat.counters["nu_ms"] = nu / n;
    etat.counters["ratio"] = nu > 0 ? frappes / nu : 0;
}
BENCHMARK(BM_ChoixCompte)->Arg(3000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ComptesDesLignes(benchmark::State &etat)
{
    ComptesSaisie indexe;
    indexe.comptes = comptes(20000);
    indexe.indexer();
    ComptesSaisie enOrdre;
    enOrdre.comptes = indexe.comptes;
    QStringList numeros;
    for (int i = 0; i < 30; ++i)
        numeros.append(indexe.comptes[(i * 661) % 20000].compte);
    double lu = 0, parcouru = 0;
    for (auto _ : etat) {
        qint64 avant = arret::cpuFil();
        for (int fois = 0; fois < 2; ++fois)
            for (const QString &n : numeros)
                benchmark::DoNotOptimize(indexe.compte(n));
        lu += double(arret::cpuFil() - avant) / 1e6;
        avant = arret::cpuFil();
        for (int fois = 0; fois < 2; ++fois)
            for (const QString &n : numeros)
                benchmark::DoNotOptimize(enOrdre.compte(n));
        parcouru += double(arret::cpuFil() - avant) / 1e6;
    }
    etat.counters["indexe_ms"] = lu / double(etat.iterations());
    etat.counters["en_ordre_ms"] = parcouru / double(etat.iterations());
}
BENCHMARK(BM_ComptesDesLignes)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char **argv)
{
    return executerBancsWidgets(argc, argv);
}
