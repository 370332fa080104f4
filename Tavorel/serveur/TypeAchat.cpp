#include "TypeAchat.h"

#include "DecodageJson.h"

#include <QJsonObject>

std::optional<TypeAchat> TypeAchat::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    TypeAchat t;
    t.id = DecodageJson::entier64Tronque(o.value(u"id")).value_or(0);
    t.nom = DecodageJson::texteOu(o.value(u"nom"));
    return t;
}
