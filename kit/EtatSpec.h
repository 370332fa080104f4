#pragma once

#include <QString>

// A report definition, as far as the menus that offer reports read it: its identity in lists
// and the name shown.
struct EtatSpec
{
    QString id;
    QString nom;

    bool operator==(const EtatSpec &) const = default;
};
