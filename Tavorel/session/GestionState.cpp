#include "session/GestionState.h"

#include "APIEndpoint.h"
#include "APIError.h"
#include "AppelAction.h"
#include "FiltresGestion.h"
#include "Reglages.h"
#include "UrlServeur.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// The reply of the action "liste": {"valeurs": [{"code", "libelle"}...]}, every key required.
struct ReponseValeursListe
{
    QList<GestionState::ValeurListe> valeurs;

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

GestionState::GestionState(QObject *parent) : QObject(parent), m_compta(QDate::currentDate())
{}

void GestionState::chargerContacts(const QList<Contact> &contacts)
{
    m_contacts = contacts;
    m_resultats = contacts;
    Q_EMIT resultatsChange();
}

void GestionState::setTri(const QList<TriContact> &tri)
{
    if (tri == m_tri)
        return;
    m_tri = tri;
    Q_EMIT triChange();
}

void GestionState::setOngletActif(const QString &onglet)
{
    if (onglet == m_ongletActif)
        return;
    m_ongletActif = onglet;
    Q_EMIT ongletActifChange(m_ongletActif);
    actualiserSelectionNonVide();
}

void GestionState::setCompta(const FiltresCompta &filtres)
{
    if (filtres == m_compta)
        return;
    m_compta = filtres;
    Q_EMIT comptaChange();
}

ValeursFiltres GestionState::valeursFiltres(const QString &onglet) const
{
    const auto it = m_filtresOnglet.constFind(onglet);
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
    if (FiltresGestion::definitions(onglet, QDate::currentDate()).isEmpty())
        co_return;
    m_societePrefs = societe;

    QPointer<GestionState> moi(this);
    std::optional<ReponsePrefs> reponse;
    // Named, never temporaries: g++ 12 destroys the temporary arguments of a coroutine twice.
    const APIEndpoint point = APIEndpoint::listes();
    const QString action = u"prefs"_s;
    try {
        reponse = co_await appelAction<ReponsePrefs>(point, societe, action);
    } catch (const APIError &) {
        // Without the company's preferences the bars keep the ones they have.
        co_return;
    }
    if (!moi || moi->m_societePrefs != societe || !reponse->prefs)
        co_return;

    const PrefsFiltres &prefs = *reponse->prefs;
    moi->setPrefsFiltres(prefs);
    const QString reglements = u"Réglements"_s;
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

QCoro::Task<> GestionState::valeursListe(QString nom, bool table, qint64 societe)
{
    const QString o = origine(societe);
    if (o != m_origineListes) {
        m_origineListes = o;
        const QStringList noms = m_listesFiltres.keys();
        m_listesFiltres.clear();
        for (const QString &n : noms)
            Q_EMIT listesFiltresChange(n);
    }
    if (m_listesFiltres.contains(nom))
        co_return;

    QPointer<GestionState> moi(this);
    Formulaire champs;
    champs.insert(u"nom"_s, nom);
    champs.insert(u"genre"_s, table ? u"table"_s : QString());
    std::optional<ReponseValeursListe> reponse;
    try {
        reponse = co_await appelAction<ReponseValeursListe>(APIEndpoint::listes(), societe,
                                                            u"liste"_s, std::move(champs));
    } catch (const APIError &) {
        // The menu keeps its fixed entries; the next showing of the bar asks again.
        co_return;
    }
    if (!moi || moi->m_origineListes != o)
        co_return;
    moi->definirListeFiltre(nom, reponse->valeurs);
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
}

void GestionState::definirReduction(const QString &onglet, const QSet<qint64> &ids)
{
    if (remplacer(m_reductions, onglet, ids))
        Q_EMIT reductionsChange(onglet);
}

void GestionState::retirerReduction(const QString &onglet)
{
    if (m_reductions.remove(onglet))
        Q_EMIT reductionsChange(onglet);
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
    const CriteresOnglets avant = std::exchange(m_criteresListe, {});
    for (auto it = avant.cbegin(); it != avant.cend(); ++it)
        Q_EMIT criteresListeChange(it.key());
    if (avant.contains(m_ongletActif))
        retirerReduction();
    Q_EMIT reinitialise();
}

#include "moc_GestionState.cpp"
