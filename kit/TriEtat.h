#pragma once

#include <QString>

#include <optional>

// A report sort: the sorted column (by id), descending or not, and an optional group separator.
struct TriEtat
{
    QString colonne;
    bool desc = false;
    std::optional<QString> separateur;

    bool operator==(const TriEtat &) const = default;
};
