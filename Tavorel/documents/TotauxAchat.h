#pragma once

#include "LigneBrute.h"

#include <QList>

// The four totals a purchase's footer computes from the lines it holds, so that they follow
// every line change at once. Only numbers count: a text or a missing column is 0. Not rounded.
struct TotauxAchat
{
    double tva = 0;
    double ttc = 0;
    double retenues = 0;
    double regle = 0;

    bool operator==(const TotauxAchat &) const = default;

    // `ajustementTVA` in cents, added once to the VAT and to the total.
    static TotauxAchat calculer(const QList<LigneBrute> &lignes, qint64 ajustementTVA,
                                const QList<LigneBrute> &reglements);
};
