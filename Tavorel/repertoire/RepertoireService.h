#pragma once

#include <QObject>
#include <QString>

#include <QCoroTask>

// The contacts service, as far as the deletion of records needs it. Main thread; keeps nothing.
class RepertoireService : public QObject
{
    Q_OBJECT

public:
    // Created on first use.
    static RepertoireService &shared();

    // Moves the record `code` of the table `post` ("Répertoire", "Groupes", "Adresses"...) to the
    // server's trash: the bare "enregistrer" with the action "supprimer". A status outside
    // 200-299 throws APIError::httpError, a reply with "ok" false APIError::serveur with its
    // "erreur"; an expired session is renewed once and the request sent again.
    QCoro::Task<> supprimer(QString post, QString code);

private:
    RepertoireService() = default;
};
