#pragma once

#include "TableLignes.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// The rows of a tab's list for a record window: refreshed from the server, else the stored
// copy, else none (a failure is not reported).
QCoro::Task<TableLignes> lignesOnglet(qint64 societe, QString onglet);
// The first row whose "Id" cell is the number `id`; a linear pass.
std::optional<qsizetype> rangId(const TableLignes &lignes, qint64 id);
// The stored copy only, none when nothing is stored; the server is not asked.
QCoro::Task<std::optional<TableLignes>> lignesStockees(qint64 societe, QString onglet);
