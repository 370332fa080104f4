#pragma once

#include "DefFiltre.h"

#include <QString>

#include <functional>

// The search criteria of the chart of accounts ("Plan comptable").
struct FiltresPlanComptable
{
    // Account codes or range, as in the entry list.
    QString compte;
    // Pattern on the account label.
    QString libelle;
    // Show the unused accounts, and them alone.
    bool inutilises = false;

    bool operator==(const FiltresPlanComptable &) const = default;

    PredicatLigne predicat() const;
};
