#include "session/GestionState.h"

#include "APIEndpoint.h"
#include "APIError.h"
#include "AppelAction.h"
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

// An absent entry differs from any present one, an empty one included.
template <typename Map> bool entreeDiffere(const Map &avant, const Map &apres, const QString &cle)
{
    const auto a = avant.constFind(cle);
    const auto b = apres.constFind(cle);
    if ((a == avant.cend()) != (b == apres.cend()))
        return true;
    return a != avant.cend() && *a != *b;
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

void GestionState::setFiltresOnglet(const FiltresOnglets &filtres)
{
    if (filtres == m_filtresOnglet)
        return;
    const FiltresOnglets avant = std::exchange(m_filtresOnglet, filtres);
    Q_EMIT filtresOngletChange();
    if (entreeDiffere(avant, m_filtresOnglet, m_ongletActif))
        retirerReduction();
}

void GestionState::setPrefsFiltres(const PrefsFiltres &prefs)
{
    if (prefs == m_prefsFiltres)
        return;
    m_prefsFiltres = prefs;
    Q_EMIT prefsFiltresChange();
}

void GestionState::setListesFiltres(const ListesFiltres &listes)
{
    if (listes == m_listesFiltres)
        return;
    m_listesFiltres = listes;
    Q_EMIT listesFiltresChange();
}

QCoro::Task<> GestionState::valeursListe(QString nom, bool table, qint64 societe)
{
    const QString o = origine(societe);
    if (o != m_origineListes) {
        m_origineListes = o;
        if (!m_listesFiltres.isEmpty()) {
            m_listesFiltres.clear();
            Q_EMIT listesFiltresChange();
        }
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
    moi->m_listesFiltres.insert(nom, std::move(reponse->valeurs));
    Q_EMIT moi->listesFiltresChange();
}

void GestionState::setDistincts(const Distincts &distincts)
{
    if (distincts == m_distincts)
        return;
    m_distincts = distincts;
    Q_EMIT distinctsChange();
}

void GestionState::setCriteresListe(const CriteresOnglets &criteres)
{
    if (criteres == m_criteresListe)
        return;
    const CriteresOnglets avant = std::exchange(m_criteresListe, criteres);
    Q_EMIT criteresListeChange();
    if (entreeDiffere(avant, m_criteresListe, m_ongletActif))
        retirerReduction();
}

void GestionState::setReductions(const Reductions &reductions)
{
    if (reductions == m_reductions)
        return;
    m_reductions = reductions;
    Q_EMIT reductionsChange();
}

void GestionState::retirerReduction()
{
    if (!m_reductions.contains(m_ongletActif))
        return;
    Reductions r = m_reductions;
    r.remove(m_ongletActif);
    setReductions(r);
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

void GestionState::setIdsAffiches(const IdsAffiches &ids)
{
    if (ids == m_idsAffiches)
        return;
    m_idsAffiches = ids;
    Q_EMIT idsAffichesChange();
}

void GestionState::setSousChamps(const SousChampsParNom &sousChamps)
{
    if (sousChamps == m_sousChamps)
        return;
    m_sousChamps = sousChamps;
    Q_EMIT sousChampsChange();
}

void GestionState::setSousChampsDetectes(const SousChampsParNom &sousChamps)
{
    if (sousChamps == m_sousChampsDetectes)
        return;
    m_sousChampsDetectes = sousChamps;
    Q_EMIT sousChampsDetectesChange();
}

void GestionState::reinitialiser()
{
    setCriteresListe({});
    Q_EMIT reinitialise();
}

#include "moc_GestionState.cpp"
