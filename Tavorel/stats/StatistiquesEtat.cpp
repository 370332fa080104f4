/*
 * Keeps what the statistics window shows and requests it. A setter stores its value, emits
 * change() and, when the figures depend on it, marks tabs out of date; the active tab is loaded at
 * once, another when it is opened. chargerChoix() heads the chain: its reply sets the period and
 * criteria that charger() sends, then the active tab is loaded. Both are coroutines launched
 * detached, so after the wait they check that the object still exists and that their token still
 * holds before touching a member.
 */
#include "stats/StatistiquesEtat.h"

#include "gestion/SuiviSession.h"
#include "session/AuthViewModel.h"

#include "APIEndpoint.h"
#include "APIError.h"
#include "AppelAction.h"
#include "TacheDetachee.h"

#include <QPointer>

using namespace Qt::StringLiterals;

QString StatistiquesEtat::libelle(Onglet onglet)
{
    switch (onglet) {
    case Onglet::evolution:
        return u"Évolution"_s;
    case Onglet::repartition:
        return u"Répartition"_s;
    case Onglet::palmares:
        return u"Palmarès"_s;
    case Onglet::geographie:
        return u"Géographie"_s;
    }
    return {};
}

StatistiquesEtat::StatistiquesEtat(AuthViewModel *auth, QObject *parent)
    : QObject(parent), m_auth(auth)
{
    // Read before the connection is made, so changerSociete() has a company to compare with.
    // Without a session it stays 0, and chargerChoix() then sends nothing.
    m_societe = societe();
    if (m_auth)
        connect(new SuiviSession(this), &SuiviSession::suivre, this,
                &StatistiquesEtat::changerSociete);
}

qint64 StatistiquesEtat::societe() const
{
    return m_auth && m_auth->societe() ? m_auth->societe()->id : 0;
}

void StatistiquesEtat::ouvrir()
{
    lancerDetache(chargerChoix());
}

QList<StatsReponse::Choix> StatistiquesEtat::choixTypes() const
{
    QList<StatsReponse::Choix> r = m_init ? m_init->types : QList<StatsReponse::Choix>();
    // Keeps the current type in the list whatever the reply holds. Before the first reply the list
    // is empty and comes out as one entry, "factures" shown as "Factures".
    if (std::none_of(r.cbegin(), r.cend(), [this](const auto &c) { return c.id == m_type; }))
        r.append({m_type, u"Factures"_s});
    return r;
}

QStringList StatistiquesEtat::criteres() const
{
    if (m_init && !m_init->criteres.isEmpty())
        return m_init->criteres;
    // The same fallback as the initial criteria and as chargerChoix(), so the current criterion is
    // found in the list before a reply has come.
    return {u"Famille"_s};
}

QString StatistiquesEtat::codePeriode() const
{
    return StatsCalculs::codePeriode(m_periode, m_annee, m_trimestre, m_mois);
}

FormatMonnaie StatistiquesEtat::format() const
{
    return m_auth ? m_auth->formatMonnaie() : FormatMonnaie::parDefaut();
}

QString StatistiquesEtat::texte(double valeur) const
{
    return StatsCalculs::texte(valeur, m_quantites, format());
}

void StatistiquesEtat::changerSociete()
{
    const qint64 s = societe();
    if (s == m_societe)
        return;
    // Nothing of the old company may stay on screen or go out with the new one's requests.
    m_societe = s;
    m_tacheChoix.annuler();
    for (TacheCle &t : m_taches)
        t.annuler();
    // A cancelled load returns before the lines that lower its flag, so the flags are lowered
    // here; otherwise the tab would look busy for good.
    m_enCours.fill(false);
    m_init.reset();
    m_evolution.reset();
    m_repartition.reset();
    m_palmares.reset();
    m_geographie.clear();
    // With no company, chargerChoix() returns at once: the tabs then stay empty and out of date.
    m_perimes = {onglets.begin(), onglets.end()};
    m_erreur.reset();
    Q_EMIT change();
    lancerDetache(chargerChoix());
}

void StatistiquesEtat::setType(const QString &type)
{
    if (type == m_type)
        return;
    m_type = type;
    Q_EMIT change();
    // No tab is marked here. The new type's choices come first, and chargerChoix() marks the tabs
    // once its reply is installed.
    lancerDetache(chargerChoix());
}

// `avant` is the period code the setter took before its change. Requests carry that code, not the
// separate fields, so a change that leaves it equal needs a repaint but no reload.
void StatistiquesEtat::changerPeriode(const QString &avant)
{
    Q_EMIT change();
    if (codePeriode() != avant)
        invaliderTout();
}

void StatistiquesEtat::setPeriode(StatsCalculs::Periode periode)
{
    const QString avant = codePeriode();
    m_periode = periode;
    changerPeriode(avant);
}

void StatistiquesEtat::setAnnee(const QString &annee)
{
    const QString avant = codePeriode();
    m_annee = annee;
    changerPeriode(avant);
}

void StatistiquesEtat::setTrimestre(const QString &trimestre)
{
    const QString avant = codePeriode();
    m_trimestre = trimestre;
    changerPeriode(avant);
}

void StatistiquesEtat::setMois(const QString &mois)
{
    const QString avant = codePeriode();
    m_mois = mois;
    changerPeriode(avant);
}

void StatistiquesEtat::setQuantites(bool quantites)
{
    if (quantites == m_quantites)
        return;
    // Display only: amounts and quantities are both picked from the series already received, so
    // nothing is reloaded.
    m_quantites = quantites;
    Q_EMIT change();
}

void StatistiquesEtat::setN1(bool n1)
{
    if (n1 == m_n1)
        return;
    m_n1 = n1;
    Q_EMIT change();
    // Only the geography request carries this choice. The other tabs show or hide the previous
    // year from the reply they already have.
    invalider(Onglet::geographie);
}

void StatistiquesEtat::setOnglet(Onglet onglet)
{
    if (onglet == m_onglet)
        return;
    m_onglet = onglet;
    Q_EMIT change();
    // A tab leaves this set when a load succeeds, so one whose load failed, or was still running
    // when it was left, is requested again on return.
    if (m_perimes.contains(onglet))
        lancerDetache(charger(onglet));
}

void StatistiquesEtat::setPeriodicite(const QString &periodicite)
{
    if (periodicite == m_periodicite)
        return;
    m_periodicite = periodicite;
    Q_EMIT change();
    invalider(Onglet::evolution);
}

void StatistiquesEtat::setCritereRepartition(const QString &critere)
{
    if (critere == m_critereRepartition)
        return;
    m_critereRepartition = critere;
    Q_EMIT change();
    invalider(Onglet::repartition);
}

void StatistiquesEtat::setCriterePalmares(const QString &critere)
{
    if (critere == m_criterePalmares)
        return;
    m_criterePalmares = critere;
    Q_EMIT change();
    invalider(Onglet::palmares);
}

void StatistiquesEtat::setGraphiqueEvolution(StatsCalculs::Forme forme)
{
    m_graphiqueEvolution = forme;
    Q_EMIT change();
}

void StatistiquesEtat::setGraphiqueRepartition(StatsCalculs::Forme forme)
{
    m_graphiqueRepartition = forme;
    Q_EMIT change();
}

void StatistiquesEtat::invalider(Onglet onglet)
{
    m_perimes.insert(onglet);
    if (onglet == m_onglet)
        lancerDetache(charger(onglet));
}

void StatistiquesEtat::invaliderTout()
{
    m_perimes = {onglets.begin(), onglets.end()};
    lancerDetache(charger(m_onglet));
}

// `action` and `champs` are taken by value: the coroutine's frame then holds them across the wait,
// where a reference to a caller's temporary could dangle. The type is added here so that the init
// request carries it too.
QCoro::Task<StatsReponse> StatistiquesEtat::requete(QString action, Formulaire champs)
{
    champs.insert(u"type"_s, m_type);
    const qint64 s = m_societe;
    co_return co_await lectureAction<StatsReponse>(APIEndpoint::statistiques(), s, action,
                                                   std::move(champs));
}

QCoro::Task<> StatistiquesEtat::chargerChoix()
{
    // The token is taken before the company test, so a call without a company still supersedes a
    // load under way.
    const TacheCle::Jeton jeton = m_tacheChoix.demarrer();
    if (m_societe <= 0)
        co_return;
    QPointer<StatistiquesEtat> garde(this);
    StatsReponse r;
    try {
        r = co_await requete(u"init"_s, Formulaire());
    } catch (const APIError &e) {
        if (!garde || !jeton)
            co_return;
        m_erreur = e.errorDescription();
        Q_EMIT change();
        co_return;
    }
    if (!garde || !jeton)
        co_return;
    // Picks the last entry, index 2 of three years. On an empty list the index is -1 and value()
    // gives an empty string. This runs at each reply, so a change of type also moves the period to
    // the last entries.
    m_annee = r.annees.value(r.annees.size() - 1);
    m_trimestre = r.trimestres.isEmpty() ? QString() : r.trimestres.last().id;
    m_mois = r.mois.isEmpty() ? QString() : r.mois.last().id;
    // Keeps a criterion the reply still offers, else takes its first one, or "Famille" if it has
    // none. It reads `r` by reference, so both calls must come before `r` is moved into m_init.
    const auto garder = [&r](QString &critere) {
        if (!r.criteres.contains(critere))
            critere = r.criteres.isEmpty() ? u"Famille"_s : r.criteres.first();
    };
    garder(m_critereRepartition);
    garder(m_criterePalmares);
    m_init = std::move(r);
    Q_EMIT change();
    invaliderTout();
}

QCoro::Task<> StatistiquesEtat::charger(Onglet onglet)
{
    const int i = int(onglet);
    const TacheCle::Jeton jeton = m_taches[i].demarrer();
    m_enCours[i] = true;
    // Emitted before the request goes out, so the window can show the tab as busy during the wait.
    Q_EMIT change();
    Formulaire champs;
    champs.insert(u"pg"_s, codePeriode());
    QString action = u"gestion"_s;
    switch (onglet) {
    case Onglet::evolution:
        champs.insert(u"pe"_s, m_periodicite);
        break;
    case Onglet::repartition:
        champs.insert(u"pe"_s, m_critereRepartition);
        break;
    case Onglet::palmares:
        action = u"palmares"_s;
        champs.insert(u"pe"_s, m_criterePalmares);
        break;
    case Onglet::geographie:
        action = u"geo"_s;
        champs.insert(u"n1"_s, m_n1 ? u"1"_s : u"0"_s);
        break;
    }
    QPointer<StatistiquesEtat> garde(this);
    try {
        StatsReponse r = co_await requete(action, champs);
        // A superseded load leaves m_enCours alone: the newer load of the tab has raised the flag
        // and lowers it itself.
        if (!garde || !jeton)
            co_return;
        switch (onglet) {
        case Onglet::evolution:
            m_evolution = std::move(r.resultat);
            break;
        case Onglet::repartition:
            m_repartition = std::move(r.resultat);
            break;
        case Onglet::palmares:
            m_palmares = std::move(r);
            break;
        case Onglet::geographie:
            m_geographie = std::move(r.departements);
            break;
        }
        m_perimes.remove(onglet);
        m_erreur.reset();
    } catch (const APIError &e) {
        if (!garde || !jeton)
            co_return;
        // A failure keeps the former figures and leaves the tab out of date. The flag is still
        // lowered below.
        m_erreur = e.errorDescription();
    }
    m_enCours[i] = false;
    Q_EMIT change();
}

#include "moc_StatistiquesEtat.cpp"
