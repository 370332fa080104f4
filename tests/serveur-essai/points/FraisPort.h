#pragma once

#include "Serveur.h"

// What the carrier module keeps per company and writes into a quote or an order.
namespace FraisPort {

// A company's shipment before any choice ("geodisSocietes" → company number): its carriers, its
// Geodis products and whether Geodis is configured. Empty for a company without its own.
QJsonObject defautSociete(const Etat &etat, qint64 societe);
// The shipping cost written into the document's « Frais de port » line, added last or, when the
// document has one already, priced again.
void appliquer(Etat &etat, const QString &table, qint64 id, qint64 societe, double cout);

} // namespace FraisPort
