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
    const auto absent = [](const QJsonValue &v) { return v.isUndefined() || v.isNull(); };
    const auto valeurs = [](const QJsonArray &a) {
        QList<LigneBrute::Valeur> r;
        r.reserve(a.size());
        for (const QJsonValue &v : a)
            r.append(LigneBrute::Valeur::depuisJSON(v));
        return r;
    };
    DonneesEtat d;
    const QJsonValue lignes = o.value(u"lignes"_s);
    if (!absent(lignes)) {
        if (!lignes.isArray())
            return std::nullopt;
        for (const QJsonValue &l : lignes.toArray()) {
            if (!l.isArray())
                return std::nullopt;
            d.lignes.append(valeurs(l.toArray()));
        }
    }
    const QJsonValue totaux = o.value(u"totaux"_s);
    if (!absent(totaux)) {
        if (!totaux.isArray())
            return std::nullopt;
        d.totaux = valeurs(totaux.toArray());
    }
    const QJsonValue nombre = o.value(u"nombre"_s);
    if (absent(nombre))
        d.nombre = int(d.lignes.size());
    else if (const auto n = DecodageJson::entier32(nombre.toDouble()); n && nombre.isDouble())
        d.nombre = *n;
    else
        return std::nullopt;
    return d;
}
