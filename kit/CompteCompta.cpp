/*
 * Decodes one account row from JSON and hashes it in step with the defaulted equality.
 */
#include "CompteCompta.h"

#include "DecodageStrict.h"

using namespace Qt::StringLiterals;

CompteCompta CompteCompta::depuisJSON(const QJsonValue &v)
{
    const QJsonObject o = DecodageStrict::objet(v);
    return {DecodageStrict::entier64(o, "id"_L1),   DecodageStrict::texte(o, "compte"_L1),
            DecodageStrict::texte(o, "libelle"_L1), DecodageStrict::nombre(o, "taux"_L1),
            DecodageStrict::nombre(o, "solde"_L1),  DecodageStrict::texte(o, "journal"_L1)};
}

size_t qHash(const CompteCompta &c, size_t seed) noexcept
{
    // Adding 0.0 turns -0.0 into 0.0: the two compare equal, so they must hash alike.
    return qHashMulti(seed, c.id, c.compte, c.libelle, c.taux + 0.0, c.solde + 0.0, c.journal);
}
