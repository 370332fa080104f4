#pragma once

#include "Attente.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <QCoroTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

// The longest stall of the main thread while a task runs, between two ticks of a 1 ms timer:
// on the wall clock (what the user waits, the machine's other programs included: an idle event
// loop gives their share), and on the main thread's own processor clock (the work it did in that
// stretch, which a loaded machine does not inflate).
namespace arret {

struct Arret
{
    double mur = 0; // ms
    double cpu = 0; // ms
    // The main thread's own work over the whole task, every stretch together (ms).
    double cpuTotal = 0;
};

inline qint64 cpuFil()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// What a key or a click left posted (the layout, the paint) done now, on the main thread.
inline void laisserPeindre()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

template <typename T> Arret mesurer(QCoro::Task<T> tache)
{
    QElapsedTimer horloge;
    horloge.start();
    qint64 avant = horloge.nsecsElapsed();
    qint64 cpuAvant = cpuFil();
    const qint64 cpuDebut = cpuAvant;
    Arret pire;
    const auto noter = [&] {
        const qint64 t = horloge.nsecsElapsed();
        const qint64 c = cpuFil();
        pire.mur = std::max(pire.mur, double(t - avant) / 1e6);
        pire.cpu = std::max(pire.cpu, double(c - cpuAvant) / 1e6);
        avant = t;
        cpuAvant = c;
    };
    QTimer battement;
    battement.setInterval(1);
    QObject::connect(&battement, &QTimer::timeout, noter);
    battement.start();
    attente::attendre(std::move(tache));
    battement.stop();
    noter();
    pire.cpuTotal = double(cpuFil() - cpuDebut) / 1e6;
    return pire;
}

// Each figure the worse of the two.
inline Arret pire(const Arret &a, const Arret &b)
{
    return {std::max(a.mur, b.mur), std::max(a.cpu, b.cpu), std::max(a.cpuTotal, b.cpuTotal)};
}

// Reported as arret_max_ms (wall clock) and cpu_max_ms (the main thread's own work).
inline void rapporter(benchmark::State &etat, const Arret &a)
{
    etat.counters["arret_max_ms"] = a.mur;
    etat.counters["cpu_max_ms"] = a.cpu;
}

// The calling thread's own processor time for `travail`, in ms: the bare reference a window's
// figure is set beside.
template <typename F> double cpuDe(F &&travail)
{
    const qint64 avant = cpuFil();
    travail();
    return double(cpuFil() - avant) / 1e6;
}

// A window's figure beside its bare reference: reported as cpu_max_ms, cpu_total_ms (the whole
// action's work on the main thread, the idle loop's own turns included), reference_cpu_ms and the
// ratio of the longest stretch to the reference.
inline void rapporter(benchmark::State &etat, const Arret &a, double reference)
{
    rapporter(etat, a);
    etat.counters["cpu_total_ms"] = a.cpuTotal;
    etat.counters["reference_cpu_ms"] = reference;
    etat.counters["ratio"] = reference > 0 ? a.cpu / reference : 0;
}

// An event loop doing nothing for `ms`.
inline QCoro::Task<> repos(int ms)
{
    QTimer minuterie;
    minuterie.setSingleShot(true);
    minuterie.start(ms);
    co_await minuterie;
}

// The event loop turned, a millisecond at a time, until `condition` holds (the window's result
// in place), then left idle for `ms` for what it left queued (the repaint).
template <typename F> QCoro::Task<> jusqua(F condition, int ms)
{
    while (!condition())
        co_await repos(1);
    co_await repos(ms);
}

} // namespace arret
