#pragma once

#include "Serveur.h"

// Print templates in the report store ("etat" with genre "modele"): saved whole from the
// "etat" field, replaced and deleted by id.
namespace Modeles {

Reponse enregistrer(Contexte &c);
Reponse supprimer(Contexte &c);

} // namespace Modeles
