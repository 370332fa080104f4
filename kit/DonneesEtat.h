#pragma once

#include "LigneBrute.h"

#include <QJsonValue>
#include <QList>

#include <optional>

// The reply of a report query: the row count, the rows (one value per queried column, in the
// query's column order) and one total per column.
struct DonneesEtat
{
    int nombre = 0;
    QList<QList<LigneBrute::Valeur>> lignes;
    QList<LigneBrute::Valeur> totaux;

    bool operator==(const DonneesEtat &) const = default;

    // {"nombre", "lignes": [[value...]...], "totaux": [value...]}, each key optional ("nombre"
    // then counts the rows); a present key of the wrong type fails.
    static std::optional<DonneesEtat> depuisJSON(const QJsonValue &json);
};
