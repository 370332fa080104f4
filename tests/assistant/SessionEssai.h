#pragma once

#include "BancSession.h"
#include "session/AuthViewModel.h"

// Marie logged in to the test server through `auth`, in "Atelier Durand" (company 3).
inline bool connecterMarie(const BancSession &banc, AuthViewModel &auth)
{
    auth.setServeur(banc.serveur.adresse());
    auth.setIdentifiant(BancSession::identifiant);
    auth.setMotDePasse(BancSession::motDePasse);
    if (!essai::attendre(auth.connecter()).reussi() || !auth.utilisateur())
        return false;
    auth.choisirSociete({3, QStringLiteral("Atelier Durand")});
    return true;
}
