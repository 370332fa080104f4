/*
 * Decodes the server's descriptions of plain and computed fields, each from one JSON object. Types
 * are checked before anything is built, so a caller gets a complete value or nullopt, never a
 * half-filled one.
 */
#include "ChampEtat.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

std::optional<ChampEtat> ChampEtat::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    const QJsonValue nom = o.value(u"nom"_s);
    const QJsonValue genre = o.value(u"genre"_s);
    if (!nom.isString() || !genre.isString())
        return std::nullopt;
    ChampEtat c{nom.toString(), genre.toString(), std::nullopt};
    const QJsonValue lien = o.value(u"lien"_s);
    // A null link counts as a missing one and leaves a plain field; any other malformed link
    // refuses the whole field instead of silently losing the link.
    if (lien.isUndefined() || lien.isNull())
        return c;
    const QJsonObject l = lien.toObject();
    if (!lien.isObject() || !l.value(u"table"_s).isString() || !l.value(u"champ"_s).isString())
        return std::nullopt;
    c.lien = Lien{l.value(u"table"_s).toString(), l.value(u"champ"_s).toString()};
    return c;
}

QString FormuleEtat::identite() const
{
    return u"F-"_s + methode + u'|' + commande;
}

std::optional<FormuleEtat> FormuleEtat::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    // Only the type is checked: an empty text passes and goes into identite as it is.
    for (const QString &cle : {u"methode"_s, u"commande"_s, u"libelle"_s, u"type"_s})
        if (!o.value(cle).isString())
            return std::nullopt;
    return FormuleEtat{o.value(u"methode"_s).toString(), o.value(u"commande"_s).toString(),
                       o.value(u"libelle"_s).toString(), o.value(u"type"_s).toString()};
}
