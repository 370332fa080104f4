#pragma once

#include "Origine.h"
#include "Reconnexion.h"
#include "SessionCourante.h"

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
