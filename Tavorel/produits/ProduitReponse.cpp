/*
 * Decodes the product reply key by key, with one small reader per kind of item. The readers report
 * a bad item by an empty optional; liste() turns that into an empty list, so the failure stops at
 * that key and the rest of the reply is still read. The scalar members go through DecodageJson and
 * the rows through LigneBrute. A caller cannot tell a missing list from an unreadable or an empty
 * one.
 */
#include "produits/ProduitReponse.h"

#include "DecodageJson.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// A whole list, or nothing when the value is not an array or one item fails.
template<typename T, typename Lire>
QList<T> liste(const QJsonValue &v, Lire lire)
{
    if (!v.isArray())
        return {};
    QList<T> r;
    for (const QJsonValue &item : v.toArray()) {
        // One refused item drops those already read: three items with a bad second one give 0
        // items, not 2 or 1.
        std::optional<T> x = lire(item);
        if (!x)
            return {};
        r.append(std::move(*x));
    }
    return r;
}

// Only the type of the item is checked. An object without id or nom is accepted with id 0 and the
// default text.
std::optional<ProduitReponse::Element> element(const QJsonValue &v)
{
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    return ProduitReponse::Element{ProduitReponse::entierSouple(o.value("id"_L1)),
                                   DecodageJson::texteOu(o.value("nom"_L1))};
}

// The sub-list is read by its own call of liste(), so a bad sub-item empties sous but keeps the
// family: with {"id":4,"sous":[{"id":1},"x"]} the result is family 4 with no sub-items.
std::optional<ProduitReponse::Famille> famille(const QJsonValue &v)
{
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    return ProduitReponse::Famille{ProduitReponse::entierSouple(o.value("id"_L1)),
                                   DecodageJson::texteOu(o.value("nom"_L1)),
                                   liste<ProduitReponse::Element>(o.value("sous"_L1), element)};
}

std::optional<ProduitReponse::TVA> tva(const QJsonValue &v)
{
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    return ProduitReponse::TVA{ProduitReponse::entierSouple(o.value("code"_L1)),
                               DecodageJson::texteOu(o.value("libelle"_L1)),
                               DecodageJson::nombreOu(o.value("taux"_L1))};
}

// Stricter than the readers above: both texts are required, and one missing makes the whole
// vehicle list empty. No object test is needed, since toObject() gives an empty object for any
// other value and the lookups then fail.
std::optional<ProduitReponse::Vehicule> vehicule(const QJsonValue &v)
{
    const QJsonObject o = v.toObject();
    if (!o.value("marque"_L1).isString() || !o.value("modele"_L1).isString())
        return std::nullopt;
    return ProduitReponse::Vehicule{o.value("marque"_L1).toString(), o.value("modele"_L1).toString()};
}

std::optional<ProduitReponse::Media> media(const QJsonValue &v)
{
    const QJsonObject o = v.toObject();
    // All three texts must be present, though they may be empty; a null commentaire is enough to
    // empty the media list.
    for (const auto cle : {"nom"_L1, "commentaire"_L1, "chemin"_L1})
        if (!o.value(cle).isString())
            return std::nullopt;
    return ProduitReponse::Media{o.value("nom"_L1).toString(), o.value("commentaire"_L1).toString(),
                                 o.value("chemin"_L1).toString()};
}

QList<LigneBrute> lignes(const QJsonValue &v)
{
    // A failed decoding becomes an empty list here, whereas lireStrict() in the service treats the
    // same failure as a refused reply.
    return LigneBrute::listeDepuisJSON(v).value_or(QList<LigneBrute>{});
}

} // namespace

QStringList ProduitReponse::textesSouples(const QJsonValue &v)
{
    if (!v.isArray())
        return {};
    QStringList r;
    for (const QJsonValue &item : v.toArray()) {
        if (item.isString())
            r.append(item.toString());
        else if (item.isNull())
            r.append(QString());
        else
            return {};
    }
    return r;
}

qint64 ProduitReponse::entierSouple(const QJsonValue &v)
{
    if (!v.isDouble())
        return 0;
    if (const auto exact = DecodageJson::entier64Exact(v))
        return *exact;
    return LigneBrute::entierTronque(v.toDouble());
}

// Succeeds for any JSON object, even an empty one, which gives all the defaults. The accented key
// below is a UTF-16 literal because a Latin-1 view would read its UTF-8 bytes as two wrong
// characters and never match.
std::optional<ProduitReponse> ProduitReponse::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    ProduitReponse r;
    // May stay empty without failing the reply; ProduitService::chargerProduit() is where a
    // missing product becomes an error.
    r.produit = LigneBrute::depuisJSON(o.value("produit"_L1));
    r.familles = liste<Famille>(o.value("familles"_L1), famille);
    r.tvas = liste<TVA>(o.value("tvas"_L1), tva);
    r.comptesVentes = textesSouples(o.value("comptesVentes"_L1));
    r.comptesAchats = textesSouples(o.value("comptesAchats"_L1));
    r.tarifTypes = textesSouples(o.value("tarifTypes"_L1));
    // The accented key wins whenever it is present, even null.
    r.disponibilites = textesSouples(o.contains(u"disponibilité"_s) ? o.value(u"disponibilité"_s)
                                                                     : o.value("Disponibilite"_L1));
    r.typesOccasion = textesSouples(o.value("occasion"_L1));
    r.optionsConfiguration = textesSouples(o.value("optionsdeconfiguration"_L1));
    r.vehicules = liste<Vehicule>(o.value("vehicules"_L1), vehicule);
    r.onglets = textesSouples(o.value("onglets"_L1));
    // Only a JSON true is true: 1 and "oui" are not.
    r.titres = DecodageJson::booleenOu(o.value("titres"_L1));
    r.gestionAuteurs = DecodageJson::booleenOu(o.value("gestionAuteurs"_L1));
    r.occasions = DecodageJson::booleenOu(o.value("occasions"_L1));
    r.prixTTCConserve = DecodageJson::booleenOu(o.value("prixTTCConserve"_L1));
    r.fabricant = DecodageJson::texteOu(o.value("fabricant"_L1));
    r.titre = DecodageJson::texteOu(o.value("titre"_L1));
    r.collection = DecodageJson::texteOu(o.value("collection"_L1));
    r.stock = DecodageJson::nombreOu(o.value("stock"_L1));
    r.achats = lignes(o.value("achats"_L1));
    r.compositions = lignes(o.value("compositions"_L1));
    r.associes = lignes(o.value("associes"_L1));
    r.auteurs = lignes(o.value("auteurs"_L1));
    r.medias = liste<Media>(o.value("medias"_L1), media);
    r.historique = lignes(o.value("historique"_L1));
    return r;
}
