#include "FiltreEtat.h"

using namespace Qt::StringLiterals;

std::optional<FiltreEtat> FiltreEtat::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    for (const QString &cle : {u"id"_s, u"colonne"_s, u"op"_s, u"valeur"_s})
        if (!o.value(cle).isString())
            return std::nullopt;
    static const QStringList ops{u"="_s, u"#"_s, u"contient"_s, u"commence"_s, u">"_s,
                                 u">="_s, u"<"_s, u"<="_s, u"vide"_s, u"nonvide"_s};
    FiltreEtat f{o.value(u"id"_s).toString(), o.value(u"colonne"_s).toString(),
                 o.value(u"op"_s).toString(), o.value(u"valeur"_s).toString()};
    if (!ops.contains(f.op))
        return std::nullopt;
    return f;
}

QJsonObject FiltreEtat::versJSON() const
{
    return {{u"id"_s, id}, {u"colonne"_s, colonne}, {u"op"_s, op}, {u"valeur"_s, valeur}};
}
