#pragma once

#include <QTest>
#include <QTimer>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

// Awaits a coroutine from a test. QCoro::waitFor hangs when the awaited task throws, so the task
// is wrapped in a coroutine that catches and keeps the error; the event loop runs until it ends
// or the delay passes.
namespace essai {

template <typename T>
struct Resultat
{
    bool fini = false;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> valeur;
    std::exception_ptr exception;

    bool reussi() const { return fini && !exception; }

    // The error of the given type, when the task threw one.
    template <typename E>
    std::optional<E> erreur() const
    {
        if (!exception)
            return std::nullopt;
        try {
            std::rethrow_exception(exception);
        } catch (const E &e) {
            return e;
        } catch (...) {
        }
        return std::nullopt;
    }
};

namespace detail {
template <typename T>
QCoro::Task<> enveloppe(QCoro::Task<T> tache, std::shared_ptr<Resultat<T>> r)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(tache);
            r->valeur = true;
        } else {
            r->valeur.emplace(co_await std::move(tache));
        }
    } catch (...) {
        r->exception = std::current_exception();
    }
    r->fini = true;
}
} // namespace detail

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
