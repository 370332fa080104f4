#pragma once

#include "listes/ColonneSpec.h"

#include <optional>

// The widths a tab list's column may take: a fixed column has one width; a text column has
// a floor (wider for the client and reference columns) and no ceiling.
struct LargeursColonne
{
    double minimum = 0;
    double ideal = 0;
    std::optional<double> maximum;

    bool operator==(const LargeursColonne &) const = default;

    static LargeursColonne de(const ColonneSpec &colonne);
    // The floor of a column without a fixed width.
    static double minimale(const ColonneSpec &colonne);
    // `largeur` held between the column's limits.
    double borner(double largeur) const;
};
