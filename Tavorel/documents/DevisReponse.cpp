/*
 * Turns the server's JSON reply about a document into a DevisReponse. Only a reply that is not an
 * object is refused; otherwise a missing or mistyped field falls back to an empty value, so one
 * bad field does not lose the rest. The small helpers hold the rule for each shape, and they
 * differ on nulls and empty texts.
 */
#include "documents/DevisReponse.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// A list that cannot be decoded becomes an empty one, so callers cannot tell the two apart.
QList<LigneBrute> rangees(const QJsonValue &v)
{
    return LigneBrute::listeDepuisJSON(v).value_or(QList<LigneBrute>());
}

QString texte(const QJsonValue &v)
{
    return v.isString() ? v.toString() : QString();
}

// Texts or nulls; nulls and empty texts dropped. Any other element empties the list.
QStringList textesOfferts(const QJsonValue &v)
{
    QStringList r;
    if (!v.isArray())
        return r;
    for (const QJsonValue &e : v.toArray()) {
        if (e.isNull())
            continue;
        if (!e.isString())
            return {};
        if (!e.toString().isEmpty())
            r.append(e.toString());
    }
    return r;
}

// Texts only, kept as they are (empty ones too).
QStringList comptes(const QJsonValue &v)
{
    QStringList r;
    if (!v.isArray())
        return r;
    for (const QJsonValue &e : v.toArray()) {
        if (!e.isString())
            return {};
        r.append(e.toString());
    }
    return r;
}

// Text or null values; null entries dropped. Any other value empties the map.
QMap<QString, QString> adresse(const QJsonValue &v)
{
    QMap<QString, QString> r;
    if (!v.isObject())
        return r;
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (it.value().isNull())
            continue;
        if (!it.value().isString())
            return {};
        r.insert(it.key(), it.value().toString());
    }
    return r;
}

} // namespace

std::optional<BanqueAchat> BanqueAchat::depuisJSON(const QJsonValue &json)
{
    // toObject() on anything but an object gives an empty object, so reading the keys before the
    // type test below is harmless.
    const QJsonObject o = json.toObject();
    const QJsonValue compte = o.value(QStringLiteral("compte"));
    const QJsonValue libelle = o.value(QStringLiteral("libelle"));
    if (!json.isObject() || !compte.isString() || !libelle.isString())
        return std::nullopt;
    return BanqueAchat{compte.toString(), libelle.toString()};
}

std::optional<DevisReponse> DevisReponse::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    // An absent key reads as undefined, which fails the type tests and leaves the field at its
    // default.
    const auto v = [&o](const char *cle) { return o.value(QLatin1String(cle)); };
    DevisReponse r;
    // Only a JSON true counts: a missing key, 1 or the text "true" all give false.
    r.ok = v("ok").isBool() && v("ok").toBool();
    if (v("erreur").isString())
        r.erreur = v("erreur").toString();
    r.devis = LigneBrute::depuisJSON(v("devis"));
    // The record may come under either key; "document" is read only when "devis" yields no record.
    if (!r.devis)
        r.devis = LigneBrute::depuisJSON(v("document"));
    r.lignes = rangees(v("lignes"));
    r.client = rangees(v("client"));
    r.representant = rangees(v("representant"));
    r.infos = texte(v("infos"));
    r.livraison = adresse(v("livraison"));
    r.facturation = adresse(v("facturation"));
    r.historique = rangees(v("historique"));
    r.modes = textesOfferts(v("modes"));
    r.reglements = rangees(v("reglements"));
    r.delais = textesOfferts(v("delais"));
    r.mode = texte(v("mode"));
    r.delai = texte(v("delai"));
    r.echeancier = rangees(v("echeancier"));
    r.formation = texte(v("formation"));
    if (v("types").isArray()) {
        for (const QJsonValue &e : v("types").toArray()) {
            const auto t = TypeAchat::depuisJSON(e);
            // One bad entry discards the whole list: if the second of three is invalid, the first
            // is cleared and the third is not read.
            if (!t) {
                r.types.clear();
                break;
            }
            r.types.append(*t);
        }
    }
    r.typeAchat = texte(v("type"));
    r.devises = textesOfferts(v("devises"));
    if (v("banques").isArray()) {
        for (const QJsonValue &e : v("banques").toArray()) {
            // Same all-or-nothing rule as the types; an entry needs both its account and its label
            // as texts.
            const auto b = BanqueAchat::depuisJSON(e);
            if (!b) {
                r.banques.clear();
                break;
            }
            r.banques.append(*b);
        }
    }
    r.origines = rangees(v("origines"));
    // Accounts use the stricter helper: ["601", null] gives an empty list here, where
    // textesOfferts() would keep "601".
    r.comptesAchat = comptes(v("comptesAchat"));
    r.comptesImmo = comptes(v("comptesImmo"));
    return r;
}
