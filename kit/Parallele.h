#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>

namespace Parallele {

// Runs `travail(i)` for every i in [0, n), on the calling thread and on the threads of the
// shared pool that are free right now. A pool thread is only borrowed when idle, never queued
// for, so a caller that is itself a pool task never waits on work that no thread is left to run
// (a one-core machine has one pool thread). The first exception stops the taking of new indexes
// and is thrown here once every borrowed thread has finished.
template <typename Travail> void pourChaque(std::size_t n, Travail &&travail)
{
    std::atomic<std::size_t> suivant{0};
    std::exception_ptr erreur;
    std::mutex garde;
    const auto boucle = [&] {
        try {
            for (std::size_t i; (i = suivant.fetch_add(1, std::memory_order_relaxed)) < n;)
                travail(i);
        } catch (...) {
            const std::lock_guard verrou(garde);
            if (!erreur)
                erreur = std::current_exception();
            suivant.store(n, std::memory_order_relaxed);
        }
    };
    QSemaphore finis;
    int empruntes = 0;
    QThreadPool *pool = QThreadPool::globalInstance();
    while (std::size_t(empruntes) + 1 < n && empruntes < pool->maxThreadCount() &&
           pool->tryStart([&] {
               boucle();
               finis.release();
           }))
        ++empruntes;
    boucle();
    finis.acquire(empruntes);
    if (erreur)
        std::rethrow_exception(erreur);
}

} // namespace Parallele
