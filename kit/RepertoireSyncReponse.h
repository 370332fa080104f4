#pragma once

#include "Contact.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// The reply of the directory endpoint: the whole directory or the rows changed since a cursor.
struct RepertoireSyncReponse
{
    bool ok = false;
    std::optional<QString> erreur;
    std::optional<QString> horodatage;
    std::optional<bool> complet;
    std::optional<QList<Contact>> fiches;

    // "ok" is required; the other keys are absent when missing or null. A row the contact decoder
    // refuses, or a key of the wrong kind, makes the whole reply unreadable.
    static std::optional<RepertoireSyncReponse> depuisJSON(const QJsonValue &json);

    bool operator==(const RepertoireSyncReponse &) const = default;
};
