/*
 * Turns the JSON replies of the accounting actions into structures, and finds accounts by number
 * in the plan it has read. Each reading gives a complete object or nothing: a decoding error
 * raised at any depth ends in nullopt. The plan's reading finishes with indexer, whose ranks
 * compte then uses.
 */
#include "compta/EcritureReponse.h"

#include "DecodageStrict.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using namespace DecodageStrict;

namespace {

// A key that may be left out: absent or null gives `defaut`.
bool booleenFacultatif(const QJsonObject &o, QLatin1String cle, bool defaut)
{
    // Only absence and null give the default; any other value goes on to the strict reading.
    const QJsonValue v = o.value(cle);
    return v.isUndefined() || v.isNull() ? defaut : booleen(o, cle);
}

} // namespace

void ComptesSaisie::indexer()
{
    // Ranks are positions in comptes, so this must run again after the list changes. The first of
    // several equal numbers wins: 411 at ranks 0 and 2 keeps 0, as a reading in order would find.
    rangs.clear();
    rangs.reserve(comptes.size());
    for (qsizetype i = 0; i < comptes.size(); ++i)
        if (!rangs.contains(comptes[i].compte))
            rangs.insert(comptes[i].compte, i);
}

const CompteCompta *ComptesSaisie::compte(const QString &numero) const
{
    // A filled index answers alone, without falling back on the list. The pointer returned leads
    // into comptes and lasts only until that list changes.
    if (!rangs.isEmpty()) {
        const qsizetype i = rangs.value(numero, -1);
        return i >= 0 && i < comptes.size() ? &comptes[i] : nullptr;
    }
    for (const CompteCompta &c : comptes)
        if (c.compte == numero)
            return &c;
    return nullptr;
}

std::optional<ComptesSaisie> ComptesSaisie::depuisJSON(const QJsonValue &json)
{
    try {
        const QJsonObject o = objet(json);
        ComptesSaisie p;
        for (const QJsonValue &v : tableau(o, "comptes"_L1))
            p.comptes.append(CompteCompta::depuisJSON(v));
        p.contrepartieAuto = booleen(o, "contrepartieAuto"_L1);
        p.longueur = entier64(o, "longueur"_L1);
        p.cloture = texte(o, "cloture"_L1);
        p.indexer();
        return p;
    } catch (const ErreurDecodage &) {
        return std::nullopt;
    }
}

std::optional<EcritureReponse> EcritureReponse::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    try {
        EcritureReponse r;
        r.journal = texteFacultatif(o, "journal"_L1).value_or(QString());
        r.date = texteFacultatif(o, "date"_L1).value_or(QString());
        r.previsionnel = booleenFacultatif(o, "previsionnel"_L1, false);
        if (const auto lignes = tableauFacultatif(o, "lignes"_L1))
            for (const QJsonValue &v : *lignes) {
                const QJsonObject l = objet(v);
                // The values are matched by position with the fields of Ligne; two texts swapped
                // here would still compile.
                r.lignes.append({entier64(l, "id"_L1), texte(l, "compte"_L1), texte(l, "piece"_L1),
                                 texte(l, "libelle"_L1), texte(l, "echeance"_L1),
                                 texte(l, "analytique"_L1), texte(l, "lettrage"_L1),
                                 nombre(l, "debit"_L1), nombre(l, "credit"_L1),
                                 entier64(l, "releve"_L1)});
            }
        // Absent or null leaves the number at 0.
        if (o.contains("ecriture"_L1) && !o.value("ecriture"_L1).isNull())
            r.ecriture = entier64(o, "ecriture"_L1);
        r.modifiable = booleenFacultatif(o, "modifiable"_L1, false);
        r.signature = texteFacultatif(o, "signature"_L1).value_or(QString());
        return r;
    } catch (const ErreurDecodage &) {
        return std::nullopt;
    }
}
