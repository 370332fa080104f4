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
    return pire;
}

// Each figure the worse of the two.
inline Arret pire(const Arret &a, const Arret &b)
{
    return {std::max(a.mur, b.mur), std::max(a.cpu, b.cpu)};
}

// Reported as arret_max_ms (wall clock) and cpu_max_ms (the main thread's own work).
inline void rapporter(benchmark::State &etat, const Arret &a)
{
    etat.counters["arret_max_ms"] = a.mur;
    etat.counters["cpu_max_ms"] = a.cpu;
}

// An event loop doing nothing for `ms`.
inline QCoro::Task<> repos(int ms)
{
    QTimer minuterie;
    minuterie.setSingleShot(true);
    minuterie.start(ms);
    co_await minuterie;
}

} // namespace arret
