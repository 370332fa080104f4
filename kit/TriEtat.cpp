/*
 * Reads and writes the sort and grouping settings of a report as JSON. Reading is strict: a value
 * of the wrong type makes the whole read fail, and a bad separator takes its sort down with it.
 * Writing uses the newer separator form, whichever form was read.
 */
#include "TriEtat.h"

#include "ChampsJson.h"

using namespace Qt::StringLiterals;

namespace {

using ChampsJson::absent;

// The flag must start true, as it is handed to the reader by reference; a false result makes the
// callers give up.
bool lireBooleen(const QJsonObject &o, const QString &cle, bool &champ)
{
    bool ok = true;
    ChampsJson::booleen(o, cle, champ, ok);
    return ok;
}

} // namespace

std::optional<Separateur> Separateur::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    Separateur s;
    if (!lireBooleen(o, u"entete"_s, s.entete) || !lireBooleen(o, u"pied"_s, s.pied)
        || !lireBooleen(o, u"suite"_s, s.suite) || !lireBooleen(o, u"saut"_s, s.saut))
        return std::nullopt;
    return s;
}

QJsonObject Separateur::versJSON() const
{
    return {{u"entete"_s, entete}, {u"pied"_s, pied}, {u"suite"_s, suite}, {u"saut"_s, saut}};
}

std::optional<TriEtat> TriEtat::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    const QJsonValue colonne = o.value(u"colonne"_s);
    if (!colonne.isString())
        return std::nullopt;
    TriEtat t{colonne.toString(), false, std::nullopt};
    if (!lireBooleen(o, u"desc"_s, t.desc))
        return std::nullopt;
    const QJsonValue sep = o.value(u"separateur"_s);
    // When this key is present, "rupture" is not looked at, even if it is ill-typed.
    if (!absent(sep)) {
        t.separateur = Separateur::depuisJSON(sep);
        if (!t.separateur)
            return std::nullopt;
        return t;
    }
    const QJsonValue rupture = o.value(u"rupture"_s);
    if (absent(rupture))
        return t;
    if (!rupture.isString())
        return std::nullopt;
    // "saut" gives header, subtotal and page break; another text such as "page" gives the first
    // two.
    if (rupture.toString() != u"aucune")
        t.separateur = Separateur{true, true, false, rupture.toString() == u"saut"};
    return t;
}

QJsonObject TriEtat::versJSON() const
{
    QJsonObject o{{u"colonne"_s, colonne}, {u"desc"_s, desc}};
    // Without a separator the key is left out, which reads back as none.
    if (separateur)
        o.insert(u"separateur"_s, separateur->versJSON());
    return o;
}

std::optional<GroupeEtat> GroupeEtat::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    const QJsonValue colonne = o.value(u"colonne"_s);
    if (!colonne.isString())
        return std::nullopt;
    GroupeEtat g{colonne.toString(), false};
    if (!lireBooleen(o, u"sautDePage"_s, g.sautDePage))
        return std::nullopt;
    return g;
}
