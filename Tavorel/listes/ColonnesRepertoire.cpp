/*
 * Builds the directory's optional columns from the static field table, then the caller's free
 * fields, with one shared set of used keys so that the first holder of a key wins.
 */
#include "listes/ColonnesRepertoire.h"

#include "listes/ChampsParTable.h"

using namespace Qt::StringLiterals;

namespace ColonnesRepertoire {

const QSet<QString> &champsExclus()
{
    static const QSet<QString> champs{u"Nom"_s,          u"Code Postal"_s, u"Ville"_s,
                                      u"Téléphones"_s,   u"Tri"_s,         u"Prénom"_s,
                                      u"NomDeFamille"_s, u"Nom Web"_s,     u"Id Société"_s};
    return champs;
}

QList<ColonneSpec> colonnes(const QList<SousChamp> &sousChamps)
{
    QList<ColonneSpec> r;
    QSet<QString> pris;
    for (const ChampTable &champ : champsParTable().value(u"Répertoire"_s)) {
        // The qualified call is the general exclusion set, the plain one this namespace's own; a
        // field in either is dropped.
        if (ColonneSpec::champsExclus().contains(champ.nom) || champsExclus().contains(champ.nom))
            continue;
        const auto genre = ColonneSpec::genreDuChamp(champ.nom, champ.type);
        if (!genre || pris.contains(champ.nom))
            continue;
        pris.insert(champ.nom);
        // Text fields get 140 points and other kinds 80; the free fields below get 120.
        r.append({champ.nom, champ.nom, *genre, *genre == ColonneSpec::Genre::texte ? 140.0 : 80.0,
                  std::nullopt, false});
    }
    for (const SousChamp &s : sousChamps) {
        const QString cle = s.cle();
        if (pris.contains(cle))
            continue;
        pris.insert(cle);
        r.append({cle, s.nom, ColonneSpec::Genre::texte, 120.0, std::nullopt, false});
    }
    return r;
}

} // namespace ColonnesRepertoire
