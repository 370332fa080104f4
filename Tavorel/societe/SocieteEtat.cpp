/*
 * Holds the data behind the company window as pairs of copies, edited and loaded, whose difference
 * is what counts as modified. charger() fetches the record, options and lists in one request,
 * fills the copies that carry no edits, then lets the two field editors load. enregistrer() sends
 * the record with the options first and the editors after it; a completed trash run ends with a
 * new load. These are coroutines, so after a wait they check that the object still exists before
 * touching it again. Requests sent from here carry the origin taken at their start, whatever the
 * session does meanwhile.
 */
#include "societe/SocieteEtat.h"

#include "commun/Alerte.h"
#include "commun/Notifications.h"
#include "gestion/OrigineFiche.h"
#include "infos/InfosEdition.h"
#include "listes/ColonneSpec.h"
#include "listes/Suppression.h"
#include "session/AuthViewModel.h"
#include "session/DemandesFenetres.h"

#include "APIError.h"
#include "AppelAction.h"
#include "DecodageJson.h"
#include "TacheDetachee.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <algorithm>

using namespace Qt::StringLiterals;

// The names are both the columns read from the record and the form fields the save sends, so a
// name added here is loaded, compared and sent. A flag column must also be named in
// valeursDepuis() to be reduced to "1" or "0".
const QStringList SocieteEtat::champsSociete{
    u"Nom"_s, u"Domaine"_s, u"Site"_s, u"Dossier"_s, u"Archivée"_s, u"SSL"_s, u"Nom Site"_s};

const QList<std::pair<QString, QString>> SocieteEtat::optionsLocales{
    {u"MajStock"_s, u"Mise à jour du stock"_s},
    {u"TransfertCompta"_s, u"Transfert en comptabilité"_s}};

QList<SocieteEtat::Onglet> SocieteEtat::onglets()
{
    return {Onglet::identite, Onglet::parametrage, Onglet::preferences, Onglet::automatismes};
}

QString SocieteEtat::texte(Onglet onglet)
{
    switch (onglet) {
    case Onglet::identite:
        return u"Identité"_s;
    case Onglet::parametrage:
        return u"Paramétrage"_s;
    case Onglet::preferences:
        return u"Préférences"_s;
    case Onglet::automatismes:
        return u"Automatismes"_s;
    }
    return {};
}

// The match is exact on the displayed title, accents included: renaming a tab in texte() also
// changes what a request for that tab must carry. An unknown or empty text gives no tab.
std::optional<SocieteEtat::Onglet> SocieteEtat::ongletDepuis(const QString &texte)
{
    for (const Onglet o : onglets())
        if (SocieteEtat::texte(o) == texte)
            return o;
    return std::nullopt;
}

// Must equal the key the reply uses under "listes", since lignes() looks the rows up with it; an
// absent key reads as an empty list.
QString SocieteEtat::cleListe(Membre membre)
{
    return membre == Membre::groupes ? u"groupes"_s : u"automatismes"_s;
}

QString SocieteEtat::tableServeur(Membre membre)
{
    return membre == Membre::groupes ? u"Groupes"_s : u"Automatismes"_s;
}

QString SocieteEtat::mot(Membre membre)
{
    return membre == Membre::groupes ? u"groupe"_s : u"automatisme"_s;
}

std::optional<SocieteEtat::Reponse> SocieteEtat::Reponse::depuisJSON(const QJsonValue &json)
{
    // A reply that is not an object is refused as a whole. Past that test, a part that is missing
    // or of another type stays empty and the rest is still read.
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    Reponse r;
    r.societe = LigneBrute::depuisJSON(o.value(u"societe"_s));
    if (const QJsonValue l = o.value(u"locales"_s); l.isObject()) {
        QMap<QString, qint64> locales;
        const QJsonObject lo = l.toObject();
        // An entry that does not read as an integer is left out and the others are kept. An empty
        // object gives an empty map, not an absent one.
        for (auto it = lo.begin(); it != lo.end(); ++it)
            if (const auto n = DecodageJson::entier64(it.value()))
                locales.insert(it.key(), *n);
        r.locales = locales;
    }
    if (const QJsonValue l = o.value(u"listes"_s); l.isObject()) {
        QMap<QString, QList<LigneBrute>> listes;
        const QJsonObject lo = l.toObject();
        for (auto it = lo.begin(); it != lo.end(); ++it)
            if (auto lignes = LigneBrute::listeDepuisJSON(it.value()))
                listes.insert(it.key(), *lignes);
        r.listes = listes;
    }
    return r;
}

QMap<QString, QString> SocieteEtat::valeursDepuis(const LigneBrute &societe)
{
    QMap<QString, QString> v;
    // Each listed column gets an entry, even one the record lacks, so the loaded copy and the
    // edited copy start with the same keys.
    for (const QString &c : champsSociete) {
        // The flags come as true, 1 or "1" depending on the server: all of them tick.
        if (c == u"Archivée"_s || c == u"SSL"_s)
            v.insert(c, estVrai(societe, c) ? u"1"_s : u"0"_s);
        else
            v.insert(c, societe.texte(c));
    }
    return v;
}

QString SocieteEtat::texteLocales(const QMap<QString, qint64> &locales)
{
    // The values stay JSON numbers: MajStock at 1 and TransfertCompta at 0 give
    // {"MajStock":1,"TransfertCompta":0}.
    QJsonObject o;
    for (auto it = locales.begin(); it != locales.end(); ++it)
        o.insert(it.key(), it.value());
    const QByteArray json = QJsonDocument(o).toJson(QJsonDocument::Compact);
    return json.isEmpty() ? u"{}"_s : QString::fromUtf8(json);
}

// The base class is initialised before m_env, so environnement.auth is read before the structure
// is moved from.
SocieteEtat::SocieteEtat(Environnement environnement, QObject *parent)
    : FicheEnCours(*OrigineFiche::ouverte(environnement.auth), parent),
      m_env(std::move(environnement))
{
    // As a child, the origin is destroyed with this object; adopterSession() gives its replacement
    // the same parent.
    origine().setParent(this);
    // The default steps ask parentDialogues() when they run, not now, so a window that appears
    // later still becomes the parent of the question.
    if (!m_env.confirmer)
        m_env.confirmer = [this](int nombre, QString mot) {
            return Suppression::confirmer(nombre, std::move(mot), parentDialogues());
        };
    if (!m_env.signaler)
        m_env.signaler = [this](Suppression::Bilan bilan) {
            return Suppression::signalerEchecs(std::move(bilan), parentDialogues());
        };
    creerEditeurs();
    if (m_env.auth) {
        // Not while a save or a trash run of the window is on its way: it follows once they end.
        connect(m_suivi, &SuiviSession::suivre, this, &SocieteEtat::suivreSession);
        // The staff flag is read at each use: what shows it follows another login.
        connect(m_env.auth, &AuthViewModel::utilisateurChange, this, &SocieteEtat::change);
    }
    // A notice about groups reloads on any tab, one about automations only while their tab is
    // shown. Either way charger() fetches everything, and its tests on the copies keep edits in
    // progress.
    connect(&Notifications::shared(), &Notifications::groupesModifiesRecue, this,
            [this] { lancerDetache(charger()); });
    connect(&Notifications::shared(), &Notifications::automatismesModifiesRecue, this, [this] {
        if (m_onglet == Onglet::automatismes)
            lancerDetache(charger());
    });
    connect(&Notifications::shared(), &Notifications::societeOngletRecue, this,
            &SocieteEtat::appliquerOngletDemande);
}

SocieteEtat::~SocieteEtat() = default;

// Builds both editors on the origin in force now, so a change of origin has to come first. On the
// first call the pointers are null and the deletes do nothing; later, a coroutine holding an
// editor through a QPointer sees it become null.
void SocieteEtat::creerEditeurs()
{
    delete m_infos;
    delete m_prefs;
    m_infos = new InfosEdition(u"Sociétés"_s, origine().valeur(), this);
    m_prefs = new InfosEdition(u"Préférences"_s, origine().valeur(), this);
    for (InfosEdition *e : {m_infos, m_prefs})
        connect(e, &InfosEdition::change, this, &SocieteEtat::change);
}

QWidget *SocieteEtat::parentDialogues() const
{
    return m_env.parent ? m_env.parent() : nullptr;
}

const QSet<qint64> &SocieteEtat::choisis(Membre membre) const
{
    return membre == Membre::groupes ? m_groupesChoisis : m_automatismesChoisis;
}

// Compares values instead of keeping a flag: a name changed from "A" to "B" and back to "A" counts
// as unmodified again.
bool SocieteEtat::estModifie() const
{
    return m_v != m_original || m_locales != m_localesOriginales || m_infos->estModifie() ||
           m_prefs->estModifie();
}

bool SocieteEtat::reglagesAutorises() const
{
    return m_env.auth && m_env.auth->utilisateur() && m_env.auth->utilisateur()->velcour;
}

// Until a record is loaded the map has no "Nom" and the session's title stands in. Once the key
// exists it wins, even when empty, so the title follows the typing.
QString SocieteEtat::titre() const
{
    QString nom;
    if (m_v.contains(u"Nom"_s))
        nom = m_v.value(u"Nom"_s);
    else if (m_env.auth)
        nom = m_env.auth->titreSociete().value_or(QString());
    return u"Société : "_s + nom;
}

QStringList SocieteEtat::modules() const
{
    QStringList m;
    for (const OngletInfos &o : m_prefs->onglets())
        if (!o.module.isEmpty() && !m.contains(o.module))
            m.append(o.module);
    std::sort(m.begin(), m.end());
    return m;
}

qint64 SocieteEtat::societe() const
{
    return origine().societe();
}

void SocieteEtat::setErreur(std::optional<QString> erreur)
{
    m_erreur = std::move(erreur);
    Q_EMIT change();
}

void SocieteEtat::definirChamp(const QString &colonne, const QString &valeur)
{
    // value() gives an empty text for an absent column too, hence contains(): an empty value can
    // still be stored for a new column. Returning without a signal when nothing differs keeps a
    // field bound both ways from looping.
    if (m_v.contains(colonne) && m_v.value(colonne) == valeur)
        return;
    m_v.insert(colonne, valeur);
    Q_EMIT change();
}

void SocieteEtat::cocher(const QString &colonne, bool coche)
{
    definirChamp(colonne, coche ? u"1"_s : u"0"_s);
}

void SocieteEtat::definirOptionLocale(const QString &cle, bool active)
{
    const qint64 n = active ? 1 : 0;
    // An absent key also reads as 0. Switching off an option the server did not send therefore
    // stores an explicit 0, which counts as a change and is sent by the save.
    if (m_locales.contains(cle) && m_locales.value(cle) == n)
        return;
    m_locales.insert(cle, n);
    Q_EMIT change();
}

void SocieteEtat::definirOnglet(Onglet onglet)
{
    if (onglet == m_onglet)
        return;
    m_onglet = onglet;
    // Settled before the signal, so whoever handles ongletChange() finds a module that exists, or
    // an empty one when there are none.
    if (onglet == Onglet::preferences)
        choisirModule();
    Q_EMIT ongletChange();
}

void SocieteEtat::definirModule(const QString &module)
{
    if (module == m_module)
        return;
    m_module = module;
    Q_EMIT change();
}

void SocieteEtat::choisirModule()
{
    // A module still listed is kept. Otherwise the first one is taken: with "Achats" and "Ventes"
    // listed and nothing chosen yet, "Achats". value(0) gives an empty text on an empty list,
    // where first() would not be allowed.
    const QStringList m = modules();
    if (!m.contains(m_module))
        definirModule(m.value(0));
}

void SocieteEtat::definirChoisis(Membre membre, QSet<qint64> ids)
{
    QSet<qint64> &choisis = membre == Membre::groupes ? m_groupesChoisis : m_automatismesChoisis;
    if (choisis == ids)
        return;
    choisis = std::move(ids);
    Q_EMIT change();
}

void SocieteEtat::appliquerOngletDemande()
{
    if (const auto o = ongletDepuis(DemandesFenetres::prendreOnglet()))
        definirOnglet(*o);
}

void SocieteEtat::suivreSession()
{
    if (!m_env.auth || origine().valide())
        return;
    // Unsaved edits stay with the company they were made in: the window keeps them (and says
    // it sends nothing) rather than lose them to the new company's values.
    if (estModifie() || (m_env.autresModifications && m_env.autresModifications()))
        return;
    // Without a company in the session there is nothing to adopt, so the present data stay.
    if (!m_env.auth->societe())
        return;
    adopterSession();
    lancerDetache(charger());
}

void SocieteEtat::adopterSession()
{
    // Cancelled first, so that the reply to a load already sent fails its token test and does not
    // write the former company's values into the cleared maps.
    m_tacheChargement.annuler();
    // The former origin is deleted only after changerOrigine() has switched the base class to the
    // new one, which would otherwise refer to a destroyed object. The editors come last because
    // they copy the new origin's value.
    OrigineFiche *ancienne = &origine();
    changerOrigine(*new OrigineFiche(*m_env.auth, this));
    delete ancienne;
    creerEditeurs();
    // Nothing of the previous company stays to be shown, saved or trashed under this one.
    m_v.clear();
    m_original.clear();
    m_locales.clear();
    m_localesOriginales.clear();
    m_listes.clear();
    m_logo.clear();
    m_groupesChoisis.clear();
    m_automatismesChoisis.clear();
    m_erreur.reset();
    // Raised before the signals, so the emptied maps are shown as a load under way. The charger()
    // that suivreSession() launches next lowers it.
    m_chargement = true;
    // The tabs have to bind to the new editors before change() makes them read values, as the
    // former editors are already deleted.
    Q_EMIT origineChange();
    Q_EMIT change();
}

QCoro::Task<> SocieteEtat::chargerEditeurs(QPointer<InfosEdition> infos,
                                           QPointer<InfosEdition> prefs, qint64 societe)
{
    // An editor with edits keeps them; a reload only refreshes an untouched one.
    if (infos && !infos->estModifie())
        co_await infos->charger(societe, societe);
    // Tested after the first wait on purpose: the preferences may have been edited, or their
    // editor deleted, while the information fields were loading.
    if (prefs && !prefs->estModifie())
        co_await prefs->charger(societe, societe);
}

QCoro::Task<> SocieteEtat::charger()
{
    const qint64 societe = origine().societe();
    if (societe <= 0 || !origine().valide()) {
        // Nothing will load: the window says why (its origin's line) and waits no longer.
        if (m_chargement) {
            m_chargement = false;
            Q_EMIT change();
        }
        co_return;
    }
    const TacheCle::Jeton jeton = m_tacheChargement.demarrer();
    QPointer<SocieteEtat> moi(this);
    const Origine origine = this->origine().valeur();
    m_chargement = true;
    Q_EMIT change();
    std::optional<QString> echec;
    std::optional<Reponse> reponse;
    try {
        QCoro::Task<Reponse> tache =
            appelAction<Reponse>(APIEndpoint::societe(), origine, u"lire"_s);
        reponse = co_await std::move(tache);
    } catch (...) {
        echec = Alerte::messageEchec(std::current_exception());
    }
    // A failed token means that a later load or a change of company has taken over. This one then
    // writes nothing, not even m_chargement, which now belongs to the newer load.
    if (!moi || !jeton)
        co_return;
    if (reponse) {
        if (reponse->societe) {
            const QMap<QString, QString> valeurs = valeursDepuis(*reponse->societe);
            // Equal copies mean no edits, which also holds on the first load, when both are empty.
            // With edits neither copy moves: if "A" was loaded and "B" typed, a reply with "C"
            // leaves both, and the window stays modified.
            if (m_v == m_original) {
                m_v = valeurs;
                m_original = valeurs;
            }
            m_logo = reponse->societe->texte(u"Logo"_s);
        }
        const QMap<QString, qint64> locales = reponse->locales.value_or(QMap<QString, qint64>{});
        if (m_locales == m_localesOriginales) {
            m_locales = locales;
            m_localesOriginales = locales;
        }
        // The lists hold no edits and are replaced whole; a reply without "listes" empties them.
        m_listes = reponse->listes.value_or(QMap<QString, QList<LigneBrute>>{});
        m_erreur.reset();
        // The first answer installs the company: its fields take typing from then on.
        if (!pret())
            installe(societe, QString());
    } else {
        // The values already shown stay, and the editors below still try their own load.
        m_erreur = echec;
    }
    // Shows the record and the lists without waiting for the editors; m_chargement stays true
    // until those are done.
    Q_EMIT change();
    QCoro::Task<> editeurs = chargerEditeurs(m_infos, m_prefs, societe);
    co_await std::move(editeurs);
    if (!moi || !jeton)
        co_return;
    // The modules come from the preference editor, so the choice has to wait for its load.
    choisirModule();
    m_chargement = false;
    Q_EMIT change();
}

QCoro::Task<bool> SocieteEtat::enregistrer()
{
    if (occupe())
        co_return false;
    // An unmodified window counts as saved, which lets enregistrerEtFermer() close it without a
    // request. A save already running gives false instead and leaves it open.
    if (!estModifie())
        co_return true;
    const std::optional<Prise> prise = commencer();
    if (!prise)
        co_return false;
    // Held until the coroutine ends: following the session in between would clear the maps and
    // delete the editors this save works on.
    const SuiviSession::Retenue retenue = m_suivi->retenir();
    QPointer<SocieteEtat> moi(this);
    const QPointer<InfosEdition> infos(m_infos);
    const QPointer<InfosEdition> prefs(m_prefs);
    const Origine origine = prise->origine;
    std::optional<QString> echec;
    try {
        if (m_v != m_original || m_locales != m_localesOriginales) {
            // What is sent becomes the loaded copy, not what is typed while the reply comes.
            const QMap<QString, QString> envoye = m_v;
            const QMap<QString, qint64> localesEnvoyees = m_locales;
            Formulaire champs;
            // The whole record goes, not just the changed columns, with the options as one JSON
            // text in a single field.
            for (auto it = envoye.begin(); it != envoye.end(); ++it)
                champs.insert(it.key(), it.value());
            champs.insert(u"locales"_s, texteLocales(localesEnvoyees));
            QCoro::Task<QJsonValue> tache =
                appelAction<QJsonValue>(APIEndpoint::societe(), origine, u"enregistrer"_s, champs);
            co_await std::move(tache);
            if (!moi)
                co_return false;
            // With "B" sent and "BC" typed during the wait, the loaded copy becomes "B" and the
            // window stays modified. The record counts as saved even if an editor fails below, so
            // the next save does not send it again unless it changed.
            m_original = envoye;
            m_localesOriginales = localesEnvoyees;
            Q_EMIT change();
        }
        // An exception here goes to the catch below: the preferences are then not sent and keep
        // their edits for the next save.
        if (infos) {
            QCoro::Task<> t = infos->enregistrer();
            co_await std::move(t);
        }
        if (moi && prefs) {
            QCoro::Task<> t = prefs->enregistrer();
            co_await std::move(t);
        }
    } catch (...) {
        echec = Alerte::messageEchec(std::current_exception());
    }
    if (!moi)
        co_return false;
    // Not busy any more before the window may close.
    prise->occupation.liberer();
    // Empty after a success, which also clears the message of an earlier failure.
    m_erreur = echec;
    Q_EMIT change();
    co_return !echec;
}

QCoro::Task<bool> SocieteEtat::enregistrerEtFermer()
{
    QPointer<SocieteEtat> moi(this);
    const bool ok = co_await enregistrer();
    // Typing that came after the send is not saved: the window stays open with it.
    if (moi && ok && !estModifie() && m_env.fermer)
        m_env.fermer();
    co_return ok;
}

void SocieteEtat::nouveau(Membre membre)
{
    // A group or an automation opened now sends under the session: only while it is the data's.
    if (!origine().autoriser())
        return;
    // A value without a row stands for a creation; ouvrir() passes the row to edit.
    if (membre == Membre::groupes) {
        if (m_env.ouvrirGroupe)
            m_env.ouvrirGroupe(FenetreGroupe{std::nullopt, QUuid::createUuid()});
    } else if (m_env.ouvrirAutomatisme) {
        m_env.ouvrirAutomatisme(FenetreAutomatisme{std::nullopt, QUuid::createUuid()});
    }
}

void SocieteEtat::ouvrir(Membre membre, const LigneBrute &ligne)
{
    if (!origine().autoriser())
        return;
    if (membre == Membre::groupes) {
        if (m_env.ouvrirGroupe)
            m_env.ouvrirGroupe(FenetreGroupe{ligne, QUuid::createUuid()});
    } else if (m_env.ouvrirAutomatisme) {
        m_env.ouvrirAutomatisme(FenetreAutomatisme{ligne, QUuid::createUuid()});
    }
}

QCoro::Task<> SocieteEtat::supprimer(Membre membre, QSet<qint64> choix)
{
    if (choix.isEmpty() || m_suppressionEnCours)
        co_return;
    // What the run acts on is taken at the click: the rows shown and the company they belong
    // to. A reload or a change of session meanwhile changes nothing of it.
    if (!origine().autoriser())
        co_return;
    const Origine origine = this->origine().valeur();
    QStringList codes;
    int sansCode = 0;
    const QList<LigneBrute> lignes = this->lignes(membre);
    QSet<qint64> trouves;
    for (const LigneBrute &l : lignes) {
        if (!choix.contains(l.id()))
            continue;
        trouves.insert(l.id());
        const QString code = l.code();
        if (code.isEmpty())
            ++sansCode;
        else
            codes.append(code);
    }
    // Selected ids that are no longer listed count as failures, like rows without a code. With 4,
    // 7 and 9 chosen, 4 having a code, 7 none and 9 not listed, one code is sent and sansCode is 1
    // + (3 - 2) = 2.
    sansCode += int(choix.size() - trouves.size());
    // A move to the trash, asking or running, ends under its company, then the window follows.
    const SuiviSession::Retenue retenue = m_suivi->retenir();
    // Every return below that still has the object goes through terminerSuppression(); otherwise
    // no other run could start.
    m_suppressionEnCours = true;
    QPointer<SocieteEtat> moi(this);
    const QString table = tableServeur(membre);
    // With no code to send there is nothing to ask: the question is skipped and the run goes on to
    // the report.
    bool confirme = codes.isEmpty();
    if (!codes.isEmpty()) {
        QCoro::Task<bool> question = m_env.confirmer(int(codes.size()), mot(membre));
        confirme = co_await std::move(question);
    }
    if (!moi)
        co_return;
    if (!confirme) {
        terminerSuppression();
        co_return;
    }
    // A session that left the origin during the question sends nothing: the run stops before
    // its first request and its report says why.
    Suppression::Bilan bilan;
    if (!codes.isEmpty()) {
        QCoro::Task<Suppression::Bilan> run =
            Suppression::mettreALaCorbeille(origine, table, codes);
        bilan = co_await std::move(run);
        if (!moi)
            co_return;
    }
    bilan.echecs += sansCode;
    definirChoisis(membre, {});
    // Reloads only when codes were sent and the run was not stopped. The busy flag is still set
    // meanwhile, so a new run is refused until this load ends.
    if (!codes.isEmpty() && !bilan.arret) {
        QCoro::Task<> rechargement = charger();
        co_await std::move(rechargement);
        if (!moi)
            co_return;
    }
    // Released before the report, so a report left open does not block another run.
    terminerSuppression();
    if (bilan.echecs > 0) {
        QCoro::Task<> rapport = m_env.signaler(bilan);
        co_await std::move(rapport);
    }
}

void SocieteEtat::terminerSuppression()
{
    m_suppressionEnCours = false;
}

#include "moc_SocieteEtat.cpp"
