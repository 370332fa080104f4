#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

// The serial numbers recorded on a document line, as printed under the line's text.
namespace NumerosSerie {

// The numbers of one line, in the server's order. Never throws: an id below 1 asks nothing and
// any failure gives an empty list (a print goes out without them rather than not at all).
QCoro::Task<QStringList> numeros(qint64 societe, QString tableLignes, qint64 ligne);

} // namespace NumerosSerie
