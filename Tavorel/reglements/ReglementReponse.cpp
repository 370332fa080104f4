/*
 * Decodes the JSON reply about one payment into a ReglementReponse, or into nothing. The two
 * helpers read a payment and a settled line, and the strict readers they use report a bad value by
 * throwing ErreurDecodage. depuisJSON catches it, so a caller gets a complete reply or nullopt and
 * never sees the exception.
 */
#include "reglements/ReglementReponse.h"

#include "DecodageStrict.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using namespace DecodageStrict;

namespace {

// Key names match the field names one for one. The function has no catch of its own, so one bad
// field stops the whole decoding.
ReglementReponse::Fiche fiche(const QJsonValue &json)
{
    const QJsonObject o = objet(json);
    ReglementReponse::Fiche f;
    f.id = entier64(o, "id"_L1);
    f.idClient = entier64(o, "idClient"_L1);
    f.releve = entier64(o, "releve"_L1);
    f.date = texte(o, "date"_L1);
    f.mode = texte(o, "mode"_L1);
    f.numero = texte(o, "numero"_L1);
    f.payeur = texte(o, "payeur"_L1);
    f.banque = texte(o, "banque"_L1);
    f.departement = texte(o, "departement"_L1);
    f.commentaires = texte(o, "commentaires"_L1);
    f.dateBanque = texte(o, "dateBanque"_L1);
    f.remise = texte(o, "remise"_L1);
    f.compte = texte(o, "compte"_L1);
    f.banqueCompte = texte(o, "banqueCompte"_L1);
    f.fichier = texte(o, "fichier"_L1);
    f.compteEcart = texte(o, "compteEcart"_L1);
    f.client = texte(o, "client"_L1);
    f.montant = nombre(o, "montant"_L1);
    f.frais = nombre(o, "frais"_L1);
    f.solde = nombre(o, "solde"_L1);
    f.impaye = booleen(o, "impaye"_L1);
    return f;
}

// Same strictness as for the payment: a single bad line rejects the reply instead of being dropped
// from the list.
ReglementReponse::Ligne ligne(const QJsonValue &json)
{
    const QJsonObject o = objet(json);
    ReglementReponse::Ligne l;
    l.id = entier64(o, "id"_L1);
    l.piece = entier64(o, "piece"_L1);
    l.table = texte(o, "table"_L1);
    l.numero = texte(o, "numero"_L1);
    l.date = texte(o, "date"_L1);
    l.ttc = nombre(o, "ttc"_L1);
    l.solde = nombre(o, "solde"_L1);
    l.montant = nombre(o, "montant"_L1);
    return l;
}

} // namespace

std::optional<ReglementReponse> ReglementReponse::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    try {
        ReglementReponse r;
        if (const auto f = objetFacultatif(o, "reglement"_L1))
            r.reglement = fiche(*f);
        // An empty array gives a present but empty list, which stays distinct from an absent
        // "detail".
        if (const auto d = tableauFacultatif(o, "detail"_L1)) {
            QList<Ligne> lignes;
            for (const QJsonValue &v : *d)
                lignes.append(ligne(v));
            r.detail = lignes;
        }
        r.modification = texteFacultatif(o, "modification"_L1);
        if (const auto m = tableauFacultatif(o, "modes"_L1)) {
            QStringList modes;
            for (const QJsonValue &v : *m) {
                // Checked by hand because QJsonValue::toString gives an empty string for a number
                // or a null, which would slip into the list as a blank mode.
                if (!v.isString())
                    throw ErreurDecodage(u"mode"_s);
                modes.append(v.toString());
            }
            r.modes = modes;
        }
        return r;
    } catch (const ErreurDecodage &) {
        // Whatever had been decoded so far is discarded with r.
        return std::nullopt;
    }
}
