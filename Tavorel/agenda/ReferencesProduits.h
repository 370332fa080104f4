#pragma once

#include "TableLignes.h"

#include <QStringList>

#include <optional>

// The rows of the "Produits" list with their references folded once (case, accents and width
// aside), so that looking a typed reference up is one pass over prepared keys.
struct ReferencesProduits
{
    TableLignes lignes;
    QStringList cles;

    // Folds every row's "Référence"; run it off the main thread for a large catalogue.
    static ReferencesProduits preparer(TableLignes lignes);
    // The first row whose reference matches `reference` (already trimmed).
    std::optional<qsizetype> chercher(const QString &reference) const;
};
