/*
 * Joins the fields in key order: b=2 and a=1 give "a=1&b=2", the "=" being written even for an
 * empty value.
 */
#include "Formulaire.h"

#include "EncodagePourcent.h"

namespace EncodageFormulaire {

QByteArray corps(const Formulaire &champs)
{
    QByteArray r;
    for (auto it = champs.cbegin(); it != champs.cend(); ++it) {
        if (!r.isEmpty())
            r += '&';
        r += EncodagePourcent::champ(it.key()) + '=' + EncodagePourcent::champ(it.value());
    }
    return r;
}

} // namespace EncodageFormulaire
