#pragma once

#include "LigneBrute.h"

#include <QJsonValue>
#include <QList>

#include <optional>

// The reply of a report query: the number of records found (more than the rows when the query
// had a limit), the rows (one value per queried column, in the query's column order) and one
// total per column.
struct DonneesEtat
{
    int nombre = 0;
    QList<QList<LigneBrute::Valeur>> lignes;
    QList<LigneBrute::Valeur> totaux;

    bool operator==(const DonneesEtat &) const = default;

    // An object; each key read on its own: "nombre" 0 unless a whole number, "lignes" empty
    // unless an array of arrays, "totaux" empty unless an array.
    static std::optional<DonneesEtat> depuisJSON(const QJsonValue &json);
};
