#include "compta/InitCompta.h"

#include "session/GestionState.h"

#include "AppelAction.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace InitCompta {

QCoro::Task<std::optional<ComptaInit>> charger(GestionState *gestion, Origine origine)
{
    QPointer<GestionState> g(gestion);
    if (!g || origine.societe <= 0)
        co_return std::nullopt;
    const QString depart = g->origineSession();
    std::optional<ComptaInit> init;
    try {
        QCoro::Task<ComptaInit> tache =
            appelAction<ComptaInit>(APIEndpoint::compta(), origine, u"init"_s);
        init = co_await std::move(tache);
    } catch (...) {
        co_return std::nullopt;
    }
    if (!g || g->origineSession() != depart)
        co_return std::nullopt;
    g->definirComptaInit(depart, init);
    co_return init;
}

QCoro::Task<> assurer(GestionState *gestion, Origine origine)
{
    if (!gestion || gestion->comptaInit())
        co_return;
    co_await charger(gestion, std::move(origine));
}

} // namespace InitCompta
