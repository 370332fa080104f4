#include "ModeleDoc.h"

#include <QJsonObject>
#include <QUuid>

using namespace Qt::StringLiterals;

std::optional<ModeleDoc> ModeleDoc::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    const auto absent = [](const QJsonValue &v) { return v.isUndefined() || v.isNull(); };
    const QJsonValue table = o.value(u"table"_s);
    const QJsonValue id = o.value(u"id"_s);
    const QJsonValue nom = o.value(u"nom"_s);
    const QJsonValue generique = o.value(u"generique"_s);
    const QJsonValue defaut = o.value(u"defaut"_s);
    if (!table.isString() || !(absent(id) || id.isString()) || !(absent(nom) || nom.isString())
        || !(absent(generique) || generique.isBool()) || !(absent(defaut) || defaut.isBool()))
        return std::nullopt;
    ModeleDoc m;
    m.id = id.isString() ? id.toString()
                         : QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    m.nom = nom.isString() ? nom.toString() : u"Modèle"_s;
    m.table = table.toString();
    m.generique = generique.toBool(false);
    m.defaut = defaut.toBool(false);
    return m;
}
