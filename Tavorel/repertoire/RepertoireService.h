#pragma once

#include "Formulaire.h"
#include "Origine.h"
#include "LigneBrute.h"
#include "RepertoireSnapshot.h"
#include "repertoire/FicheReponse.h"
#include "repertoire/SousListeReponse.h"

#include "repertoire/EtatMotDePasse.h"
#include "repertoire/Remplacement.h"
#include "repertoire/ReponseFusion.h"
#include "repertoire/ReponsePhoto.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>

// The contacts service: the directory's synchronisation with its stored copy, a contact's detail
// and lists, and the generic save and deletion of any record on "enregistrer". Main thread; keeps
// nothing but its clock. Every request is renewed once after a silent re-login when the session
// expired.
class RepertoireService : public QObject
{
    Q_OBJECT

public:
    // Created on first use.
    static RepertoireService &shared();

    // "repertoire4-<host>-<company>": the name of the company's directory in the table cache
    // (which scopes it further to the server address and the user).
    static QString cleRepertoire(qint64 societe);

    // Brings the company's stored directory up to date and returns it, already written: the
    // changes since its cursor, or everything when `complet`, when nothing is stored or when the
    // last whole load is more than seven days old. The reply is decoded and merged on the thread
    // pool. Throws APIError (invalidResponse for a reply without rows, a valid cursor or
    // "complet", or an incremental reply with nothing to merge into), Annulation when the
    // session changes meanwhile, or CacheTables::Erreur.
    QCoro::Task<RepertoireSnapshot> synchroniser(qint64 societe, bool complet);

    // One contact's record. Throws APIError (decodingError when "fiche" does not read).
    QCoro::Task<FicheDetail> fiche(qint64 societe, qint64 id);

    // One list of a contact, as the server sent it (its "ok" and "erreur" are the caller's).
    // "achats" is served from the purchases list of the list service instead, newest first.
    QCoro::Task<SousListeReponse> sousListe(qint64 societe, qint64 id, QString quoi);

    // The lists of the document tabs `onglets`, one request after the other. Never throws: a
    // failed or refused list gives its tab title in `echecs`, an empty one is left out.
    QCoro::Task<DocumentsRepertoire> documents(qint64 societe, qint64 id, QStringList onglets);

    // The order of a contact's purchases: the later "Date" text first (code-point order), then
    // the larger id. Whether `a` comes before `b`.
    static bool ordreAchats(const LigneBrute &a, const LigneBrute &b);
    // The word a document tab asks for: "reglements" for "Réglements", else the title in
    // lower case.
    static QString quoiDOnglet(const QString &titre);

    // Tests set the clock; the real one otherwise.
    void definirHorloge(std::function<QDateTime()> horloge) { m_horloge = std::move(horloge); }
    QDateTime maintenant() const;
    // The directory's tools. Each is one action of its endpoint through appelAction: the form
    // gets "societe" and "action", a refusal arrives as the APIError it makes, an expired session
    // is renewed once.

    // The tools that change records exist only under the origin of the window that asks (see
    // sousOrigine): its company, nothing sent once the session has left it.

    // "client-password": "etat" (does client `id` have a password) and "modifier" (sets it).
    // The password goes only into that request's form.
    QCoro::Task<EtatMotDePasse> etatMotDePasse(qint64 societe, qint64 id);
    QCoro::Task<EtatMotDePasse> modifierMotDePasse(Origine origine, qint64 id, QString passe);

    // "remplacer": `action` is "champs", "apercu", "remplacer" or "annuler"; `champs` carries
    // "table" and the action's own fields.
    QCoro::Task<Remplacement::Reponse> remplacer(Origine origine, QString action,
                                                 Formulaire champs);

    // "fusion": "liens" or "fusionner" with "ids" (ascending, joined by ",") and "garder".
    QCoro::Task<ReponseFusion> fusion(Origine origine, QString action, QList<qint64> ids,
                                      qint64 garder);

    // "repertoire-photo": "envoyer" (with "format" and "donnees") or "supprimer" of record `id`.
    QCoro::Task<ReponsePhoto> photo(Origine origine, QString action, qint64 id, Formulaire champs);

    // A record window's reads and writes: sent under its origin (its company, never the
    // session's), and not at all once the session has left it (APIError::origineQuittee).
    QCoro::Task<FicheDetail> fiche(Origine origine, qint64 id);
    QCoro::Task<SousListeReponse> sousListe(Origine origine, qint64 id, QString quoi);
    // Stops between two lists as soon as `voulu` says the caller no longer wants them (the
    // window closed or moved to another record); the lists not asked are left out.
    QCoro::Task<DocumentsRepertoire> documents(Origine origine, qint64 id, QStringList onglets,
                                               std::function<bool()> voulu);
    // Writes `champs` into the record `code` of the table `post`; the reply body, trimmed (""
    // when it is not UTF-8). "post" and "code" come from the arguments, whatever `champs` holds.
    // Throws APIError: a reply with "ok" false gives serveur with its "erreur" ("inconnue").
    QCoro::Task<QString> enregistrer(Origine origine, QString post, QString code,
                                     Formulaire champs);
    // Moves the record `code` of the table `post` to the server's trash (Corbeille::deplacer).
    QCoro::Task<> supprimer(Origine origine, QString post, QString code);

private:
    RepertoireService() = default;

    QCoro::Task<FicheDetail> ficheSous(std::optional<Origine> origine, qint64 societe, qint64 id);
    QCoro::Task<SousListeReponse> sousListeSous(std::optional<Origine> origine, qint64 societe,
                                                qint64 id, QString quoi);
    QCoro::Task<DocumentsRepertoire> documentsSous(std::optional<Origine> origine,
                                                   qint64 societe, qint64 id,
                                                   QStringList onglets,
                                                   std::function<bool()> voulu);

    std::function<QDateTime()> m_horloge;
};
