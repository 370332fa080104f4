#pragma once

#include "Serveur.h"

// The product page's arithmetic: the sent numbers read back as numbers, and the price the user
// did not type recomputed from the other and the VAT rate of the product's "Code TVA".
void recalculerPrixProduit(const Etat &etat, QJsonObject &fiche, const QString &champ);

// A save or a deletion of the table "Produits Achats": the supplier prices live in the
// "achats" list of their product. A new row (no code) goes to the product of its "Id Produit".
Reponse enregistrerAchatProduit(Etat &etat, const QString &code, const QJsonObject &champs, bool supprimer);
