/*
 * Reads the baskets reply from JSON, from the outer object down to each basket and its lines. A
 * value that is not an object gives none at its own level, and listeEntiere turns a list that
 * fails into an empty one, so a bad line costs a basket its lines but not the basket, while a bad
 * basket empties the whole list of baskets.
 */
#include "onglets/Panier.h"

#include "DecodageJson.h"
#include "ListeJson.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A JSON number truncated toward zero (12.9 gives 12, -3.5 gives -3); none for anything else,
// or beyond a signed 64-bit integer.
std::optional<qint64> tronque(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    // The fraction is dropped before the conversion, so entier64 is handed a whole number.
    return DecodageJson::entier64(std::trunc(v.toDouble()));
}

// A list taken whole: one element that does not read empties it.
template <typename T> QList<T> listeEntiere(const QJsonValue &v)
{
    return ListeJson::liste<T>(v).value_or(QList<T>());
}

} // namespace

std::optional<Panier::Ligne> Panier::Ligne::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    Ligne l;
    l.reference = DecodageJson::texteOu(o.value(u"Référence"));
    l.designation = DecodageJson::texteOu(o.value(u"Désignation"));
    l.quantite = DecodageJson::nombreOu(o.value(u"Quantité"));
    l.montant = DecodageJson::nombreOu(o.value(u"Montant"));
    l.montantTTC = DecodageJson::nombreOu(o.value(u"Montant TTC"));
    return l;
}

std::optional<Panier> Panier::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    Panier p;
    p.identifiant = DecodageJson::texteOu(o.value("identifiant"_L1));
    p.date = DecodageJson::texteOu(o.value("date"_L1));
    p.nom = DecodageJson::texteOu(o.value("nom"_L1));
    p.login = DecodageJson::texteOu(o.value("login"_L1));
    p.total = DecodageJson::texteOu(o.value("total"_L1));
    p.miseAJour = DecodageJson::texteOu(o.value("miseAJour"_L1));
    // Client 0 therefore stands both for a missing or unreadable value and for a real zero.
    p.client = tronque(o.value("client"_L1)).value_or(0);
    p.port = DecodageJson::nombreOu(o.value("port"_L1));
    p.commandeEnsuite = DecodageJson::booleenOu(o.value("commandeEnsuite"_L1));
    p.lignes = listeEntiere<Ligne>(o.value("lignes"_L1));
    return p;
}

std::optional<PaniersReponse> PaniersReponse::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    PaniersReponse r;
    r.paniers = listeEntiere<Panier>(o.value("paniers"_L1));
    const QJsonValue modes = o.value("modes"_L1);
    if (modes.isArray()) {
        const QJsonArray a = modes.toArray();
        // One element that is not a text discards all the modes, whereas an empty text is merely
        // skipped: ["A", "", "B"] gives A and B, but ["A", 3] gives no mode.
        bool textes = true;
        QStringList lus;
        for (const QJsonValue &m : a) {
            if (!m.isString()) {
                textes = false;
                break;
            }
            if (!m.toString().isEmpty())
                lus.append(m.toString());
        }
        if (textes)
            r.modes = lus;
    }
    // This stays optional, unlike the basket's client, so that a reply without an order differs
    // from order number 0.
    r.commande = tronque(o.value("commande"_L1));
    return r;
}
