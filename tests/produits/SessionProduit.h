#pragma once

#include "BancApp.h"
#include "session/AuthViewModel.h"

// The session a product window runs in: Marie logged in to the test server, company 3.
inline bool ouvrirSessionProduit(BancApp &banc, AuthViewModel &auth)
{
    auth.setServeur(banc.serveur.adresse());
    auth.setIdentifiant(BancApp::marie);
    auth.setMotDePasse(BancApp::passeMarie);
    if (!essai::attendre(auth.connecter()).reussi() || !auth.isAuthenticated())
        return false;
    auth.choisirSociete({3, QStringLiteral("Atelier Durand")});
    banc.serveur.effacerJournal();
    return true;
}
