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
QCoro::Task<> deplacer(QString post, QString code);

// The bare "enregistrer" with `form` as given (deletions and the generic record save): the reply
// body once its envelope refused nothing. Every refusal becomes APIError::serveur with its text
// ("inconnue" when absent), "droits" included; an expired session is renewed once and the same
// form sent again.
QCoro::Task<QByteArray> envoyer(Formulaire form);

// The same for a record window: the form as given, sent only while the session is still the
// record's origin (APIError::origineQuittee otherwise, also before the repeat after a re-login).
QCoro::Task<> deplacer(Origine origine, QString post, QString code);
QCoro::Task<QByteArray> envoyer(Origine origine, Formulaire form);

} // namespace Corbeille
