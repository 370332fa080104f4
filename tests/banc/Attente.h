#pragma once

#include "Enveloppe.h"

#include <QTest>
#include <QTimer>

#include <functional>

// Awaits a coroutine from a test: the task is wrapped in a coroutine that catches and keeps the
// error; the event loop runs until it ends or the delay passes.
namespace essai {

template <typename T>
Resultat<T> attendre(QCoro::Task<T> &&tache, int delaiMs = 30000)
{
    auto r = std::make_shared<Resultat<T>>();
    auto enveloppe = detail::enveloppe<T>(std::move(tache), r);
    (void)QTest::qWaitFor([&] { return r->fini; }, delaiMs);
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
    garde.start(15000);
    return QCoreApplication::exec();
}

} // namespace essai
