#pragma once

#include "Origine.h"
#include "Reconnexion.h"
#include "SessionCourante.h"

#include <optional>
#include <type_traits>

// Sends a record's request under its origin: nothing leaves once the session has left the
// origin's server, company or user (APIError::origineQuittee), checked before the first sending
// and again before the repeat that follows a re-login. The caller builds the request with the
// origin's company, never the session's. `envoi` as for avecReconnexion: captured by value,
// passed as a named variable.
template <typename Envoi>
auto sousOrigine(Origine origine, Envoi envoi) -> std::invoke_result_t<Envoi &>
{
    const auto garde = [origine, envoi] {
        SessionCourante::shared().verifier(origine);
        return envoi();
    };
    co_return co_await avecReconnexion(garde);
}

// For a service that serves record windows (an origin) and lists (a company alone): the origin's
// check when there is one.
template <typename Envoi>
auto sousOrigineEventuelle(std::optional<Origine> origine, Envoi envoi)
    -> std::invoke_result_t<Envoi &>
{
    if (origine) {
        const Origine o = *origine;
        co_return co_await sousOrigine(o, envoi);
    }
    co_return co_await avecReconnexion(envoi);
}
