/*
 * Turns the JSON tree of a report reply into rows, totals and a count, passing each cell through
 * LigneBrute::Valeur::depuisJSON. Only a root that is not an object gives nullopt; below it, a key
 * of the wrong shape leaves its member at the default.
 */
#include "DonneesEtat.h"

#include "DecodageJson.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

std::optional<DonneesEtat> DonneesEtat::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    const auto valeurs = [](const QJsonArray &a) {
        QList<LigneBrute::Valeur> r;
        r.reserve(a.size());
        for (const QJsonValue &v : a)
            r.append(LigneBrute::Valeur::depuisJSON(v));
        return r;
    };
    DonneesEtat d;
    // Each key on its own: a mistyped one reads as empty and leaves the others.
    const QJsonValue lignes = o.value(u"lignes"_s);
    if (lignes.isArray()) {
        const QJsonArray a = lignes.toArray();
        // All or nothing: [[1], 2] gives no rows at all rather than one, so the rows kept never
        // shift position.
        bool toutes = std::all_of(a.begin(), a.end(), [](const QJsonValue &l) { return l.isArray(); });
        if (toutes) {
            d.lignes.reserve(a.size());
            for (const QJsonValue &l : a)
                d.lignes.append(valeurs(l.toArray()));
        }
    }
    const QJsonValue totaux = o.value(u"totaux"_s);
    if (totaux.isArray())
        d.totaux = valeurs(totaux.toArray());
    const QJsonValue nombre = o.value(u"nombre"_s);
    // A count of 2.5, or one beyond int, falls back to 0.
    if (nombre.isDouble())
        d.nombre = DecodageJson::entier32(nombre.toDouble()).value_or(0);
    return d;
}
