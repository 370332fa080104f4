/*
 * Parses the catalogue in one pass: lire walks the companies, lireProduit turns each array entry
 * into a product or nothing, and a single nothing makes lire drop what it has built so far. A
 * caller therefore gets either the complete file or an empty catalogue.
 */
#include "CatalogueDemonstration.h"

#include "DecodageJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <optional>

namespace {

std::optional<ProduitDemonstration> lireProduit(const QJsonValue &valeur)
{
    const QJsonObject o = valeur.toObject();
    const QJsonValue reference = o.value(QLatin1String("reference"));
    const QJsonValue nom = o.value(QLatin1String("nom"));
    const QJsonValue prix = o.value(QLatin1String("prix"));
    if (!valeur.isObject() || !reference.isString() || !nom.isString() || !prix.isDouble())
        return std::nullopt;
    // Prices are written with cents; whole cents keep every sum exact.
    const auto centimes = DecodageJson::entier64(std::round(prix.toDouble() * 100.0));
    // The product is rounded because 19.99 * 100.0 falls just under 1999 in binary, and truncating
    // would lose a cent.
    if (!centimes)
        return std::nullopt;
    return ProduitDemonstration{reference.toString(), nom.toString(), *centimes};
}

} // namespace

CatalogueDemonstration CatalogueDemonstration::lire(const QByteArray &json)
{
    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &erreur);
    if (erreur.error != QJsonParseError::NoError || !doc.isObject())
        return {};
    CatalogueDemonstration catalogue;
    const QJsonObject racine = doc.object();
    for (auto it = racine.begin(); it != racine.end(); ++it) {
        // An empty array is accepted: the company is then stored with no products, and estVide
        // returns false.
        if (!it.value().isArray())
            return {};
        QList<ProduitDemonstration> produits;
        for (const QJsonValue &v : it.value().toArray()) {
            const auto p = lireProduit(v);
            if (!p)
                return {};
            produits.append(*p);
        }
        catalogue.m_produits.insert(it.key(), produits);
    }
    return catalogue;
}
