#pragma once

#include <QJsonValue>

#include <optional>

// The reply of "client-password" to both of its actions: "ok" is required, "defini" (whether the
// client already has a password) may be absent.
struct EtatMotDePasse
{
    bool ok = false;
    std::optional<bool> defini;

    static std::optional<EtatMotDePasse> depuisJSON(const QJsonValue &json);
    bool operator==(const EtatMotDePasse &) const = default;
};
