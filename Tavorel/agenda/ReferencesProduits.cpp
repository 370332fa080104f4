/*
 * Folds the references of a product list once, then finds a typed one by folding it the same way
 * and comparing keys.
 */
#include "agenda/ReferencesProduits.h"

#include "Normalisation.h"

ReferencesProduits ReferencesProduits::preparer(TableLignes lignes)
{
    ReferencesProduits p{std::move(lignes), {}};
    const int colonne = p.lignes.colonne(u"Référence");
    p.cles.reserve(p.lignes.taille());
    for (qsizetype i = 0; i < p.lignes.taille(); ++i)
        p.cles.append(Normalisation::cle(p.lignes.texte(i, colonne)));
    return p;
}

std::optional<qsizetype> ReferencesProduits::chercher(const QString &reference) const
{
    // Keys were appended in row order, so a key's index is its row's.
    const qsizetype rang = cles.indexOf(Normalisation::cle(reference));
    return rang < 0 ? std::nullopt : std::optional<qsizetype>(rang);
}
