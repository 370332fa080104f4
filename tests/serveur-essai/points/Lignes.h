#pragma once

#include "Serveur.h"

// Document lines as the server keeps them: records of `fiches` under the lines table of their
// document ("Lignes Devis"…), joined by the document's key column ("Id Devis"…), in "Ordre".
namespace Lignes {

bool estTableLignes(const QString &table);
// The lines of a document, by "Ordre"; empty when the table is not a document table.
QJsonArray duDocument(const Etat &etat, const QString &table, qint64 id);
// Adds `ligne` as the last line of document `id` of `table`: its id (`idLigne`, else a new one),
// code, parent key and order set, its amounts worked out. Returns the line's id.
qint64 ajouter(Etat &etat, const QString &table, qint64 id, QJsonObject ligne,
               std::optional<qint64> idLigne = std::nullopt);
// Lines as the document's totals read them: "Total HT" and "Coût".
QJsonArray pourTotaux(const QJsonArray &lignes);
// A page step of a line: the sent texts read back as numbers ("3,50"), the product applied when
// "produit-applique" is "0", then the amounts worked out in cents.
void recalculer(const Etat &etat, const QString &tableLignes, QJsonObject &ligne,
                bool appliquerProduit);

} // namespace Lignes
