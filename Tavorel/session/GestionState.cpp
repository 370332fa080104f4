/*
 * Holds the state behind the management tabs (filters, criteria, reductions, selections, cached
 * lists) and runs the contact search. Setters store a value, announce it when it differs, and
 * withdraw the active tab's reduction or restart the search where the change calls for it. Server
 * data is loaded by coroutines that compare the origin or company after each wait, so a late reply
 * for another session is dropped. definirOrigineSession() is the point where company-bound data is
 * thrown away, and suivre() drives it from the login state.
 */
#include "session/GestionState.h"

#include "commun/Alerte.h"
#include "commun/FinDialogue.h"
#include "session/AuthViewModel.h"

#include "APIEndpoint.h"
#include "APIError.h"
#include "AppelAction.h"
#include "FiltresGestion.h"
#include "Horodatage.h"
#include "PopupService.h"
#include "Reglages.h"
#include "SessionCourante.h"
#include "TacheDetachee.h"
#include "UrlServeur.h"
#include "UtilisateurEnregistre.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QMessageBox>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>

using namespace Qt::StringLiterals;

namespace {

// The reply of the action "liste": {"valeurs": [{"code", "libelle"}...]}, every key required.
struct ReponseValeursListe
{
    QList<GestionState::ValeurListe> valeurs;

    // A reply that is not an object turns into an empty one in toObject(), so it fails the array
    // test below. One unreadable entry rejects the whole reply instead of shortening the menu.
    static std::optional<ReponseValeursListe> depuisJSON(const QJsonValue &json)
    {
        const QJsonValue valeurs = json.toObject().value(u"valeurs"_s);
        if (!valeurs.isArray())
            return std::nullopt;
        ReponseValeursListe r;
        for (const QJsonValue &v : valeurs.toArray()) {
            auto valeur = GestionState::ValeurListe::depuisJSON(v);
            if (!valeur)
                return std::nullopt;
            r.valeurs.append(std::move(*valeur));
        }
        return r;
    }
};

// The server the value lists are asked of, as the user stored it, and the company.
QString origine(qint64 societe)
{
    return serveurCourant().saisi + u'|' + QString::number(societe);
}

// The reply of the action "prefs": the company's preferences, or null when it has none.
struct ReponsePrefs
{
    std::optional<PrefsFiltres> prefs;

    static std::optional<ReponsePrefs> depuisJSON(const QJsonValue &json)
    {
        // Two levels of absence are kept apart: a present reply with empty `prefs` means that the
        // company has none, while nullopt means that the reply could not be read.
        if (json.isNull())
            return ReponsePrefs{};
        auto prefs = PrefsFiltres::depuisJSON(json);
        if (!prefs)
            return std::nullopt;
        return ReponsePrefs{std::move(prefs)};
    }
};

// Stores `valeur` under `cle`; false when the entry held it already (an absent entry differs
// from any present one, an empty one included).
template <typename Map, typename V> bool remplacer(Map &map, const QString &cle, const V &valeur)
{
    const auto it = map.constFind(cle);
    if (it != map.cend() && *it == valeur)
        return false;
    map.insert(cle, valeur);
    return true;
}

const QString repertoire = u"Répertoire"_s;

// The pause that turns a burst of typing into one filtering pass.
constexpr std::chrono::milliseconds pauseRecherche{120};

} // namespace

std::optional<GestionState::ValeurListe>
GestionState::ValeurListe::depuisJSON(const QJsonValue &json)
{
    const QJsonObject o = json.toObject();
    const QJsonValue code = o.value(u"code"_s);
    const QJsonValue libelle = o.value(u"libelle"_s);
    if (!json.isObject() || !code.isString() || !libelle.isString())
        return std::nullopt;
    return ValeurListe{code.toString(), libelle.toString()};
}

// aujourdhui() runs during member initialisation and reads m_horloge through maintenant(), so
// m_horloge must be declared before m_compta in the class.
GestionState::GestionState(QObject *parent) : QObject(parent), m_compta(aujourdhui())
{}

QDateTime GestionState::maintenant() const
{
    return m_horloge ? m_horloge() : QDateTime::currentDateTimeUtc();
}

QDate GestionState::aujourdhui() const
{
    // The day is the one in Horodatage::zone(), not the UTC day: at 23:30 UTC, a zone one hour
    // ahead is already on the next date.
    return maintenant().toTimeZone(Horodatage::zone()).date();
}

void GestionState::setOngletActif(const QString &onglet)
{
    if (onglet == m_ongletActif)
        return;
    m_ongletActif = onglet;
    Q_EMIT ongletActifChange(m_ongletActif);
    // Répertoire has its own selection and the other tabs share one, so changing tabs can change
    // whether the current selection is empty, even though no selection moved.
    actualiserSelectionNonVide();
}

void GestionState::setCompta(const FiltresCompta &filtres)
{
    if (filtres == m_compta)
        return;
    m_compta = filtres;
    Q_EMIT comptaChange();
}

std::pair<std::optional<qint64>, std::optional<qint64>> GestionState::voisins(const QString &onglet,
                                                                             qint64 id) const
{
    const QList<qint64> ids = m_idsAffiches.value(onglet);
    const qsizetype i = ids.indexOf(id);
    // An id that is not displayed, or a tab without published ids, has no neighbours. With ids 4,
    // 7, 9, the id 7 gives 4 and 9, and the id 4 gives none and 7.
    if (i < 0)
        return {};
    std::optional<qint64> precedent, suivant;
    if (i > 0)
        precedent = ids.at(i - 1);
    if (i + 1 < ids.size())
        suivant = ids.at(i + 1);
    return {precedent, suivant};
}

void GestionState::suivreFiche(const QString &onglet, qint64 id)
{
    Q_EMIT ficheSuivie(onglet, id);
}

void GestionState::definirComptaInit(const QString &origine, const std::optional<ComptaInit> &init)
{
    // `origine` is the session the data was read for; data that arrives after the session changed
    // is ignored, so it cannot refill what definirOrigineSession() has just cleared.
    if (origine != m_origineSession || init == m_comptaInit)
        return;
    m_comptaInit = init;
    Q_EMIT comptaInitChange();
}

ValeursFiltres GestionState::valeursFiltres(const QString &onglet) const
{
    const auto it = m_filtresOnglet.constFind(onglet);
    // The defaults are returned without being stored. An entry in the map therefore means that
    // values were set for the tab, which chargerPrefsFiltres() relies on.
    return it != m_filtresOnglet.cend() ? *it : FiltresGestion::valeursParDefaut(onglet);
}

void GestionState::definirValeursFiltres(const QString &onglet, const ValeursFiltres &valeurs)
{
    if (!remplacer(m_filtresOnglet, onglet, valeurs))
        return;
    Q_EMIT filtresOngletChange(onglet);
    if (onglet == m_ongletActif)
        retirerReduction();
}

void GestionState::definirValeurFiltre(const QString &onglet, const QString &id,
                                       const QString &valeur)
{
    definirValeursFiltres(onglet, FiltresGestion::choisir(valeursFiltres(onglet), id, valeur));
}

void GestionState::setPrefsFiltres(const PrefsFiltres &prefs)
{
    if (prefs == m_prefsFiltres)
        return;
    m_prefsFiltres = prefs;
    Q_EMIT prefsFiltresChange();
}

QCoro::Task<> GestionState::chargerPrefsFiltres(QString onglet, qint64 societe)
{
    if (FiltresGestion::definitions(onglet, aujourdhui()).isEmpty())
        co_return;
    // Remembers the company asked for last. When a call for another company overtakes this one,
    // the comparison after the wait drops the older reply, whatever order the replies come in.
    m_societePrefs = societe;

    // The object can be destroyed while the coroutine is suspended. From the wait onwards, members
    // are reached through this pointer, once it has been tested.
    QPointer<GestionState> moi(this);
    std::optional<ReponsePrefs> reponse;
    // Named, never temporaries: g++ 12 destroys the temporary arguments of a coroutine twice.
    const APIEndpoint point = APIEndpoint::listes();
    const QString action = u"prefs"_s;
    try {
        reponse = co_await lectureAction<ReponsePrefs>(point, societe, action);
    } catch (const APIError &) {
        // Without the company's preferences the bars keep the ones they have.
        co_return;
    }
    if (!moi || moi->m_societePrefs != societe || !reponse->prefs)
        co_return;

    const PrefsFiltres &prefs = *reponse->prefs;
    moi->setPrefsFiltres(prefs);
    const QString reglements = u"Réglements"_s;
    // The preference is only a starting value: it is applied when the tab has no stored values
    // yet, so a choice made before or during the request is kept.
    if (onglet == reglements && prefs.encaisses && !moi->m_filtresOnglet.contains(reglements)) {
        ValeursFiltres v = FiltresGestion::valeursParDefaut(reglements);
        v.insert(u"encaisses"_s, u"1"_s);
        moi->definirValeursFiltres(reglements, v);
    }
}

void GestionState::definirListeFiltre(const QString &nom, const QList<ValeurListe> &valeurs)
{
    if (remplacer(m_listesFiltres, nom, valeurs))
        Q_EMIT listesFiltresChange(nom);
}

// A failure gives nullopt, whereas an empty list is a valid reply. The callers cache the second
// and not the first, which is what lets a later call ask again.
QCoro::Task<std::optional<QList<GestionState::ValeurListe>>>
GestionState::demanderListe(QString nom, bool table, qint64 societe)
{
    Formulaire champs;
    champs.insert(u"nom"_s, nom);
    champs.insert(u"genre"_s, table ? u"table"_s : QString());
    try {
        const ReponseValeursListe reponse = co_await lectureAction<ReponseValeursListe>(
            APIEndpoint::listes(), societe, u"liste"_s, std::move(champs));
        co_return reponse.valeurs;
    } catch (const APIError &) {
        // The menu keeps its fixed entries; the next showing of the bar asks again.
        co_return std::nullopt;
    }
}

void GestionState::adopterOrigineListes(const QString &origine)
{
    if (origine == m_origineListes)
        return;
    m_origineListes = origine;
    // The names are copied and the map emptied before the first signal, so a slot that reads or
    // refills the map neither meets old entries nor disturbs the loop.
    const QStringList noms = m_listesFiltres.keys();
    m_listesFiltres.clear();
    for (const QString &n : noms)
        Q_EMIT listesFiltresChange(n);
}

QCoro::Task<> GestionState::valeursListe(QString nom, bool table, qint64 societe)
{
    const QString o = origine(societe);
    // The origin must be settled before the cache is consulted: names are not tied to a company,
    // so an entry left from another one would otherwise be taken as this one's.
    adopterOrigineListes(o);
    if (m_listesFiltres.contains(nom))
        co_return;

    QPointer<GestionState> moi(this);
    QCoro::Task<std::optional<QList<ValeurListe>>> demande = demanderListe(nom, table, societe);
    const std::optional<QList<ValeurListe>> valeurs = co_await std::move(demande);
    // The origin is compared again because another call may have switched the cache to a different
    // server or company during the wait.
    if (!valeurs || !moi || moi->m_origineListes != o)
        co_return;
    moi->definirListeFiltre(nom, *valeurs);
}

QCoro::Task<QList<GestionState::ValeurListe>> GestionState::valeursListeDe(QString nom, bool table,
                                                                            qint64 societe)
{
    const QString o = origine(societe);
    // The session's company is the one the cache is for; another never takes it over.
    const std::optional<Origine> session = SessionCourante::shared().origine();
    // Asking for the values of a company other than the session's leaves the cache as it is; the
    // result then goes to the caller alone.
    if (session && session->societe == societe)
        adopterOrigineListes(o);
    if (o == m_origineListes && m_listesFiltres.contains(nom))
        co_return m_listesFiltres.value(nom);
    QPointer<GestionState> moi(this);
    QCoro::Task<std::optional<QList<ValeurListe>>> demande = demanderListe(nom, table, societe);
    const std::optional<QList<ValeurListe>> valeurs = co_await std::move(demande);
    // A failed request reaches the caller as an empty list, and nothing is cached.
    if (!valeurs)
        co_return {};
    // An entry filled by another call during the wait is left in place. The values are still
    // returned in that case, and also when the object is gone, since they live in the coroutine's
    // own frame.
    if (moi && moi->m_origineListes == o && !moi->m_listesFiltres.contains(nom))
        moi->definirListeFiltre(nom, *valeurs);
    co_return *valeurs;
}

void GestionState::definirDistincts(const QString &onglet,
                                    const QHash<QString, QStringList> &distincts)
{
    if (remplacer(m_distincts, onglet, distincts))
        Q_EMIT distinctsChange(onglet);
}

void GestionState::definirCriteres(const QString &onglet, const QList<CritereListe> &criteres)
{
    if (!remplacer(m_criteresListe, onglet, criteres))
        return;
    Q_EMIT criteresListeChange(onglet);
    if (onglet == m_ongletActif)
        retirerReduction();
    // The contact search is the only one run here; for the other tabs, the signal above is all
    // that happens. The search waits for the pause because criteria change as the user types.
    if (onglet == repertoire)
        rechercherContacts(false);
}

void GestionState::setCriteresActifs(const QList<CritereListe> &criteres)
{
    definirCriteres(m_ongletActif, criteres);
}

void GestionState::definirReduction(const QString &onglet, const QSet<qint64> &ids)
{
    // An empty set is stored like any other: it reduces the tab to no rows, which differs from
    // having no entry, where the whole list shows.
    if (!remplacer(m_reductions, onglet, ids))
        return;
    Q_EMIT reductionsChange(onglet);
    if (onglet == repertoire && m_ongletActif == repertoire)
        rechercherContacts(true);
}

void GestionState::retirerReduction(const QString &onglet)
{
    if (!m_reductions.remove(onglet))
        return;
    Q_EMIT reductionsChange(onglet);
    if (onglet == repertoire && m_ongletActif == repertoire)
        rechercherContacts(true);
}

void GestionState::reduireASelection()
{
    const QSet<qint64> &selection =
        m_ongletActif == repertoire ? m_selections.repertoire : m_selections.liste;
    // Without this test, an empty selection would reduce the list to nothing.
    if (!selection.isEmpty())
        definirReduction(m_ongletActif, selection);
}

void GestionState::viderRecherche()
{
    // The reduction goes first, so the setters called below find none left to withdraw and do not
    // announce it a second time.
    if (m_reductions.remove(m_ongletActif))
        Q_EMIT reductionsChange(m_ongletActif);
    if (m_ongletActif == repertoire)
        rechercherContacts(true);
    setTexte(QString());
    setCriteresActifs({});
}

void GestionState::effacerRecherche()
{
    // Works on a copy handed to definirFiltresParOnglet(), which compares old and new and sends
    // the signals. The search text is not touched here; viderRecherche() is what empties it.
    FiltresParOnglet filtres = m_filtresParOnglet;
    filtres.remove(m_ongletActif);
    definirFiltresParOnglet(filtres);
    if (m_ongletActif == u"Comptabilité") {
        FiltresCompta compta(aujourdhui());
        compta.mois = 0;
        setCompta(compta);
    } else if (m_ongletActif == u"Plan comptable") {
        setPlanComptable({});
    }
    // The entry is removed rather than overwritten with defaults: valeursFiltres() falls back to
    // them, and chargerPrefsFiltres() may apply the company's preference again.
    if (m_filtresOnglet.remove(m_ongletActif)) {
        Q_EMIT filtresOngletChange(m_ongletActif);
        retirerReduction();
    }
    setCriteresActifs({});
}

QString GestionState::origineCourante(qint64 societe)
{
    const std::optional<UtilisateurSession> u = utilisateurEnregistre();
    // User 7 in company 12 gives the address followed by "|7|12"; without a stored user the middle
    // part is empty, "||12". The value lists use a key without the user, so they outlive a change
    // of user on the same server and company.
    return urlServeur().toString() + u'|' + (u ? QString::number(u->id) : QString()) + u'|'
           + QString::number(societe);
}

void GestionState::definirOrigineSession(const QString &origine)
{
    // Several signals may report one login or company change. This test makes the repeats
    // harmless, so only a real change of origin clears anything.
    if (origine == m_origineSession)
        return;
    // Stored before any signal goes out: slots called below already see the new origin, and a
    // chargerPopups() still waiting finds that its own no longer matches.
    m_origineSession = origine;
    Q_EMIT origineSessionChange();
    if (m_comptaInit) {
        m_comptaInit.reset();
        Q_EMIT comptaInitChange();
    }
    // A journal is one company's: another's list is not filtered by a code it may not have,
    // which its chooser could not show.
    if (!m_compta.journal.isEmpty()) {
        FiltresCompta compta = m_compta;
        compta.journal.clear();
        setCompta(compta);
    }
    const QStringList tables = m_popups.keys();
    m_popups.clear();
    for (const QString &t : tables)
        Q_EMIT popupsChange(t);
    // Each company configures its own free fields.
    const QStringList champs = m_sousChamps.keys();
    m_sousChamps.clear();
    for (const QString &t : champs)
        Q_EMIT sousChampsChange(t);
    // The map is emptied first and the signals are sent from the old copy, so each slot finds the
    // reduction already gone.
    const Reductions reductions = std::exchange(m_reductions, {});
    for (auto it = reductions.cbegin(); it != reductions.cend(); ++it)
        Q_EMIT reductionsChange(it.key());
    selectionnerRepertoire({});
    selectionnerListe({});
    // A record window's previous and next come from these: never another company's rows.
    const IdsAffiches affiches = std::exchange(m_idsAffiches, {});
    for (auto it = affiches.cbegin(); it != affiches.cend(); ++it)
        Q_EMIT idsAffichesChange(it.key());
    // The search restarts once, after all the clearing, and only if a reduction was narrowing it.
    // The contacts, the text, the criteria and the per-tab filters are left as they were.
    if (reductions.contains(repertoire))
        rechercherContacts(true);
}

void GestionState::suivre(const AuthViewModel &auth)
{
    // Cutting the earlier connections first means that a second call follows the new view model
    // alone and does not react twice to one signal.
    for (const auto &c : std::as_const(m_suivi))
        disconnect(c);
    m_suivi.clear();
    const QPointer<const AuthViewModel> a(&auth);
    const auto actualiser = [this, a] {
        if (a)
            definirOrigineSession(origineCourante(a->societe() ? a->societe()->id : 0));
    };
    m_suivi.append(connect(&auth, &AuthViewModel::societeChange, this, actualiser));
    m_suivi.append(connect(&auth, &AuthViewModel::utilisateurChange, this, actualiser));
    m_suivi.append(connect(&auth, &AuthViewModel::isAuthenticatedChange, this, actualiser));
    // The signals only tell of later changes, so the state at the time of the call is taken here.
    // Without a company in use, the id 0 stands in the origin.
    actualiser();
}

void GestionState::setTexte(const QString &texte)
{
    if (texte != m_texte) {
        m_texte = texte;
        Q_EMIT texteChange(m_texte);
        retirerReduction();
    }
    // Runs even when the text is the same. Withdrawing a reduction above may already have started
    // an immediate search; this delayed one replaces it.
    rechercherContacts(false);
}

void GestionState::setTypeFiltre(const QString &type)
{
    if (type != m_typeFiltre) {
        m_typeFiltre = type;
        Q_EMIT typeFiltreChange(m_typeFiltre);
        retirerReduction();
    }
    rechercherContacts(false);
}

void GestionState::setMasquerContacts(bool masquer)
{
    if (masquer != m_masquerContacts) {
        m_masquerContacts = masquer;
        Q_EMIT masquerContactsChange(masquer);
    }
    // Unlike a new text or type, hiding contacts keeps the reduction, so the search goes on within
    // the same ids.
    rechercherContacts(false);
}

void GestionState::setTri(const QList<TriContact> &tri)
{
    if (tri != m_tri) {
        m_tri = tri;
        Q_EMIT triChange();
    }
    // A new sort order is applied without the typing pause, and the reduction stays.
    rechercherContacts(true);
}

void GestionState::setTriDemande(const std::optional<TriDemande> &demande)
{
    if (demande == m_triDemande)
        return;
    m_triDemande = demande;
    Q_EMIT triDemandeChange();
}

void GestionState::setTypesParametrage(const QList<TypesParametrage::TypeDoc> &types)
{
    if (types == m_typesParametrage)
        return;
    m_typesParametrage = types;
    Q_EMIT typesParametrageChange();
}

void GestionState::demanderFocusRecherche()
{
    // The counter grows with every request, so two requests in a row carry different values and
    // the second is still seen as a change.
    Q_EMIT demandeFocusRechercheChange(++m_demandeFocusRecherche);
}

void GestionState::setListesEnChargement(const QSet<QString> &listes)
{
    if (listes == m_listesEnChargement)
        return;
    m_listesEnChargement = listes;
    Q_EMIT listesEnChargementChange();
}

void GestionState::setPlanComptable(const FiltresPlanComptable &filtres)
{
    if (filtres == m_planComptable)
        return;
    m_planComptable = filtres;
    Q_EMIT planComptableChange();
}

void GestionState::definirFiltresParOnglet(const FiltresParOnglet &filtres)
{
    // Optionals keep a tab without stored filters apart from one whose stored filters happen to
    // equal a default value.
    const std::optional<FiltresListe> avant =
        m_filtresParOnglet.contains(m_ongletActif)
            ? std::optional(m_filtresParOnglet.value(m_ongletActif))
            : std::nullopt;
    const FiltresParOnglet ancien = std::exchange(m_filtresParOnglet, filtres);
    // The union of both key sets covers the tabs that disappear as well as those that appear.
    // value() returns a default object for a missing key, so presence is compared separately
    // below.
    QSet<QString> onglets(ancien.keyBegin(), ancien.keyEnd());
    onglets.unite(QSet<QString>(filtres.keyBegin(), filtres.keyEnd()));
    for (const QString &o : std::as_const(onglets)) {
        if (ancien.contains(o) != filtres.contains(o) || ancien.value(o) != filtres.value(o))
            Q_EMIT filtresParOngletChange(o);
    }
    const std::optional<FiltresListe> apres =
        filtres.contains(m_ongletActif) ? std::optional(filtres.value(m_ongletActif))
                                        : std::nullopt;
    // Only a change to the active tab's own filters ends its reduction; editing another tab's
    // filters leaves it.
    if (avant != apres)
        retirerReduction();
    rechercherContacts(false);
}

FiltresListe GestionState::filtresActifs() const
{
    const auto it = m_filtresParOnglet.constFind(m_ongletActif);
    return it != m_filtresParOnglet.cend() ? *it : filtresParDefaut(m_ongletActif);
}

void GestionState::setFiltresActifs(const FiltresListe &filtres)
{
    FiltresParOnglet tous = m_filtresParOnglet;
    tous.insert(m_ongletActif, filtres);
    definirFiltresParOnglet(tous);
}

FiltresListe GestionState::filtresParDefaut(const QString &onglet, QDate aujourdhui)
{
    static const QStringList dates{u"Factures"_s, u"Devis"_s, u"Commandes"_s, u"Livraisons"_s,
                                   u"Achats"_s};
    FiltresListe f = FiltresListe::parDefaut(aujourdhui);
    // The five tabs listed above keep the default period; every other tab starts with all periods
    // and the period filter off.
    if (dates.contains(onglet))
        return f;
    f.periode = PeriodeListe::toutes();
    f.periodeActive = false;
    // The bounds follow the new period when it has an interval; otherwise they keep the dates from
    // parDefaut().
    if (const auto intervalle = f.periode.intervalle(aujourdhui)) {
        f.debut = intervalle->first;
        f.fin = intervalle->second;
    }
    return f;
}

FiltresListe GestionState::filtresParDefaut(const QString &onglet) const
{
    return filtresParDefaut(onglet, aujourdhui());
}

ChampsFiltresListe GestionState::champsFiltres(const QString &onglet) const
{
    return ChampsFiltresListe::depuisColonnesOnglet(
        onglet, m_champsOnglet ? m_champsOnglet(onglet) : QList<QPair<QString, int>>());
}

QCoro::Task<> GestionState::chargerPopups(qint64 societe, QString table)
{
    const QString origine = origineCourante(societe);
    // Adopting the origin first empties the cache if it belonged to another session, so the test
    // below can only find entries of this one.
    definirOrigineSession(origine);
    if (m_popups.contains(table))
        co_return;
    QPointer<GestionState> moi(this);
    std::optional<Popups> lues = co_await PopupService::shared().lire(societe, table);
    // Popups stored by someone else during the wait win over this reply. After a failed reading
    // nothing is stored, so the next call reads again.
    if (!moi || !lues || moi->m_origineSession != origine || moi->m_popups.contains(table))
        co_return;
    moi->definirPopups(table, *lues);
}

void GestionState::definirPopups(const QString &table, const Popups &popups)
{
    if (m_popups.contains(table) && m_popups.value(table) == popups)
        return;
    m_popups.insert(table, popups);
    Q_EMIT popupsChange(table);
}

void GestionState::setModeleChoisi(const std::optional<ModeleChoisi> &modele)
{
    if (modele == m_modeleChoisi)
        return;
    m_modeleChoisi = modele;
    Q_EMIT modeleChoisiChange();
}

QCoro::Task<> GestionState::traiterModeleChoisi(QWidget *parent)
{
    if (!m_modeleChoisi)
        co_return;
    // A copy, because the box stays open across a wait during which the chosen model can be
    // replaced or reset.
    const ModeleChoisi modele = *m_modeleChoisi;
    QPointer<GestionState> moi(this);
    // The box belongs to `parent` and may be destroyed with it while open. The pointer then turns
    // null and the deletion below is skipped.
    QPointer<QMessageBox> boite = new QMessageBox(parent);
    boite->setWindowModality(Qt::WindowModal);
    Alerte::remplir(*boite, modele.nom,
                    u"Exécution « "_s + modele.genre + u" » depuis ce poste : bientôt disponible."_s);
    boite->setStandardButtons(QMessageBox::Ok);
    // open() returns at once, so the event loop keeps running and the coroutine waits for the box
    // to finish on the next line.
    boite->open();
    co_await FinDialogue(boite);
    if (boite)
        boite->deleteLater();
    if (moi)
        moi->setModeleChoisi(std::nullopt);
}

void GestionState::chargerContacts(const QList<Contact> &contacts)
{
    m_contacts = contacts;
    QMap<QString, QChar> libres;
    for (const Contact &c : contacts) {
        // Collects the distinct "I-" and "D-" keys over all contacts; the map keeps one entry for
        // a key found in many of them, and each gets the same type 'T'.
        for (auto it = c.supplement.keyBegin(); it != c.supplement.keyEnd(); ++it) {
            if (it->startsWith(u"I-") || it->startsWith(u"D-"))
                libres.insert(*it, u'T');
        }
    }
    definirSousChampsDetectes(repertoire, SousChamp::detectes(libres));
    rechercherContacts(true);
}

void GestionState::rechercherContacts(bool immediat)
{
    // Starting a new token makes the previous search stale: it stops after its pause, or its
    // result is dropped. m_rechercheEnCours therefore stays true until the latest search delivers.
    const TacheCle::Jeton jeton = m_recherche.demarrer();
    m_rechercheEnCours = true;

    // Everything the search needs is copied into `r`, because the pass runs on another thread
    // while the setters go on changing the members.
    RechercheContacts r;
    r.contacts = m_contacts;
    r.texte = m_texte;
    r.typeFiltre = m_typeFiltre;
    r.masquerContacts = m_masquerContacts;
    r.tri = m_tri;
    for (const CritereListe &c : m_criteresListe.value(repertoire)) {
        if (c.estValide())
            r.criteres.append(c);
    }
    const auto filtres = m_filtresParOnglet.constFind(repertoire);
    const FiltresListe f =
        filtres != m_filtresParOnglet.cend() ? *filtres : filtresParDefaut(repertoire);
    // The predicate is built here, on the calling thread, since champsFiltres() may call the
    // m_champsOnglet callback.
    r.predicat = f.predicat(champsFiltres(repertoire));
    if (const auto it = m_reductions.constFind(repertoire); it != m_reductions.cend())
        r.reduction = *it;
    // The search is not awaited: callers return before the results exist and learn of them through
    // resultatsChange.
    lancerDetache(executerRecherche(jeton, std::move(r), immediat));
}

QCoro::Task<> GestionState::executerRecherche(TacheCle::Jeton jeton, RechercheContacts recherche,
                                              bool immediat)
{
    if (!immediat) {
        // Three keys typed 50 ms apart start three searches, but the first two find their token
        // stale after 120 ms, and only the third filters the contacts.
        co_await QCoro::sleepFor(pauseRecherche);
        if (!jeton)
            co_return;
    }
    // The pass runs to its end even when superseded meanwhile; its result is then dropped.
    QFuture<QList<Contact>> passe =
        QtConcurrent::run([recherche = std::move(recherche)] { return recherche.executer(); });
    QList<Contact> trouves = co_await passe;
    if (!jeton)
        co_return;
    m_rechercheEnCours = false;
    m_resultats = std::move(trouves);
    Q_EMIT resultatsChange();
    QSet<qint64> montres;
    montres.reserve(m_resultats.size());
    for (const Contact &c : std::as_const(m_resultats))
        montres.insert(c.id);
    // Contacts that are no longer shown leave the selection: {3, 5, 8} with 5 and 9 shown becomes
    // {5}. This comes after the new results are stored and announced.
    selectionnerRepertoire(m_selections.repertoire & montres);
}

void GestionState::selectionnerRepertoire(const QSet<qint64> &ids)
{
    if (ids != m_selections.repertoire) {
        m_selections.repertoire = ids;
        Q_EMIT selectionsChange();
    }
    actualiserSelectionNonVide();
}

void GestionState::selectionnerListe(const QSet<qint64> &ids)
{
    if (ids != m_selections.liste) {
        m_selections.liste = ids;
        Q_EMIT selectionsChange();
    }
    actualiserSelectionNonVide();
}

bool GestionState::selectionCouranteNonVide() const
{
    return m_ongletActif == u"Répertoire" ? !m_selections.repertoire.isEmpty()
                                          : !m_selections.liste.isEmpty();
}

void GestionState::actualiserSelectionNonVide()
{
    const bool nonVide = selectionCouranteNonVide();
    // Only a switch between empty and non-empty is announced: going from {3} to {3, 5} sends
    // selectionsChange but not this signal.
    if (nonVide == m_selectionNonVide)
        return;
    m_selectionNonVide = nonVide;
    Q_EMIT selectionNonVideChange(nonVide);
}

void GestionState::definirIdsAffiches(const QString &onglet, const QList<qint64> &ids)
{
    if (remplacer(m_idsAffiches, onglet, ids))
        Q_EMIT idsAffichesChange(onglet);
}

void GestionState::definirSousChamps(const QString &table, const QList<SousChamp> &sousChamps)
{
    if (remplacer(m_sousChamps, table, sousChamps))
        Q_EMIT sousChampsChange(table);
}

void GestionState::definirSousChampsDetectes(const QString &nom, const QList<SousChamp> &sousChamps)
{
    if (remplacer(m_sousChampsDetectes, nom, sousChamps))
        Q_EMIT sousChampsDetectesChange(nom);
}

void GestionState::reinitialiser()
{
    definirFiltresParOnglet({});
    setTexte(QString());
    reinitialiserContacts();
    // Sent last, so a slot finds the filters, text, type and criteria already reset.
    Q_EMIT reinitialise();
}

void GestionState::reinitialiserContacts()
{
    setTypeFiltre(QString());
    setMasquerContacts(false);
    const CriteresOnglets avant = std::exchange(m_criteresListe, {});
    for (auto it = avant.cbegin(); it != avant.cend(); ++it)
        Q_EMIT criteresListeChange(it.key());
    if (avant.contains(m_ongletActif))
        retirerReduction();
    // The two setters above have already launched searches that copied the old criteria, so
    // another one is needed now that the criteria are gone.
    if (avant.contains(repertoire))
        rechercherContacts(false);
}

#include "moc_GestionState.cpp"
