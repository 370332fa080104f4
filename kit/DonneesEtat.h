#pragma once

#include "LigneBrute.h"

#include <QList>

// The reply of a report query: the row count, the rows (one value per queried column, in the
// query's column order) and one total per column.
struct DonneesEtat
{
    int nombre = 0;
    QList<QList<LigneBrute::Valeur>> lignes;
    QList<LigneBrute::Valeur> totaux;

    bool operator==(const DonneesEtat &) const = default;
};
