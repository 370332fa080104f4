#pragma once

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace comparaison {

// Runs `mesure` then `base` once per iteration, in the same run, and reports both times (ms per
// iteration, under their names) and their ratio. Each `preparer…` runs before its measure, untimed.
template <typename PreparerMesure, typename Mesure, typename PreparerBase, typename Base>
void comparer(benchmark::State &etat, const char *nomMesure, PreparerMesure preparerMesure, Mesure mesure,
              const char *nomBase, PreparerBase preparerBase, Base base)
{
    double totalMesure = 0;
    double totalBase = 0;
    for (auto _ : etat) {
        preparerMesure();
        QElapsedTimer t;
        t.start();
        mesure();
        totalMesure += double(t.nsecsElapsed());
        preparerBase();
        t.restart();
        base();
        totalBase += double(t.nsecsElapsed());
    }
    const double n = double(etat.iterations()) * 1e6;
    etat.counters[nomMesure] = totalMesure / n;
    etat.counters[nomBase] = totalBase / n;
    etat.counters["ratio"] = totalBase > 0 ? totalMesure / totalBase : 0;
}

template <typename Mesure, typename Base>
void comparer(benchmark::State &etat, const char *nomMesure, Mesure mesure, const char *nomBase, Base base)
{
    const auto rien = [] {};
    comparer(etat, nomMesure, rien, mesure, nomBase, rien, base);
}

} // namespace comparaison
