/*
 * Both functions delegate to UtilisateurSession's static functions and keep no state here.
 */
#include "UtilisateurEnregistre.h"

void enregistrerUtilisateur(const std::optional<UtilisateurSession> &utilisateur)
{
    UtilisateurSession::enregistrer(utilisateur);
}

std::optional<UtilisateurSession> utilisateurEnregistre()
{
    return UtilisateurSession::enregistre();
}
