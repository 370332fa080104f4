/*
 * Turns the JSON reply of a merge request into optional fields, so that a caller can tell an
 * absent value from a zero or an empty list. The same helper reads the counts of each record and
 * those of the whole reply.
 */
#include "repertoire/ReponseFusion.h"

#include "DecodageJson.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

std::optional<ReponseFusion::Comptes> comptes(const QJsonValue &v)
{
    // No object gives no value, while an empty object gives an empty hash; the caller relies on
    // this difference to skip a record.
    if (!v.isObject())
        return std::nullopt;
    ReponseFusion::Comptes c;
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        // An entry that does not read as a 32-bit integer is left out and the others are kept.
        if (const auto n = DecodageJson::entier32(it.value()))
            c.insert(it.key(), *n);
    }
    return c;
}

} // namespace

std::optional<ReponseFusion> ReponseFusion::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    ReponseFusion r;
    r.ok = DecodageJson::booleen(o.value("ok"_L1));
    r.erreur = DecodageJson::texte(o.value("erreur"_L1));
    // Without an array the field stays unset; an array whose elements are all skipped still gives
    // an empty list.
    if (const QJsonValue fiches = o.value("fiches"_L1); fiches.isArray()) {
        QList<Liens> l;
        for (const QJsonValue &v : fiches.toArray()) {
            const QJsonObject f = v.toObject();
            const auto id = DecodageJson::entier64(f.value("id"_L1));
            const auto c = comptes(f.value("liens"_L1));
            if (id && c)
                l.append({*id, *c});
        }
        r.fiches = l;
    }
    r.garde = DecodageJson::entier64(o.value("garde"_L1));
    r.supprimees = DecodageJson::entier32(o.value("supprimees"_L1));
    r.liens = comptes(o.value("liens"_L1));
    return r;
}
