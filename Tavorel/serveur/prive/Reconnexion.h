#pragma once

#include "APIError.h"
#include "AuthService.h"

#include <QCoroTask>

#include <type_traits>

// The one re-login of a request that found the session expired: `envoi` sends the request and is
// called a second time, with the same form, only when AuthService::reconnecter() succeeded; the
// second outcome stands whatever it is. A refused re-login gives sessionExpired; every other
// error of the first request passes unchanged. Requests that expire together share one re-login.
// `envoi` must capture by value: it is kept in this coroutine's frame across the awaits. Pass
// it as a named variable, never as a lambda written in the call: g++ 12 destroys a temporary
// argument of a coroutine twice, which frees the captured form under the running request.
template <typename Envoi>
auto avecReconnexion(Envoi envoi) -> std::invoke_result_t<Envoi &>
{
    const quint64 avant = AuthService::shared().reconnexionsReussies();
    try {
        co_return co_await envoi();
    } catch (const APIError &e) {
        if (!e.est(APIError::Cas::sessionExpired))
            throw;
    }
    // Outside the handler: a coroutine cannot await inside a catch block.
    if (!co_await AuthService::shared().reconnecterPourRequete(avant))
        throw APIError::sessionExpired();
    co_return co_await envoi();
}
