#pragma once

#include "FactureBanque.h"
#include "TiersBanque.h"

#include <QList>
#include <QString>
#include <QStringList>

// The counterparties proposed for a movement that has none, best first.
namespace SuggestionsBanque {

// A tiers scores the number of its name's words (3 characters or more) when all of them occur
// in the label; an open invoice whose total or balance is the amount, in whole cents, scores 2
// for its code. Codes come by score, then by code.
QStringList tiers(const QString &libelle, const QList<TiersBanque> &tiers,
                  const QList<FactureBanque> &factures, double montant);

} // namespace SuggestionsBanque
