#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

// One field of a server table with the server's numeric type code (1 yes/no, 3-4 whole numbers,
// 6 decimals, 8 dates, 9 times, 10 and 14 texts, 21 the free "Données" object).
struct ChampTable
{
    QString nom;
    int type = 0;

    bool operator==(const ChampTable &) const = default;
};

// The client's own knowledge of the server schema: server table → its fields in table order.
// The server is never asked for it.
const QHash<QString, QList<ChampTable>> &champsParTable();

// The (name, type code) pairs of a tab's server table (the tab's own name when the column
// catalogue names no table for it), in table order; empty for a table not in the catalogue.
QList<QPair<QString, int>> champsDeLOnglet(const QString &onglet);
