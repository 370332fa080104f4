/*
 * Turns a JSON reply into a ChampsReponse, decoding each key on its own so that one unusable value
 * does not discard the others.
 */
#include "listes/ChampsReponse.h"

#include "DecodageJson.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// A failed decoding becomes an empty list, so callers cannot tell the two apart.
QList<LigneBrute> lignes(const QJsonValue &json)
{
    return LigneBrute::listeDepuisJSON(json).value_or(QList<LigneBrute>());
}

} // namespace

std::optional<ChampsReponse> ChampsReponse::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    ChampsReponse r;
    r.ok = DecodageJson::booleen(o.value("ok"_L1));
    r.table = DecodageJson::texte(o.value("table"_L1));
    r.infos = lignes(o.value("infos"_L1));
    r.donnees = lignes(o.value("donnees"_L1));
    return r;
}
