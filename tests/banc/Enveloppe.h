#pragma once

#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

// What an awaited task gave, kept by a coroutine that cannot throw: QCoro::waitFor and the test
// loops hang or end the program when the task they await throws. Shared by the tests and the
// benchmark programs.
namespace essai {

template <typename T> struct Resultat
{
    bool fini = false;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> valeur;
    std::exception_ptr exception;

    bool reussi() const { return fini && !exception; }

    // The error of the given type, when the task threw one.
    template <typename E> std::optional<E> erreur() const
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
template <typename T> QCoro::Task<> enveloppe(QCoro::Task<T> tache, std::shared_ptr<Resultat<T>> r)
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

} // namespace essai
