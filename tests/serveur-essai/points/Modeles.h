#pragma once

#include "Serveur.h"

// Print templates in the report store ("etat" with genre "modele"): saved whole from the
// "etat" field, replaced and deleted by id.
namespace Modeles {

Reponse enregistrer(Contexte &c);
Reponse supprimer(Contexte &c);

// A report query ("donnees" with an "etat" field) run over the records of "fiches": each
// column a path of fields, link fields ("Id Client"…) followed through "liens" (link field →
// table; the client and supplier links lead to "Répertoire" by default), filters, sorts, the
// record ids, the row limit and the sums of the columns whose footer is "somme". A field no
// record of its table has answers "Champ inconnu : " + its name.
Reponse donnees(Contexte &c);

} // namespace Modeles
