// Reading and writing server stamps, as the contact list and the list cursors do for every row.
#include "Horodatage.h"

#include <benchmark/benchmark.h>

#include <QStringList>

namespace {

const QStringList &horodatages()
{
    static const QStringList l = [] {
        QStringList t;
        const QDateTime debut(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
        // Steps of 30 minutes and 1 second change the seconds as well as the hours: 00:00:00,
        // 00:30:01, 01:00:02. The 100,000 stamps reach September 2025.
        for (int i = 0; i < 100000; ++i)
            t.append(Horodatage::texte(debut.addSecs(qint64(i) * 1801)));
        return t;
    }();
    return l;
}

void BM_Horodatage_date(benchmark::State &etat)
{
    const QStringList &l = horodatages();
    for (auto _ : etat)
        for (const QString &t : l)
            benchmark::DoNotOptimize(Horodatage::date(t));
    // kIsRate divides by the elapsed time, so the counter takes the stamps of all iterations
    // together, not those of one pass.
    etat.counters["horodatages/s"] =
        benchmark::Counter(double(l.size()) * etat.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Horodatage_date)->Unit(benchmark::kMillisecond);

void BM_Horodatage_texte(benchmark::State &etat)
{
    // Parsed before the loop so that only formatting is timed. The dereference relies on date()
    // accepting each text that texte() produced.
    std::vector<QDateTime> instants;
    for (const QString &t : horodatages())
        instants.push_back(*Horodatage::date(t));
    for (auto _ : etat)
        for (const QDateTime &i : instants)
            benchmark::DoNotOptimize(Horodatage::texte(i));
    etat.counters["horodatages/s"] = benchmark::Counter(double(instants.size()) * etat.iterations(),
                                                        benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Horodatage_texte)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
