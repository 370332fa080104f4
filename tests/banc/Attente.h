#pragma once

#include "Enveloppe.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <functional>

namespace essai {

// The one time scale of every bounded wait of the tests: the bound a test gives is multiplied by
// TAVOREL_ECHELLE_TEMPS (scripts/test sets it, and a busy machine or CI can raise it). A wait
// still ends as soon as its condition holds; only a failure waits longer.
inline double echelleTemps()
{
    static const double echelle = [] {
        bool ok = false;
        const double e = qEnvironmentVariable("TAVOREL_ECHELLE_TEMPS").toDouble(&ok);
        return ok && e >= 1 ? e : 1.0;
    }();
    return echelle;
}

inline int delaiEchelle(int delaiMs)
{
    return int(delaiMs * echelleTemps());
}

// Runs the event loop until `condition` holds or `delaiMs` (scaled) passes; true when it holds.
// QTest::qWaitFor sleeps 10 ms between two passes of the loop, so every answer that crosses from
// the network thread, every queued call and every coroutine step waits up to 10 ms for nothing;
// here the loop sleeps in the dispatcher and wakes as soon as something arrives. A short timer
// wakes it too, for conditions that change with no event of this thread.
template <typename Condition>
[[nodiscard]] bool attendreQue(Condition condition, int delaiMs = 5000)
{
    if (condition())
        return true;
    const QDeadlineTimer echeance(delaiEchelle(delaiMs), Qt::PreciseTimer);
    QTimer reveil;
    reveil.start(5);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (condition())
            return true;
    } while (!echeance.hasExpired());
    return condition();
}

} // namespace essai

// QTRY_VERIFY, QTRY_COMPARE and their time-out forms look again every 50 ms; they wait the same
// way as attendreQue instead. `qt_test_i` is the time waited, which Qt's failure message reports.
#undef QTRY_LOOP_IMPL
#define QTRY_LOOP_IMPL(expr, timeoutValue, step)                                               \
    QElapsedTimer qt_test_debut;                                                                \
    qt_test_debut.start();                                                                      \
    (void)(step);                                                                               \
    (void)essai::attendreQue(                                                                   \
        [&] { return (QTest::runningTest() && QTest::currentTestFailed()) || (expr); },         \
        timeoutValue);                                                                          \
    int qt_test_i = int(qt_test_debut.elapsed());                                             \
    (void)qt_test_i;

// Awaits a coroutine from a test: the task is wrapped in a coroutine that catches and keeps the
// error; the event loop runs until it ends or the delay passes.
namespace essai {

template <typename T>
Resultat<T> attendre(QCoro::Task<T> &&tache, int delaiMs = 30000)
{
    auto r = std::make_shared<Resultat<T>>();
    auto enveloppe = detail::enveloppe<T>(std::move(tache), r);
    (void)attendreQue([&] { return r->fini; }, delaiMs);
    return *r;
}

// Runs the application's event loop from `geste` until something ends it (QCoreApplication
// quit or exit) and gives its code; -1 when nothing did within 15 s. The way to watch a quit.
inline int executer(std::function<void()> geste)
{
    QTimer::singleShot(0, qApp, std::move(geste));
    QTimer garde;
    garde.setSingleShot(true);
    QObject::connect(&garde, &QTimer::timeout, qApp, [] { QCoreApplication::exit(-1); });
    garde.start(delaiEchelle(15000));
    return QCoreApplication::exec();
}

} // namespace essai
