#pragma once

#include <QByteArray>
#include <QString>

// Percent-encoding of what the client writes into its requests: the text's UTF-8 bytes, each byte
// outside the kept set written "%XX" (upper-case hex). ASCII letters, digits and - . _ ~ are always
// kept. QUrlQuery is not used: it leaves "+", which the server reads as a space.
namespace EncodagePourcent {

// A form field's name or value: also keeps ! ' ( ) *. So "+" is %2B, a space %20, "," %2C.
QByteArray champ(const QString &texte);
// A URL path: also keeps ! $ & ' ( ) * + , ; = : @ /. The bar of "tl/bloc/app|liste" becomes %7C.
QByteArray chemin(const QString &texte);
// A query item's name or value: also keeps ! $ ' ( ) * , ; : @ / ?. What could end or change an
// item ("&", "=", "+", "#", "%") is encoded; "," stays, so a table list reads "clients,articles".
QByteArray itemRequete(const QString &texte);

} // namespace EncodagePourcent
