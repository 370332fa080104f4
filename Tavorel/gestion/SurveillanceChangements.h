#pragma once

#include "commun/TacheCle.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class AuthViewModel;
class GestionState;

// While the management view is shown, asks the server whether the active tab's table changed,
// at a rhythm that follows the user: every 15 s while the application is in front and used,
// every 60 s when nobody touched the computer for three minutes, every 300 s in the
// background, and at once on coming back. A change refreshes the directory, or tells the open
// lists to reload ("tl.synchroniserListe"). One run per company and tab: a change of either
// starts a new run, which pings at once. Main thread.
class SurveillanceChangements : public QObject
{
    Q_OBJECT

public:
    // What the loop reads of the world; the tests hand in their own.
    struct Sources
    {
        // Whether the application is the active one.
        std::function<bool()> actif;
        // Seconds since the user's last input.
        std::function<double()> inactivite;
        // One tick of the rhythm.
        std::function<QCoro::Task<>()> pause;
    };
    using Ping = std::function<QCoro::Task<QHash<QString, bool>>(qint64 societe, QStringList tables)>;
    using SynchroniserRepertoire = std::function<QCoro::Task<>(bool complet)>;

    static constexpr double tickSecondes = 5;

    // The application's state, the user's idle time and a 5 s wait on the monotonic clock.
    static Sources sourcesSysteme();

    SurveillanceChangements(AuthViewModel &auth, GestionState &gestion, Sources sources,
                            QObject *parent = nullptr);
    ~SurveillanceChangements() override;

    // The change ping; PingService's by default.
    void definirPing(Ping ping) { m_ping = std::move(ping); }
    // The directory's refresh, awaited before the loop goes on; the shell wires the directory
    // model's. Without it a change of the directory refreshes nothing.
    void definirSynchroniserRepertoire(SynchroniserRepertoire hook)
    {
        m_synchroniserRepertoire = std::move(hook);
    }

    // Starts following the company and the active tab; stops with arreter() or the object.
    void demarrer();
    void arreter();
    bool enMarche() const { return m_enMarche; }
    // "ping-" company "-" tab: the identity of the current run (company 0 when none).
    QString identite() const;

    // The server table pinged for a tab: its table, or "Répertoire" when it has none.
    static QString tablePingee(const QString &onglet);

    // The decision of a tick: whether to ping now. `ecoule` counts the ticks since the last
    // ping, 5 s each, not this one.
    static bool etapeSynchronisation(bool actif, double inactivite, bool actifAvant,
                                     double inactiviteAvant, double ecoule);

private:
    void relancerSiChange();
    QCoro::Task<> executer(TacheCle::Jeton jeton, qint64 societe, QString table);

    AuthViewModel &m_auth;
    GestionState &m_gestion;
    Sources m_sources;
    Ping m_ping;
    SynchroniserRepertoire m_synchroniserRepertoire;
    TacheCle m_execution;
    QString m_identite;
    bool m_enMarche = false;
    QList<QMetaObject::Connection> m_suivi;
};
