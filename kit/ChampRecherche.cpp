/*
 * Holds the listing order and the labels of the search fields. champDepuisLibelle inverts
 * libelleChamp by walking tousLesChamps, so a new field must be added to both: outside the list
 * its label is never recognised, and without a case it would read "eMail".
 */
#include "ChampRecherche.h"

const QList<ChampRecherche> &tousLesChamps()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<ChampRecherche> champs = {
        ChampRecherche::nom,      ChampRecherche::prenom, ChampRecherche::adresse,
        ChampRecherche::codePostal, ChampRecherche::ville, ChampRecherche::pays,
        ChampRecherche::fonction, ChampRecherche::type,   ChampRecherche::telephone,
        ChampRecherche::email,
    };
    return champs;
}

QString libelleChamp(ChampRecherche champ)
{
    switch (champ) {
    case ChampRecherche::nom:
        return QStringLiteral("Nom");
    case ChampRecherche::prenom:
        return QStringLiteral("Prénom");
    case ChampRecherche::adresse:
        return QStringLiteral("Adresse");
    case ChampRecherche::codePostal:
        return QStringLiteral("Code postal");
    case ChampRecherche::ville:
        return QStringLiteral("Ville");
    case ChampRecherche::pays:
        return QStringLiteral("Pays");
    case ChampRecherche::fonction:
        return QStringLiteral("Fonction");
    case ChampRecherche::type:
        return QStringLiteral("Type");
    case ChampRecherche::telephone:
        return QStringLiteral("Téléphone");
    case ChampRecherche::email:
        break;
    }
    return QStringLiteral("eMail");
}

std::optional<ChampRecherche> champDepuisLibelle(QStringView libelle)
{
    for (ChampRecherche champ : tousLesChamps()) {
        // The comparison is case-sensitive: "eMail" finds its field, "email" finds none.
        if (libelle == libelleChamp(champ))
            return champ;
    }
    return std::nullopt;
}
