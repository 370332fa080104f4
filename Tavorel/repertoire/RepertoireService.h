#pragma once

#include "repertoire/EtatMotDePasse.h"
#include "repertoire/ReponseFusion.h"
#include "repertoire/ReponsePhoto.h"
#include "repertoire/Remplacement.h"

#include "Formulaire.h"

#include <QList>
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

    // The directory's tools. Each is one action of its endpoint through appelAction: the form
    // gets "societe" and "action", a refusal arrives as the APIError it makes, an expired session
    // is renewed once.

    // "client-password": "etat" (does client `id` have a password) and "modifier" (sets it).
    // The password goes only into that request's form.
    QCoro::Task<EtatMotDePasse> etatMotDePasse(qint64 societe, qint64 id);
    QCoro::Task<EtatMotDePasse> modifierMotDePasse(qint64 societe, qint64 id, QString passe);

    // "remplacer": `action` is "champs", "apercu", "remplacer" or "annuler"; `champs` carries
    // "table" and the action's own fields.
    QCoro::Task<Remplacement::Reponse> remplacer(qint64 societe, QString action, Formulaire champs);

    // "fusion": "liens" or "fusionner" with "ids" (ascending, joined by ",") and "garder".
    QCoro::Task<ReponseFusion> fusion(qint64 societe, QString action, QList<qint64> ids,
                                      qint64 garder);

    // "repertoire-photo": "envoyer" (with "format" and "donnees") or "supprimer" of record `id`.
    QCoro::Task<ReponsePhoto> photo(qint64 societe, QString action, qint64 id, Formulaire champs);

private:
    RepertoireService() = default;
};
