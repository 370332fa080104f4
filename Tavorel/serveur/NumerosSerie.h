#pragma once

#include "Formulaire.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The serial numbers recorded on a document line: the "series" endpoint ("liste", "ajouter",
// "supprimer") and the numbers as printed under the line's text.
namespace NumerosSerie {

// One number of a line; `id` is its record on the server (two equal texts are two numbers).
struct Serie
{
    qint64 id = 0;
    QString numero;
    bool operator==(const Serie &) const = default;
};

// The endpoint's reply: each key read when present; an entry of "series" without its "id" or
// "numero" makes the whole reply unreadable.
struct Reponse
{
    std::optional<bool> ok;
    std::optional<QString> erreur;
    std::optional<QList<Serie>> series;

    static std::optional<Reponse> depuisJSON(const QJsonValue &json);
};

// The changes ("ajouter", "supprimer", with "table" and "ligne") go through appelAction under
// the line window's origin; the reply's "series" is the line's whole list after it.

// The numbers of one line, in the server's order. Never throws: an id below 1 asks nothing and
// any failure gives an empty list (a print goes out without them rather than not at all).
QCoro::Task<QStringList> numeros(qint64 societe, QString tableLignes, qint64 ligne);

} // namespace NumerosSerie
