#pragma once

#include <QString>

#include <QCoroTask>

// The server's trash, shared by every window that deletes records.
namespace Corbeille {

// Moves the record `code` of the table `post` ("Répertoire", "Groupes", "Adresses"...) to the
// server's trash: the bare "enregistrer" with the action "supprimer". A status outside 200-299
// throws APIError::httpError, a reply with "ok" false APIError::serveur with its "erreur"; an
// expired session is renewed once and the request sent again. Main thread.
QCoro::Task<> deplacer(QString post, QString code);

} // namespace Corbeille
