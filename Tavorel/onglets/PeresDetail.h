#pragma once

#include "listes/ListeSnapshot.h"

#include <QHash>
#include <QString>
#include <QStringView>

// What the detail tabs (lines of orders, invoices and purchases) read from their parent list
// and from the products: a line carries its document's id but not its date, client or type, a
// purchase line its product's id but not its family. Each map is built in one pass; on two rows
// with the same id the first one gives the value. Pure functions.
namespace PeresDetail {

// Id → the text of `colonne`, cut to its first `longueur` characters when positive.
QHash<qint64, QString> textesParId(const TableLignes &lignes, QStringView colonne,
                                   qsizetype longueur = -1);

// Document id → its client's folded name, for the documents whose "Id Client" number is a
// contact named by the list; the others are left out.
QHash<qint64, QString> clientsParPiece(const ListeSnapshot &peres);

// Whether the parents of `onglet` have a client ("Détail commandé" and "Détail").
bool avecClients(const QString &onglet);

} // namespace PeresDetail
