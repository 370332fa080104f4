#include "TiersBanque.h"

#include "DecodageStrict.h"

using namespace Qt::StringLiterals;

TiersBanque TiersBanque::depuisJSON(const QJsonValue &v)
{
    const QJsonObject o = DecodageStrict::objet(v);
    return {DecodageStrict::texte(o, "code"_L1), DecodageStrict::texte(o, "nom"_L1)};
}

QJsonObject TiersBanque::versJson() const
{
    return {{u"code"_s, code}, {u"nom"_s, nom}};
}

size_t qHash(const TiersBanque &t, size_t seed) noexcept
{
    return qHashMulti(seed, t.code, t.nom);
}
