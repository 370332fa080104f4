#pragma once

#include "Annulation.h"
#include "CacheTables.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <optional>

// The application's single entry to the table cache. It roots the cache in the data folder
// ("Tavorel/Tables") and confines every table to one session: a logical name (already holding
// the server host and the company, built by the list and contact services) is scoped to the
// server address and the session user, and the whole is hashed into the table key. Two users,
// or one user on two servers, never see each other's tables, and a load that outlives its
// session is never installed.
//
// Lives on the main thread. The scope is read again from the stored user and server after every
// wait, so a logout between two steps is noticed at the next check.
class CacheStore : public QObject
{
    Q_OBJECT

public:
    // The store of the process, made on first use, never released.
    static CacheStore &shared();

    // A store rooted elsewhere (tests).
    explicit CacheStore(const QString &dossier, QObject *parent = nullptr);

    CacheTables &tables() { return *m_tables; }

    // $XDG_DATA_HOME/Tavorel/Tables; empty when the platform gives no data folder: every write
    // of the cache then fails (and a refresh with it), reads find nothing.
    static QString dossierParDefaut();

    // Server base address, a line feed and the stored session user's id; absent without user.
    static std::optional<QString> portee();
    // SHA-256 of scope + line feed + logical name, 64 lower-case hexadecimal digits.
    static QString cle(const QString &nom, const QString &portee);

    // The cached table of this session; absent without session, without copy, or when the
    // session changed while it was read.
    template <SnapshotTable T> QCoro::Task<std::optional<T>> lire(QString nom);

    // Replaces the table of this session (a running load of it is dropped). Does nothing without
    // session; a write failure is swallowed: the next refresh repairs the table.
    template <SnapshotTable T> QCoro::Task<void> ecrire(T valeur, QString nom);

    // Refreshes the table of this session through the cache's shared load. Throws
    // APIError::sessionExpired without session, Annulation when the session changes meanwhile,
    // else what CacheTables::charger throws.
    template <SnapshotTable T>
    QCoro::Task<T> synchroniser(QString nom, bool complet,
                                CacheTables::Recuperation<T> recuperation);

private:
    [[noreturn]] static void sessionExpiree();

    CacheTables *m_tables;
};

template <SnapshotTable T> QCoro::Task<std::optional<T>> CacheStore::lire(QString nom)
{
    const std::optional<QString> avant = portee();
    if (!avant)
        co_return std::nullopt;
    const QPointer<CacheStore> garde(this);
    std::optional<T> valeur = co_await m_tables->lire<T>(cle(nom, *avant));
    if (!garde || portee() != avant)
        co_return std::nullopt;
    co_return valeur;
}

template <SnapshotTable T> QCoro::Task<void> CacheStore::ecrire(T valeur, QString nom)
{
    const std::optional<QString> scope = portee();
    if (!scope)
        co_return;
    try {
        co_await m_tables->remplacer<T>(std::move(valeur), cle(nom, *scope));
    } catch (const CacheTables::Erreur &) {
    }
}

template <SnapshotTable T>
QCoro::Task<T> CacheStore::synchroniser(QString nom, bool complet,
                                        CacheTables::Recuperation<T> recuperation)
{
    const std::optional<QString> scope = portee();
    if (!scope)
        sessionExpiree();
    const QPointer<CacheStore> garde(this);
    // The fetch runs only for the session it was asked for, and its reply is dropped when the
    // session changed while it waited on the network.
    CacheTables::Recuperation<T> bornee = [scope, recuperation = std::move(recuperation)](
                                              std::optional<T> precedent,
                                              std::optional<QString> curseur) -> QCoro::Task<T> {
        if (portee() != scope)
            throw Annulation();
        T valeur = co_await recuperation(std::move(precedent), std::move(curseur));
        if (portee() != scope)
            throw Annulation();
        co_return valeur;
    };
    T valeur = co_await m_tables->charger<T>(cle(nom, *scope), complet, std::move(bornee));
    if (!garde || portee() != scope)
        throw Annulation();
    co_return valeur;
}
