#include "EtatSpec.h"

#include <QJsonObject>
#include <QUuid>

using namespace Qt::StringLiterals;

std::optional<EtatSpec> EtatSpec::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    const QJsonValue base = o.value(u"base"_s);
    const QJsonValue id = o.value(u"id"_s);
    const QJsonValue nom = o.value(u"nom"_s);
    const auto texteOuAbsent = [](const QJsonValue &v) {
        return v.isString() || v.isUndefined() || v.isNull();
    };
    if (!base.isString() || !texteOuAbsent(id) || !texteOuAbsent(nom))
        return std::nullopt;
    EtatSpec e;
    e.id = id.isString() ? id.toString() : QUuid::createUuid().toString(QUuid::WithoutBraces);
    e.nom = nom.isString() ? nom.toString() : u"État"_s;
    e.base = base.toString();
    return e;
}
