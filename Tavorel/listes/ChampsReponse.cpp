#include "listes/ChampsReponse.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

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
    if (const QJsonValue ok = o.value("ok"_L1); ok.isBool())
        r.ok = ok.toBool();
    if (const QJsonValue table = o.value("table"_L1); table.isString())
        r.table = table.toString();
    r.infos = lignes(o.value("infos"_L1));
    r.donnees = lignes(o.value("donnees"_L1));
    return r;
}
