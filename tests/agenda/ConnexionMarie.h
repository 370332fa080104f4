#pragma once

#include "Attente.h"
#include "BancApp.h"

#include "session/AuthViewModel.h"

// Marie logged in to the test server's first company (Atelier Durand, 3), the log then emptied.
namespace essai {

inline bool connecterMarie(BancApp &banc, AuthViewModel &auth)
{
    banc.remettreAZero();
    auth.setServeur(banc.serveur.adresse());
    auth.setIdentifiant(BancApp::marie);
    auth.setMotDePasse(BancApp::passeMarie);
    if (!essai::attendre(auth.connecter()).reussi())
        return false;
    auth.choisirSociete({3, QStringLiteral("Atelier Durand")});
    banc.serveur.effacerJournal();
    return true;
}

} // namespace essai
