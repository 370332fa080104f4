#pragma once

#include "MouvementBanque.h"
#include "TiersBanque.h"

#include <QList>
#include <QString>

#include <array>

// One calendar year of the bank account, month by month (index 0 is January): receipts per
// client, net payments per category and tiers, month totals, end-of-month balances and the
// months that saw any movement. Sums are made in whole cents, so nothing drifts.
struct TresorerieAnnuelle
{
    using Mois = std::array<double, 12>;

    struct Ligne
    {
        QString nom;
        Mois mois{};

        // Sum of the twelve months, each taken to the cent first.
        double total() const;

        bool operator==(const Ligne &) const = default;
    };

    struct Categorie
    {
        Ligne ligne;
        // The same money split by tiers name.
        QList<Ligne> tiers;

        bool operator==(const Categorie &) const = default;
    };

    QList<Ligne> clients;
    // The sum of the clients' yearly totals.
    double totalClients = 0;
    // Highest yearly total first.
    QList<Categorie> charges;
    Mois credits{};
    Mois debits{};
    Mois soldes{};
    std::array<bool, 12> moisActifs{};

    static TresorerieAnnuelle calculer(int annee, const QList<MouvementBanque> &mouvements,
                                       const QList<TiersBanque> &tiers, double soldeInitial);

    bool operator==(const TresorerieAnnuelle &) const = default;
};
