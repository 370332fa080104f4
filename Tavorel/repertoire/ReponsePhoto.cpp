/*
 * Reads the two optional keys of a photo reply and gives no value when the JSON is not an object.
 */
#include "repertoire/ReponsePhoto.h"

#include "DecodageJson.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

std::optional<ReponsePhoto> ReponsePhoto::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    // Aggregate initialisation follows the declaration order: ok, then erreur.
    return ReponsePhoto{DecodageJson::booleen(o.value("ok"_L1)),
                        DecodageJson::texte(o.value("erreur"_L1))};
}
