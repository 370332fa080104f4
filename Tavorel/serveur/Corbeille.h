#pragma once

#include "Formulaire.h"
#include "Origine.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

// The server's trash, shared by every window that deletes records.
namespace Corbeille {

// Moves the record `code` of the table `post` ("Répertoire", "Groupes", "Adresses"...) to the
// server's trash: the bare "enregistrer" with the action "supprimer". A status outside 200-299
// throws APIError::httpError, a reply with "ok" false APIError::serveur with its "erreur"; an
// expired session is renewed once and the request sent again. Main thread.
// The request has no company field: the server applies the session's. So it is sent only while
// the session is still `origine` (APIError::origineQuittee otherwise, also before the repeat
// after a re-login): a code taken in one company never trashes the same code of another.
QCoro::Task<> deplacer(Origine origine, QString post, QString code);

// The bare "enregistrer" with `form` as given (deletions and the generic record save), under
// `origine` as above: the reply body once its envelope refused nothing. Every refusal becomes
// APIError::serveur with its text ("inconnue" when absent), "droits" included.
QCoro::Task<QByteArray> envoyer(Origine origine, Formulaire form);

} // namespace Corbeille
