#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>

// The outcome of an awaited request: its value, or the failure it threw, for the windows that
// show a failure rather than pass it on.
template <typename T>
struct IssueAppel
{
    std::optional<T> valeur;
    std::exception_ptr echec;
};

template <typename T>
QCoro::Task<IssueAppel<T>> issue(QCoro::Task<T> tache)
{
    IssueAppel<T> resultat;
    try {
        resultat.valeur.emplace(co_await std::move(tache));
    } catch (...) {
        resultat.echec = std::current_exception();
    }
    co_return resultat;
}
