/*
 * Recognises a bank label by a piece of its text and proposes the rule found, with its category
 * and third party; rules are read from and written to JSON under the same three keys.
 */
#include "RegleBanque.h"

#include "DecodageStrict.h"
#include "Pliage.h"

using namespace Qt::StringLiterals;

RegleBanque::RegleBanque(const QString &motif, const QString &categorie, const QString &tiers)
    : motif(motif), categorie(categorie), tiers(tiers)
{}

bool RegleBanque::correspond(const QString &libelle) const
{
    // An empty text is contained everywhere, so without the first test an empty pattern would
    // match every label.
    return !motif.isEmpty() && Pliage::contient(libelle, motif);
}

std::optional<RegleBanque> RegleBanque::proposee(const QList<RegleBanque> &regles,
                                                 const QString &libelle)
{
    // The order of the list is the priority: the first match wins, even if a later rule has a
    // longer pattern.
    for (const RegleBanque &r : regles) {
        if (r.correspond(libelle))
            return r;
    }
    return std::nullopt;
}

RegleBanque RegleBanque::depuisJSON(const QJsonValue &v)
{
    const QJsonObject o = DecodageStrict::objet(v);
    return {DecodageStrict::texte(o, "motif"_L1), DecodageStrict::texte(o, "categorie"_L1),
            DecodageStrict::texte(o, "tiers"_L1)};
}

QJsonObject RegleBanque::versJson() const
{
    return {{u"motif"_s, motif}, {u"categorie"_s, categorie}, {u"tiers"_s, tiers}};
}
