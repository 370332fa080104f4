#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// The form fields of a request: field name to value. The server reads fields by name, so the
// order of the map (sorted by name) is as good as any.
// Inside a coroutine, build the map in a local variable before passing it: g++ 12 rejects a
// braced list written in the co_await expression itself ("array used as initializer").
using Formulaire = QMap<QString, QString>;

namespace EncodageFormulaire {

// name=value pairs joined by "&", each side encoded by EncodagePourcent::champ ("+" is %2B);
// an empty form gives an empty body.
QByteArray corps(const Formulaire &champs);

} // namespace EncodageFormulaire
