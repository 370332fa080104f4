#pragma once

#include "banc/Enveloppe.h"

#include <QCoroTask>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

// Awaits a task from outside any coroutine, for the benchmark programs: QCoro::waitFor's loop ends
// as the task ends (the tests' polling wait would round a read up to its polling step). The task
// is awaited through the tests' catching wrapper, and its failure is thrown here.
namespace attente {

template <typename T> T attendre(QCoro::Task<T> &&tache)
{
    auto issue = std::make_shared<essai::Resultat<T>>();
    QCoro::waitFor(essai::detail::enveloppe<T>(std::move(tache), issue));
    if (issue->exception)
        std::rethrow_exception(issue->exception);
    if constexpr (!std::is_void_v<T>)
        return std::move(*issue->valeur);
}

} // namespace attente
