#pragma once

#include <QHashFunctions>
#include <QJsonObject>
#include <QString>

// A counterparty movements can be assigned to: `code` is what a movement's `client` or
// `fournisseur` holds, `nom` what the user sees.
struct TiersBanque
{
    QString code;
    QString nom;

    static TiersBanque depuisJSON(const QJsonValue &v);
    QJsonObject versJson() const;

    bool operator==(const TiersBanque &) const = default;
};

size_t qHash(const TiersBanque &t, size_t seed = 0) noexcept;
