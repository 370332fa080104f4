#pragma once

#include "UtilisateurSession.h"

#include <optional>

// The session's user kept between launches (JSON under "tl_utilisateur" in the user defaults).
// The login view model of the application exposes these two as its own static helpers; they
// live here because the session service and the reply cache need them below the application.
// Synchronous, callable from any thread, never fail.

// Writes the user, or removes the key when there is none.
void enregistrerUtilisateur(const std::optional<UtilisateurSession> &utilisateur);
// The stored user; none when the key is absent or no longer decodes.
std::optional<UtilisateurSession> utilisateurEnregistre();
