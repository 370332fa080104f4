#pragma once

#include "SousChamp.h"

#include <QList>

class TableLignes;

// The free fields a tab's rows use, found by reading every row: each name of an "Infos" line
// (name, tab, value) as a text, each entry of the "Données" object as a text, a yes/no or a
// number — a field seen as a text or a yes/no in any row keeps that type, one holding only
// numbers is a number. Pure: meant to run off the main thread over tens of thousands of rows.
namespace ChampsLibres {

QList<SousChamp> detecter(const TableLignes &lignes);

} // namespace ChampsLibres
