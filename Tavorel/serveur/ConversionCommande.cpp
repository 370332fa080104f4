/*
 * Builds the conversion state of a document from a JSON value that has already been received. The
 * top-level decoder passes each array to one of two list helpers and reads its single numeric
 * field itself. A missing or badly typed field leaves an empty list, an empty text or a zero, so
 * nullopt is returned only for a value that is not an object.
 */
#include "ConversionCommande.h"

#include "DecodageJson.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace {

// One element that T refuses empties the whole result: with three elements of which the second
// fails, the caller gets none rather than two, so a list never has silent gaps. The price is that
// a refused list, a value that is not an array and an empty array all look the same to the caller.
template <typename T>
QList<T> listeEntiere(const QJsonValue &json)
{
    QList<T> r;
    if (!json.isArray())
        return r;
    const QJsonArray a = json.toArray();
    r.reserve(a.size());
    for (const QJsonValue &e : a) {
        auto v = T::depuisJSON(e);
        if (!v)
            return {};
        r.append(std::move(*v));
    }
    return r;
}

QList<LigneBrute> lignesBrutes(const QJsonValue &json)
{
    return LigneBrute::listeDepuisJSON(json).value_or(QList<LigneBrute>());
}

} // namespace

std::optional<ConversionCommande::Ligne> ConversionCommande::Ligne::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    Ligne l;
    l.id = DecodageJson::entier64Ou(o.value(u"Id"));
    l.reference = DecodageJson::texteOu(o.value(QStringLiteral("Référence")));
    l.texte = DecodageJson::texteOu(o.value(u"Texte"));
    l.quantite = DecodageJson::nombreOu(o.value(QStringLiteral("Quantité")));
    l.commandee = DecodageJson::nombreOu(o.value(u"commandee"));
    l.livree = DecodageJson::nombreOu(o.value(u"livree"));
    l.facturee = DecodageJson::nombreOu(o.value(u"facturee"));
    l.reste = DecodageJson::nombreOu(o.value(u"reste"));
    l.livraison = DecodageJson::texteOu(o.value(u"livraison"));
    return l;
}

std::optional<ConversionCommande> ConversionCommande::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    ConversionCommande c;
    c.lignes = listeEntiere<Ligne>(o.value(u"lignes"));
    c.commandes = lignesBrutes(o.value(u"commandes"));
    c.livraisons = lignesBrutes(o.value(u"livraisons"));
    c.factures = lignesBrutes(o.value(u"factures"));
    c.types = listeEntiere<TypeAchat>(o.value(u"types"));
    const QJsonValue type = o.value(u"type");
    // Infinities and NaN are kept away from the integer conversion. 2.7 becomes 2 and -2.7 becomes
    // -2; a number that entier64 still refuses gives 0, and a type sent as text leaves the
    // default.
    if (type.isDouble() && std::isfinite(type.toDouble()))
        c.type = DecodageJson::entier64(std::trunc(type.toDouble())).value_or(0);
    c.complementaires = lignesBrutes(o.value(u"complementaires"));
    c.achats = lignesBrutes(o.value(u"achats"));
    return c;
}
