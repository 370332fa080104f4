/*
 * Decodes one list reply of a contact into plain fields, giving no value when the JSON is not an
 * object.
 */
#include "repertoire/SousListeReponse.h"

#include "DecodageJson.h"

#include <QJsonObject>

std::optional<SousListeReponse> SousListeReponse::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    SousListeReponse r;
    r.ok = DecodageJson::booleenOu(o.value(u"ok"));
    r.erreur = DecodageJson::texte(o.value(u"erreur"));
    r.quoi = DecodageJson::texte(o.value(u"quoi"));
    // An unreadable list becomes an empty one, so a caller cannot tell it from a list without
    // rows.
    r.fiches = LigneBrute::listeDepuisJSON(o.value(u"fiches")).value_or(QList<LigneBrute>());
    r.titres = LigneBrute::listeDepuisJSON(o.value(u"titres")).value_or(QList<LigneBrute>());
    return r;
}
