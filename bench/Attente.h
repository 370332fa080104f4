#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

// Awaits a task from outside any coroutine, for the benchmark programs. QCoro::waitFor never
// returns when the task it awaits throws, so it awaits a wrapper that cannot, and the failure is
// thrown here.
namespace attente {

// What a task gave: its value, or the exception it threw.
template <typename T> struct Issue
{
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> valeur;
    std::exception_ptr erreur;
};

template <typename T> QCoro::Task<> recueillir(QCoro::Task<T> tache, Issue<T> *issue)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(tache);
            issue->valeur = true;
        } else {
            issue->valeur.emplace(co_await std::move(tache));
        }
    } catch (...) {
        issue->erreur = std::current_exception();
    }
}

template <typename T> T attendre(QCoro::Task<T> &&tache)
{
    Issue<T> issue;
    QCoro::Task<> enveloppe = recueillir(std::move(tache), &issue);
    QCoro::waitFor(std::move(enveloppe));
    if (issue.erreur)
        std::rethrow_exception(issue.erreur);
    if constexpr (!std::is_void_v<T>)
        return std::move(*issue.valeur);
}

} // namespace attente
