#pragma once

#include "Serveur.h"

// Report definitions saved whole from the "etat" field: kept per company (a generic one under
// company 0, offered to every company), replaced by "id", stamped with "auteur" (the session's
// login) and "modification" (14 digits); deleted by "id".
namespace Etats {

Reponse liste(const Contexte &c);
Reponse enregistrer(Contexte &c);
Reponse supprimer(Contexte &c);

} // namespace Etats
