#pragma once

class AuthViewModel;
class OrigineFiche;

// The origin a payment window's state is made with (the session now; none without a session),
// made before the state so that the record in progress can take it; the state adopts it at once.
OrigineFiche &origineEtat(AuthViewModel *auth);
