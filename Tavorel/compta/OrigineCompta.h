#pragma once

#include "gestion/OrigineFiche.h"

class AuthViewModel;

// The origin of an accounting window: the session's as the window opens, none without a
// session. Made before the record in progress it belongs to, which then takes it as its child.
inline OrigineFiche *origineCompta(const AuthViewModel *auth)
{
    return auth ? new OrigineFiche(*auth) : new OrigineFiche(Origine{});
}
