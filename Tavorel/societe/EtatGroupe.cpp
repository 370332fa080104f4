/*
 * Holds one user group while its window edits it, and turns server replies into that state.
 * chargementInitial() installs the group, then reads its rights and users; enregistrer() sends the
 * name first and the rights after it, because the rights need the id that a new group gets only
 * once it has been created. The addition of a user is a small dialogue of its own:
 * commencerAjout() opens it, ajouter() sends it and may come back asking for credentials. The
 * coroutines that touch members after a wait hold a QPointer to this object and test it first,
 * since the window can be destroyed meanwhile. Changes are announced through change().
 */
#include "societe/EtatGroupe.h"

#include "commun/Notifications.h"
#include "gestion/OrigineFiche.h"
#include "infos/InfosEdition.h"
#include "repertoire/RepertoireService.h"
#include "session/AuthViewModel.h"

#include "APIError.h"
#include "AppelAction.h"
#include "DecodageJson.h"
#include "Normalisation.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

using namespace Qt::StringLiterals;

// A value that is not an object gives nullopt, which is distinct from a decoded reply whose fields
// are all absent.
std::optional<EtatGroupe::ReponseGroupe>
EtatGroupe::ReponseGroupe::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    ReponseGroupe r;
    r.ok = DecodageJson::booleen(o.value(u"ok"_s));
    r.erreur = DecodageJson::texte(o.value(u"erreur"_s));
    r.manque = DecodageJson::booleen(o.value(u"manque"_s));
    // An absent or null key leaves the list unset, [] gives an empty list, and another type such
    // as 3 rejects the whole reply.
    const QJsonValue u = o.value(u"utilisateurs"_s);
    if (u.isArray()) {
        QList<Utilisateur> liste;
        for (const QJsonValue &e : u.toArray()) {
            const QJsonObject eo = e.toObject();
            const auto id = DecodageJson::entier64(eo.value(u"id"_s));
            const QJsonValue nom = eo.value(u"nom"_s);
            const QJsonValue login = eo.value(u"login"_s);
            // toObject() on a non-object gives an empty object, so the lookups above are harmless
            // on a bad entry and this one test rejects it.
            if (!e.isObject() || !id || !nom.isString() || !login.isString())
                return std::nullopt;
            liste.append({*id, nom.toString(), login.toString()});
        }
        r.utilisateurs = liste;
    } else if (!u.isUndefined() && !u.isNull()) {
        return std::nullopt;
    }
    return r;
}

// Returns the id of the first row with this code. A missing level of the reply reads as an empty
// object in Qt, so the lookup chain itself needs no tests; a list that can't be decoded and a code
// that isn't found both give nullopt.
std::optional<qint64> EtatGroupe::idDuCode(const QJsonValue &reponse, const QString &code)
{
    const QJsonValue groupes = reponse.toObject().value(u"listes"_s).toObject().value(u"groupes"_s);
    const auto lignes = LigneBrute::listeDepuisJSON(groupes);
    if (!lignes)
        return std::nullopt;
    for (const LigneBrute &l : *lignes)
        if (l.code() == code)
            return l.id();
    return std::nullopt;
}

// The base class is built first, so origine() can already be read to initialise m_infos.
EtatGroupe::EtatGroupe(FenetreGroupe fenetre, AuthViewModel *auth, std::function<void()> fermer,
                       QObject *parent)
    : FicheEnCoursDe<GroupeSaisie>(*OrigineFiche::ouverte(auth), parent),
      m_fenetre(std::move(fenetre)), m_auth(auth), m_fermer(std::move(fermer)),
      m_infos(new InfosEdition(u"Groupes"_s, origine().valeur(), this))
{
    // Ties the lifetime of the origin to this object, which keeps using it for its requests.
    origine().setParent(this);
    texteRemplacee = u"Le groupe a changé pendant l'opération : rien n'a été envoyé."_s;
    // The rights count in modifiee(), so their changes are passed on as changes of this object;
    // the window refreshes its title from that one signal.
    connect(m_infos, &InfosEdition::change, this, &FicheEnCours::change);
    connect(this, &FicheEnCours::refus, this, [this](const QString &motif) { setErreur(motif); });
}

// False without a session or a signed-in user. The same test decides whether the rights are loaded
// and saved here and whether the window offers the add button.
bool EtatGroupe::reglagesAutorises() const
{
    return m_auth && m_auth->utilisateur() && m_auth->utilisateur()->velcour;
}

bool EtatGroupe::modifiee() const
{
    return FicheEnCoursDe<GroupeSaisie>::modifiee() || m_infos->estModifie();
}

// Shows the saved name, not the one being typed, so the title stays put until a save succeeds.
QString EtatGroupe::titre() const
{
    return code().isEmpty() ? u"Nouveau groupe"_s : u"Groupe "_s + nomOriginal();
}

// A contact is enough at first. Once the server has asked for credentials (demande), login and
// password must both be filled in: a login with an empty password gives false.
bool EtatGroupe::ajoutPossible() const
{
    if (!m_ajout || !m_ajout->contact || m_ajoutEnCours)
        return false;
    return !m_ajout->demande || (!m_ajout->login.isEmpty() && !m_ajout->motDePasse.isEmpty());
}

void EtatGroupe::setNom(const QString &nom)
{
    modifier([&](GroupeSaisie &v) { v.nom = nom; });
}

void EtatGroupe::setErreur(std::optional<QString> erreur)
{
    m_erreur = std::move(erreur);
    Q_EMIT change();
}

// Replaces the whole addition; nullopt ends it. ajouter() compares the id held here with the one
// it started with.
void EtatGroupe::setAjout(std::optional<Ajout> ajout)
{
    m_ajout = std::move(ajout);
    Q_EMIT change();
}

// A second call does nothing once the group is installed. Without a row the group is new: id 0,
// empty code, and no request is sent.
QCoro::Task<> EtatGroupe::chargementInitial()
{
    if (pret())
        co_return;
    if (!m_fenetre.ligne) {
        installer(0, QString(), GroupeSaisie{});
        co_return;
    }
    const LigneBrute &ligne = *m_fenetre.ligne;
    // Comes before the waits because the calls below read id() and nomOriginal(), which are set
    // here.
    installer(ligne.id(), ligne.code(), GroupeSaisie{ligne.texte(u"Nom"_s)});
    QPointer<EtatGroupe> moi(this);
    if (reglagesAutorises()) {
        QCoro::Task<> t = m_infos->charger(origine().societe(), id());
        co_await std::move(t);
        if (!moi)
            co_return;
    }
    co_await chargerUtilisateurs();
}

// A failed request gives nullopt instead of an exception: enregistrer() calls this after the
// server has accepted the group, and a failed search must not turn that into a failed save.
QCoro::Task<std::optional<qint64>> EtatGroupe::chercherId(QString code)
{
    const Origine origine = this->origine().valeur();
    try {
        QCoro::Task<QJsonValue> t =
            appelAction<QJsonValue>(APIEndpoint::societe(), origine, u"lire"_s);
        const QJsonValue r = co_await std::move(t);
        co_return idDuCode(r, code);
    } catch (...) {
        co_return std::nullopt;
    }
}

// Returns true when the group is saved or had nothing to save, and false when it isn't loaded, is
// busy, has no name, can't be captured or meets an error. With fermer it also closes the window,
// unless something is still modified.
QCoro::Task<bool> EtatGroupe::enregistrer(bool fermer)
{
    if (!pret() || occupe())
        co_return false;
    if (!modifiee()) {
        if (fermer && m_fermer)
            m_fermer();
        co_return true;
    }
    // The empty test, the comparison with the saved name and the request use this normalised name,
    // not the text as typed.
    const QString nom = Normalisation::sansBlancsUnicode(v().nom).toString();
    if (nom.isEmpty()) {
        setErreur(texteNomVide);
        co_return false;
    }
    const std::optional<Instantane> instantane = prendre();
    if (!instantane)
        co_return false;
    m_erreur.reset();
    Q_EMIT change();
    QPointer<EtatGroupe> moi(this);
    const Origine origine = instantane->prise.origine;
    try {
        // The name is sent when it differs or when the group has no code yet; a change of rights
        // alone skips this request.
        if (nom != nomOriginal() || instantane->prise.code.isEmpty()) {
            Formulaire champs;
            champs.insert(u"Nom"_s, nom);
            QCoro::Task<QString> t = RepertoireService::shared().enregistrer(
                origine, u"Groupes"_s, instantane->prise.code, champs);
            const QString recu = co_await std::move(t);
            if (!moi)
                co_return false;
            if (instantane->prise.code.isEmpty()) {
                // The code is kept before the id is searched for. If the search finds nothing, the
                // group has a code but id 0, and the rights are left out below.
                definirCode(recu);
                QCoro::Task<std::optional<qint64>> recherche = chercherId(recu);
                const std::optional<qint64> trouve = co_await std::move(recherche);
                if (!moi)
                    co_return false;
                if (trouve) {
                    definirId(*trouve);
                    if (reglagesAutorises()) {
                        // Reads the rights of the group just created; until now there was no id to
                        // read them for.
                        QCoro::Task<> t = m_infos->charger(origine.societe, *trouve);
                        co_await std::move(t);
                        if (!moi)
                            co_return false;
                    }
                }
            }
        }
        // The saved name is the one sent; a name typed meanwhile stays as typed.
        marquerEnregistre(*instantane, GroupeSaisie{nom});
        // Runs after the name is marked as saved, so an exception here leaves only the rights to
        // send again.
        if (reglagesAutorises() && id() > 0 && m_infos->estModifie()) {
            QCoro::Task<> t = m_infos->enregistrer();
            co_await std::move(t);
        }
    } catch (...) {
        // Tested before anything else in the handler, because setErreur() below works on this
        // object.
        if (!moi)
            co_return false;
        instantane->prise.occupation.liberer();
        const auto e = std::current_exception();
        try {
            std::rethrow_exception(e);
        } catch (const APIError &a) {
            setErreur(a.errorDescription());
        } catch (...) {
            setErreur(u"Enregistrement impossible"_s);
        }
        co_return false;
    }
    if (!moi)
        co_return false;
    // Not busy any more before the window may close.
    instantane->prise.occupation.liberer();
    Notifications::shared().poster(Notifications::groupesModifies);
    // Tested again because the user may have typed during the save: with "A" sent and "AB" now in
    // the field, the window stays open.
    if (fermer && m_fermer && !modifiee())
        m_fermer();
    co_return true;
}

// The request names the group by its saved name, so a group without an id or a saved name is
// skipped. A failure or an undecodable reply keeps the list already shown, without an error
// message.
QCoro::Task<> EtatGroupe::chargerUtilisateurs()
{
    if (id() <= 0 || nomOriginal().isEmpty() || !origine().valide())
        co_return;
    QPointer<EtatGroupe> moi(this);
    Formulaire champs;
    champs.insert(u"groupe"_s, nomOriginal());
    const Origine origine = this->origine().valeur();
    try {
        QCoro::Task<std::optional<ReponseGroupe>> t = appelAction<std::optional<ReponseGroupe>>(
            APIEndpoint::societe(), origine, u"groupe-utilisateurs"_s, champs);
        const std::optional<ReponseGroupe> r = co_await std::move(t);
        if (!moi || !r)
            co_return;
        // A decoded reply without the list means no users, and empties the display.
        m_utilisateurs = r->utilisateurs.value_or(QList<Utilisateur>{});
        Q_EMIT change();
    } catch (...) {
    }
}

void EtatGroupe::commencerAjout()
{
    // The new id tells this addition apart from an earlier one whose answer may still be on its
    // way.
    setAjout(Ajout{QUuid::createUuid(), std::nullopt, {}, {}, false, std::nullopt});
}

QCoro::Task<> EtatGroupe::ajouter()
{
    // One addition at a time: a second click while one runs does nothing.
    if (!m_ajout || !m_ajout->contact || m_ajoutEnCours)
        co_return;
    if (!origine().autoriser())
        co_return;
    // A copy, since m_ajout can be replaced or cleared while the request runs.
    Ajout copie = *m_ajout;
    Formulaire champs;
    champs.insert(u"groupe"_s, nomOriginal());
    champs.insert(u"id"_s, QString::number(copie.contact->id));
    if (copie.demande) {
        champs.insert(u"login"_s, copie.login);
        champs.insert(u"motdepasse"_s, copie.motDePasse);
    }
    m_ajoutEnCours = true;
    Q_EMIT change();
    QPointer<EtatGroupe> moi(this);
    const Origine origine = this->origine().valeur();
    std::optional<ReponseGroupe> reponse;
    std::optional<QString> echec;
    try {
        QCoro::Task<ReponseGroupe> t = appelAction<ReponseGroupe>(APIEndpoint::societe(), origine,
                                                                  u"groupe-ajouter"_s, champs);
        reponse = co_await std::move(t);
    } catch (const APIError &e) {
        echec = e.errorDescription();
    } catch (...) {
        echec = u"Ajout impossible"_s;
    }
    if (!moi)
        co_return;
    // Cleared before the test below; otherwise an addition abandoned midway would block the
    // following ones.
    m_ajoutEnCours = false;
    // The sheet was closed meanwhile: nothing to show the answer in.
    if (!m_ajout || m_ajout->id != copie.id) {
        Q_EMIT change();
        co_return;
    }
    if (echec) {
        copie.erreur = echec;
        setAjout(copie);
        co_return;
    }
    // Tested before ok, so a reply holding both asks for credentials. This is not an error: the
    // old message goes, and the next ajouter() sends login and password. An absent key does not
    // equal true.
    if (reponse->manque == true) {
        copie.demande = true;
        copie.erreur.reset();
        setAjout(copie);
    } else if (reponse->ok == true) {
        setAjout(std::nullopt);
        // The list is read again from the server instead of appending the contact locally.
        co_await chargerUtilisateurs();
    } else {
        copie.erreur = reponse->erreur.value_or(u"Ajout impossible"_s);
        setAjout(copie);
    }
}

#include "moc_EtatGroupe.cpp"
