/*
 * Hands the text to Qt's percent-encoder with a different set of exempted characters for each part
 * of a request: form field, path or query item.
 */
#include "EncodagePourcent.h"

#include <QUrl>

namespace EncodagePourcent {

QByteArray champ(const QString &texte)
{
    return QUrl::toPercentEncoding(texte, QByteArrayLiteral("!'()*"));
}

QByteArray chemin(const QString &texte)
{
    return QUrl::toPercentEncoding(texte, QByteArrayLiteral("!$&'()*+,;=:@/"));
}

QByteArray itemRequete(const QString &texte)
{
    return QUrl::toPercentEncoding(texte, QByteArrayLiteral("!$'()*,;:@/?"));
}

} // namespace EncodagePourcent
