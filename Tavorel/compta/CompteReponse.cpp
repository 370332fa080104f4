/*
 * Turns the JSON reply of an account action into a CompteReponse. The helpers read the account,
 * its movements and the text lists with the strict readers, which signal a bad value by throwing
 * ErreurDecodage. depuisJSON() catches it, so callers get either a whole reply or nullopt.
 */
#include "compta/CompteReponse.h"

#include "DecodageStrict.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using namespace DecodageStrict;

namespace {

// `idRepertoire` and the rest are all required here: one missing key throws and loses the whole
// reply, so a field added to this list must be present in every account the endpoint sends.
CompteReponse::Detail detail(const QJsonValue &json)
{
    const QJsonObject o = objet(json);
    CompteReponse::Detail d;
    d.id = entier64(o, "id"_L1);
    d.compte = texte(o, "compte"_L1);
    d.libelle = texte(o, "libelle"_L1);
    d.journal = texte(o, "journal"_L1);
    d.devise = texte(o, "devise"_L1);
    d.geographie = texte(o, "geographie"_L1);
    d.type = texte(o, "type"_L1);
    d.validite = texte(o, "validite"_L1);
    d.commentaires = texte(o, "commentaires"_L1);
    d.compteExpert = texte(o, "compteExpert"_L1);
    d.debut = texte(o, "debut"_L1);
    d.fin = texte(o, "fin"_L1);
    d.rapprochement = texte(o, "rapprochement"_L1);
    d.tiers = texte(o, "tiers"_L1);
    d.taux = nombre(o, "taux"_L1);
    d.inutilise = booleen(o, "inutilise"_L1);
    d.tvaEncaissement = booleen(o, "tvaEncaissement"_L1);
    d.idRepertoire = entier64(o, "idRepertoire"_L1);
    return d;
}

CompteReponse::Mouvement mouvement(const QJsonValue &json)
{
    const QJsonObject o = objet(json);
    CompteReponse::Mouvement m;
    m.id = entier64(o, "id"_L1);
    m.ecriture = entier64(o, "ecriture"_L1);
    m.date = texte(o, "date"_L1);
    m.journal = texte(o, "journal"_L1);
    m.piece = texte(o, "piece"_L1);
    m.libelle = texte(o, "libelle"_L1);
    m.lettrage = texte(o, "lettrage"_L1);
    m.debit = nombre(o, "debit"_L1);
    m.credit = nombre(o, "credit"_L1);
    m.previsionnel = booleen(o, "previsionnel"_L1);
    return m;
}

// Absent and empty differ: no array gives nullopt, while [] gives an empty list. An element that
// is not a string throws under the list's key, so ["A", 3] fails the reply rather than yielding
// just "A".
std::optional<QStringList> textes(const QJsonObject &o, QLatin1String cle)
{
    const auto t = tableauFacultatif(o, cle);
    if (!t)
        return std::nullopt;
    QStringList r;
    for (const QJsonValue &v : *t) {
        if (!v.isString())
            throw ErreurDecodage(cle);
        r.append(v.toString());
    }
    return r;
}

} // namespace

std::optional<CompteReponse> CompteReponse::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    try {
        CompteReponse r;
        if (const auto d = objetFacultatif(o, "compte"_L1))
            r.compte = detail(*d);
        r.types = textes(o, "types"_L1);
        r.geographies = textes(o, "geographies"_L1);
        r.modification = texteFacultatif(o, "modification"_L1);
        // A missing or null id stays absent, so it cannot be mistaken for an id of 0; any other
        // value must read as an integer.
        if (o.contains("id"_L1) && !o.value("id"_L1).isNull())
            r.id = entier64(o, "id"_L1);
        if (const auto e = tableauFacultatif(o, "ecritures"_L1)) {
            QList<Mouvement> liste;
            for (const QJsonValue &v : *e)
                liste.append(mouvement(v));
            // Assigned even when empty, which tells an account without movements from a reply that
            // carries none. One bad movement throws before this point.
            r.ecritures = liste;
        }
        return r;
    } catch (const ErreurDecodage &) {
        // The partly filled reply is dropped with the exception; nothing read before the error
        // reaches the caller.
        return std::nullopt;
    }
}
