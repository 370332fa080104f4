#pragma once

#include "listes/ListeSnapshot.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// The summaries computed from a tab list's rows: the outstanding balances of the orders shown
// spread by age, and the label of the one account the accounting filter designates.
namespace SoldesAnciennete {

struct Tranche
{
    QString libelle;
    int de = 0; // days, both ends included
    int a = 0;
};

// "+ de 90 jours", "de 60 à 90 jours", "de 30 à 60 jours", "- de 30 jours", in this order.
const std::array<Tranche, 4> &tranches();

struct Totaux
{
    std::array<double, 4> tranches{};
    double total = 0;

    bool operator==(const Totaux &) const = default;
};

// Over the rows `lignes` of `table`: each non-zero "Solde" number goes to the bracket of its
// age in days ("Date" to `aujourdhui`, 0 for a future or missing date) and to the total.
Totaux calculer(const TableLignes &table, const std::vector<qsizetype> &lignes, QDate aujourdhui);

// The record label of the first cached row whose "Compte" is the filter's account (case
// ignored); empty when the filter is empty, a range (">") or a list ("|"), or nothing matches.
QString libelleCompte(const QString &filtre, const std::optional<ListeSnapshot> &snapshot);

} // namespace SoldesAnciennete
