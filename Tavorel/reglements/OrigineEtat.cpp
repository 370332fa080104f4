/*
 * Allocates an origin that the receiving state must adopt to free it.
 */
#include "reglements/OrigineEtat.h"

#include "gestion/OrigineFiche.h"
#include "session/AuthViewModel.h"

OrigineFiche &origineEtat(AuthViewModel *auth)
{
    return auth ? *new OrigineFiche(*auth) : *new OrigineFiche(Origine{});
}
