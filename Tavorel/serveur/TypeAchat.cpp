/*
 * Decodes one purchase type, letting a bad field fall back instead of rejecting the object.
 */
#include "TypeAchat.h"

#include "DecodageJson.h"

#include <QJsonObject>

#include <cmath>

std::optional<TypeAchat> TypeAchat::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    TypeAchat t;
    const QJsonValue id = o.value(u"id");
    // 12.9 gives 12 and -3.7 gives -3; a text leaves 0.
    if (id.isDouble() && std::isfinite(id.toDouble()))
        t.id = DecodageJson::entier64(std::trunc(id.toDouble())).value_or(0);
    t.nom = DecodageJson::texteOu(o.value(u"nom"));
    return t;
}
