#pragma once

#include "gestion/OrigineFiche.h"
#include "session/AuthViewModel.h"

// The origin of a window of the company's own records, taken from the session as it opens; with
// no session (a test of the form alone), an empty one that sends nothing. The caller owns it.
inline OrigineFiche &origineSession(AuthViewModel *auth)
{
    return auth ? *new OrigineFiche(*auth) : *new OrigineFiche(Origine{});
}
