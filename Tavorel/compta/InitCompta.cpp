/*
 * Fetches the accounting setup and keeps it in the session state, with entry points that differ in
 * whether they reuse a held setup and how a failed request reaches the caller.
 */
#include "compta/InitCompta.h"

#include "session/GestionState.h"

#include "AppelAction.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace InitCompta {

namespace {

// Sends "init" and stores the reply while the session is still where the request left from.
QCoro::Task<std::optional<ComptaInit>> demander(QPointer<GestionState> g, Origine origine)
{
    if (!g || origine.societe <= 0)
        co_return std::nullopt;
    // Taken before the wait: the session may move meanwhile, and a late reply must not be stored
    // for the new one.
    const QString depart = g->origineSession();
    QCoro::Task<ComptaInit> tache = appelAction<ComptaInit>(APIEndpoint::compta(), origine, u"init"_s);
    const ComptaInit init = co_await std::move(tache);
    if (!g || g->origineSession() != depart)
        co_return std::nullopt;
    g->definirComptaInit(depart, init);
    co_return init;
}

} // namespace

QCoro::Task<std::optional<ComptaInit>> charger(GestionState *gestion, Origine origine)
{
    try {
        co_return co_await demander(QPointer<GestionState>(gestion), std::move(origine));
    } catch (...) {
        // A failed request and a session that moved look alike to the caller: no value.
        co_return std::nullopt;
    }
}

QCoro::Task<> assurer(GestionState *gestion, Origine origine)
{
    if (!gestion || gestion->comptaInit())
        co_return;
    co_await charger(gestion, std::move(origine));
}

QCoro::Task<> exiger(GestionState *gestion, Origine origine)
{
    // No try here, so the request's error leaves through the caller's co_await.
    if (!gestion || gestion->comptaInit())
        co_return;
    (void)co_await demander(QPointer<GestionState>(gestion), std::move(origine));
}

} // namespace InitCompta
