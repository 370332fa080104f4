#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

// One saved selection: a named set of record ids of one list tab (contact ids for
// "Répertoire", the rows' "Id" elsewhere), kept on this computer only.
struct Ensemble
{
    QUuid id;         // drawn at creation, never changes
    QString nom;      // shown in the list, editable
    QSet<qint64> ids; // the record ids
    QDateTime date;   // creation time, never changed

    // A fresh set: random id, the current time.
    static Ensemble nouveau(const QString &nom, const QSet<qint64> &ids);

    // {"id": upper-case canonical UUID, "nom", "ids": [integers], "date": seconds since
    // 2001-01-01 00:00:00 UTC, with fraction}.
    QJsonObject versJSON() const;
    // All four keys required with their types, ids whole numbers in range, a usable UUID;
    // none otherwise. Extra keys are ignored.
    static std::optional<Ensemble> depuisJSON(const QJsonValue &json);

    bool operator==(const Ensemble &) const = default;
};
