#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// The form fields of a request: field name to value. The server reads fields by name, so the
// order of the map (sorted by name) is as good as any.
// Inside a coroutine, build the map in a local variable before passing it: g++ 12 rejects a
// braced list written in the co_await expression itself ("array used as initializer").
using Formulaire = QMap<QString, QString>;

// Our own form encoder: QUrlQuery leaves "+" alone, which the server would read as a space.
// Only ASCII letters, digits and - . _ ~ ! ' ( ) * stay as they are; every other character is
// written as the "%XX" of its UTF-8 bytes (upper-case hex), so "+" is %2B and a space %20.
namespace EncodageFormulaire {

QByteArray composant(const QString &texte);
// name=value pairs joined by "&", each side encoded; an empty form gives an empty body.
QByteArray corps(const Formulaire &champs);

} // namespace EncodageFormulaire
