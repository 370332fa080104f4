#pragma once

#include "LigneBrute.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>

#include <optional>

// The reply of a report query: the number of records found (more than the rows when the query
// had a limit), the rows (one value per queried column, in the query's column order) and one
// total per column.
struct DonneesEtat
{
    int nombre = 0;
    QList<QList<LigneBrute::Valeur>> lignes;
    QList<LigneBrute::Valeur> totaux;

    bool operator==(const DonneesEtat &) const = default;

    // An object; each key read on its own: "nombre" 0 unless a whole number, "lignes" empty
    // unless an array of arrays, "totaux" empty unless an array.
    static std::optional<DonneesEtat> depuisJSON(const QJsonValue &json);
    // The same reading straight from a reply's bytes, on any thread, without Qt's tree (a reply
    // of 50,000 rows). None when the bytes are not JSON to this reader or hold what it leaves to
    // depuisJSON (an object in a cell, a key sent twice): that reader then has the last word.
    static std::optional<DonneesEtat> depuisOctets(const QByteArray &octets);
};
