/*
 * Builds an invoice from three strictly read fields, the braces filling code, total and solde in
 * declaration order.
 */
#include "FactureBanque.h"

#include "DecodageStrict.h"

using namespace Qt::StringLiterals;

FactureBanque FactureBanque::depuisJSON(const QJsonValue &v)
{
    const QJsonObject o = DecodageStrict::objet(v);
    return {DecodageStrict::texte(o, "code"_L1), DecodageStrict::nombre(o, "total"_L1),
            DecodageStrict::nombre(o, "solde"_L1)};
}
