#pragma once

#include "Popups.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <map>
#include <optional>
#include <tuple>

// The popup lists of each server table, fetched on first demand and kept for the run. A cached
// value belongs to one server, one user, one company and one table, and the cache is emptied at
// login and logout: after a change of connection no window is offered another server's print
// or mail models. Never fails: without an answer the caller gets Popups::vide() and asks again
// next time. Main thread.
class PopupService : public QObject
{
    Q_OBJECT

public:
    static PopupService &shared();

    // The lists of `table` for company `societe`; re-logs in once on an expired session.
    QCoro::Task<Popups> popups(qint64 societe, QString table);
    // The same, but absent when the server gave no answer, for callers that must not take a
    // failure for a table without lists.
    QCoro::Task<std::optional<Popups>> lire(qint64 societe, QString table);

    // Forgets every cached value (login, logout, a saved e-mail model).
    void vider() { m_cache.clear(); }

    qsizetype taille() const { return qsizetype(m_cache.size()); }

private:
    PopupService() = default;

    // Server base address, stored user's id, company, table.
    using Cle = std::tuple<QString, QString, qint64, QString>;
    static Cle cle(qint64 societe, const QString &table);

    std::map<Cle, Popups> m_cache;
};
