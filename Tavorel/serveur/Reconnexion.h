#pragma once

#include "APIError.h"
#include "AuthService.h"

#include <QCoroTask>

#include <type_traits>

// The one re-login of a request that found the session expired: `envoi` sends the request and is
// called a second time, with the same form, only when AuthService::reconnecter() succeeded; the
// second outcome stands whatever it is. A refused re-login gives sessionExpired; every other
// error of the first request passes unchanged. Two requests that expire together each re-log in.
// `envoi` must capture by value: it is kept in this coroutine's frame across the awaits.
template <typename Envoi>
auto avecReconnexion(Envoi envoi) -> std::invoke_result_t<Envoi &>
{
    try {
        co_return co_await envoi();
    } catch (const APIError &e) {
        if (!e.est(APIError::Cas::sessionExpired))
            throw;
    }
    // Outside the handler: a coroutine cannot await inside a catch block.
    if (!co_await AuthService::shared().reconnecter())
        throw APIError::sessionExpired();
    co_return co_await envoi();
}
