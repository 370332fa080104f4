/*
 * Searches the headers in order, so a repeated name yields its first value.
 */
#include "ReponseHTTP.h"

QByteArray ReponseHTTP::entete(const QByteArray &nom) const
{
    for (const auto &[n, v] : entetes) {
        if (n.compare(nom, Qt::CaseInsensitive) == 0)
            return v;
    }
    return {};
}
