/*
 * Turns the server's reply to the "types" action into the lists the settings offer. chargerTypes
 * awaits the reply, then preparer filters the types, adds the local ones and sorts both lists by
 * name.
 */
#include "TypesParametrage.h"

#include "AppelAction.h"
#include "DecodageJson.h"
#include "ListeJson.h"
#include "OrdreNaturel.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Both entry decoders share this and differ only in the key of the number. toObject() on a
// non-object gives an empty object, so reading the keys before the isObject() test is harmless. An
// empty name is accepted.
std::optional<std::pair<int, QString>> entierEtNom(const QJsonValue &json, const QString &cle)
{
    const QJsonObject o = json.toObject();
    const std::optional<int> n = DecodageJson::entier32(o.value(cle));
    const QJsonValue nom = o.value(u"nom"_s);
    if (!json.isObject() || !n || !nom.isString())
        return std::nullopt;
    return std::pair(*n, nom.toString());
}

// The sort is stable, so entries whose names compare equal keep the order they had before it.
template <typename T> void trierParNom(QList<T> &liste)
{
    const QCollator c = ordreNaturel();
    std::stable_sort(liste.begin(), liste.end(),
                     [&c](const T &a, const T &b) { return c.compare(a.nom, b.nom) < 0; });
}

} // namespace

std::optional<TypesParametrage::TypeDoc> TypesParametrage::TypeDoc::depuisJSON(const QJsonValue &json)
{
    const auto lu = entierEtNom(json, u"code"_s);
    return lu ? std::optional(TypeDoc{lu->first, lu->second}) : std::nullopt;
}

std::optional<TypesParametrage::TableDoc>
TypesParametrage::TableDoc::depuisJSON(const QJsonValue &json)
{
    const auto lu = entierEtNom(json, u"no"_s);
    return lu ? std::optional(TableDoc{lu->first, lu->second}) : std::nullopt;
}

std::optional<TypesParametrage> TypesParametrage::depuisJSON(const QJsonValue &json)
{
    const QJsonObject o = json.toObject();
    auto types = ListeJson::liste<TypeDoc>(o.value(u"types"_s));
    auto tables = ListeJson::liste<TableDoc>(o.value(u"tables"_s));
    // One unusable list rejects the whole reply, so types never come without tables.
    if (!types || !tables)
        return std::nullopt;
    return TypesParametrage{std::move(*types), std::move(*tables)};
}

const QSet<int> &TypesParametrage::typesExclus()
{
    static const QSet<int> exclus{1,  2,  7,  11, 12, 14, 15, 16, 17, 18,
                                  19, 23, 24, 25, 26, 28, 29, 30, 31};
    return exclus;
}

const QList<TypesParametrage::TypeDoc> &TypesParametrage::typesLocaux()
{
    static const QList<TypeDoc> locaux{{-1, u"Modèles du poste"_s}, {-2, u"États"_s}};
    return locaux;
}

// Run this once per reply: -1 and -2 are not excluded codes, so a second pass would add the local
// types again.
TypesParametrage TypesParametrage::preparer(TypesParametrage reponse)
{
    reponse.types.removeIf([](const TypeDoc &t) { return typesExclus().contains(t.code); });
    // Appended before the sort, so they take their place by name among the server's types.
    reponse.types.append(typesLocaux());
    trierParNom(reponse.types);
    trierParNom(reponse.tables);
    return reponse;
}

QCoro::Task<TypesParametrage> TypesParametrage::chargerTypes(qint64 societe)
{
    const APIEndpoint point = APIEndpoint::parametrage();
    const QString action = u"types"_s;
    TypesParametrage reponse = co_await lectureAction<TypesParametrage>(point, societe, action);
    co_return preparer(std::move(reponse));
}
