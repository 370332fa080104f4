#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// The company's filter preferences, sent by the server in reply to the filter bar's "prefs"
// request: they decide which optional quick filters the lists offer.
struct PrefsFiltres
{
    bool archives = false;
    // The company's sites separated by ",".
    QString sites;
    bool encaisses = false;
    std::optional<bool> pagesIsolees;
    std::optional<bool> mailings;
    std::optional<bool> titres;

    PrefsFiltres() = default;
    PrefsFiltres(bool archives, QString sites, bool encaisses);

    bool operator==(const PrefsFiltres &) const = default;

    // Absent unless "archives", "sites" and "encaisses" are present with their JSON types; the
    // three optional keys are read when present (null counts as absent), a mistyped one refuses
    // the whole object.
    static std::optional<PrefsFiltres> depuisJSON(const QJsonValue &json);
    // The three required keys always, the optional ones only when present.
    QJsonObject versJson() const;

    // The sites as list choices: `sites` split at ",", each trimmed, blanks dropped.
    QStringList listeSites() const;
};
