#pragma once

#include "Serveur.h"

// The product page's arithmetic: the sent numbers read back as numbers, and the price the user
// did not type recomputed from the other and the VAT rate of the product's "Code TVA".
void recalculerPrixProduit(const Etat &etat, QJsonObject &fiche, const QString &champ);
