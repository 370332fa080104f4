/*
 * Hashes every field the defaulted equality compares, so equal candidates hash alike.
 */
#include "AfficheCandidate.h"

size_t qHash(const AfficheCandidate &a, size_t seed) noexcept
{
    return qHashMulti(seed, a.source, a.titre, a.annee.has_value(), a.annee.value_or(0), a.vignette,
                      a.image, a.largeur, a.hauteur);
}
