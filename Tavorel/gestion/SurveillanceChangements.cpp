/*
 * Runs the ping loop as a detached coroutine tied to the current company and tab. Both watched
 * signals lead to relancerSiChange(), which compares identities and, when they differ, takes a new
 * token and launches executer(). That loop pings, passes the answer on, then waits tick by tick
 * until etapeSynchronisation() calls for the next ping. It tests its token after each wait, before
 * it touches any member again.
 */
#include "gestion/SurveillanceChangements.h"

#include "commun/Notifications.h"
#include "gestion/InactiviteUtilisateur.h"
#include "listes/ColonneSpec.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include "PingService.h"
#include "TacheDetachee.h"

#include <QCoroTimer>
#include <QGuiApplication>

#include <chrono>

using namespace Qt::StringLiterals;

namespace {

const QString repertoire = u"Répertoire"_s;

// All in seconds, but compared once per 5 s tick, so a value that is not a multiple of 5 would act
// at the following tick.
constexpr double intervalleActif = 15;
constexpr double intervalleInactif = 60;
constexpr double intervalleArrierePlan = 300;
constexpr double seuilInactif = 180;
constexpr double seuilRetourAvant = 60;
constexpr double seuilRetourMaintenant = 5;

} // namespace

SurveillanceChangements::Sources SurveillanceChangements::sourcesSysteme()
{
    Sources s;
    s.actif = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
    s.inactivite = [] { return InactiviteUtilisateur::shared().secondes(); };
    s.pause = []() -> QCoro::Task<> {
        co_await QCoro::sleepFor(std::chrono::seconds(qint64(tickSecondes)));
    };
    return s;
}

SurveillanceChangements::SurveillanceChangements(AuthViewModel &auth, GestionState &gestion,
                                                 Sources sources, QObject *parent)
    : QObject(parent), m_auth(auth), m_gestion(gestion), m_sources(std::move(sources)),
      m_ping([](qint64 societe, QStringList tables) {
          return PingService::shared().ping(societe, std::move(tables));
      })
{}

SurveillanceChangements::~SurveillanceChangements() = default;

QString SurveillanceChangements::tablePingee(const QString &onglet)
{
    return ColonneSpec::tablesServeur().value(onglet, repertoire);
}

QString SurveillanceChangements::identite() const
{
    // Company 0 keeps the identity changing when the company goes away, so the run for it is
    // replaced.
    const qint64 societe = m_auth.societe() ? m_auth.societe()->id : 0;
    return u"ping-"_s + QString::number(societe) + u'-' + m_gestion.ongletActif();
}

bool SurveillanceChangements::etapeSynchronisation(bool actif, double inactivite, bool actifAvant,
                                                   double inactiviteAvant, double ecoule)
{
    // Adds the tick just waited: in front and in use, ecoule 10 gives 15, so the third tick after
    // a ping pings again.
    const double apres = ecoule + tickSecondes;
    if (!actif)
        return apres >= intervalleArrierePlan;
    if (!actifAvant)
        return true;
    // Idle 200 s at the previous tick and 2 s at this one means the user is back, and the ping
    // goes out whatever ecoule says.
    if (inactiviteAvant > seuilRetourAvant && inactivite < seuilRetourMaintenant)
        return true;
    return apres >= (inactivite > seuilInactif ? intervalleInactif : intervalleActif);
}

void SurveillanceChangements::demarrer()
{
    // A second call would connect both signals twice.
    if (m_enMarche)
        return;
    m_enMarche = true;
    m_suivi.append(connect(&m_auth, &AuthViewModel::societeChange, this,
                           &SurveillanceChangements::relancerSiChange));
    m_suivi.append(connect(&m_gestion, &GestionState::ongletActifChange, this,
                           &SurveillanceChangements::relancerSiChange));
    // identite() is never empty, so clearing this makes the next call start a run even if company
    // and tab are unchanged.
    m_identite.clear();
    relancerSiChange();
}

void SurveillanceChangements::arreter()
{
    for (const auto &c : std::as_const(m_suivi))
        disconnect(c);
    m_suivi.clear();
    m_execution.annuler();
    m_enMarche = false;
    m_identite.clear();
}

void SurveillanceChangements::relancerSiChange()
{
    const QString id = identite();
    if (id == m_identite)
        return;
    m_identite = id;
    // Taken before the company test, because losing the company must also end the earlier run.
    const TacheCle::Jeton jeton = m_execution.demarrer();
    // No company, no ping: the run ends before it starts.
    if (!m_auth.societe())
        return;
    lancerDetache(executer(jeton, m_auth.societe()->id, tablePingee(m_gestion.ongletActif())));
}

QCoro::Task<> SurveillanceChangements::executer(TacheCle::Jeton jeton, qint64 societe,
                                                QString table)
{
    // Read before the ping, so that a return to the front while it is under way is still seen at
    // the first tick.
    bool actifAvantPing = m_sources.actif();
    double inactiviteAvantPing = m_sources.inactivite();
    for (;;) {
        // A local copy keeps the callable alive across the wait, even if definirPing() replaces
        // the member meanwhile.
        const Ping ping = m_ping;
        QCoro::Task<QHash<QString, bool>> envoi = ping(societe, QStringList{table});
        const QHash<QString, bool> changes = co_await std::move(envoi);
        if (!jeton)
            co_return;
        // An empty answer triggers nothing. A non-empty one is passed on even if no table changed,
        // with complet false.
        if (!changes.isEmpty()) {
            const bool complet = std::any_of(changes.cbegin(), changes.cend(),
                                             [](bool c) { return c; });
            if (table != repertoire) {
                Notifications::shared().poster(Notifications::synchroniserListe, complet);
            } else if (m_synchroniserRepertoire) {
                const SynchroniserRepertoire synchroniser = m_synchroniserRepertoire;
                QCoro::Task<> refresh = synchroniser(complet);
                co_await std::move(refresh);
            }
            if (!jeton)
                co_return;
        }

        bool actifAvant = actifAvantPing;
        double inactiviteAvant = inactiviteAvantPing;
        // Starts from zero after the answer is handled, so time spent on the ping and the refresh
        // is not counted.
        double ecoule = 0;
        for (;;) {
            const auto pause = m_sources.pause;
            QCoro::Task<> attente = pause();
            co_await std::move(attente);
            if (!jeton)
                co_return;
            const bool actif = m_sources.actif();
            const double inactivite = m_sources.inactivite();
            if (etapeSynchronisation(actif, inactivite, actifAvant, inactiviteAvant, ecoule)) {
                // The state that triggered this ping becomes the baseline for the first tick after
                // it.
                actifAvantPing = actif;
                inactiviteAvantPing = inactivite;
                break;
            }
            // Added after the decision, since etapeSynchronisation() counts the current tick
            // itself.
            ecoule += tickSecondes;
            actifAvant = actif;
            inactiviteAvant = inactivite;
        }
    }
}

#include "moc_SurveillanceChangements.cpp"
