#pragma once

#include "GrilleTexte.h"

#include <optional>

// One cell of a grid: row `l`, column `c`, both from 0.
struct CaseGrille
{
    int l = 0;
    int c = 0;
    bool operator==(const CaseGrille &) const = default;
};

// The editing operations of a list setting's grid, on the grid and its active cell. Every
// operation keeps the grid rectangular and the active cell on an existing cell (or none).
struct EditionGrille
{
    Grille cellules;
    std::optional<CaseGrille> focus;

    int lignes() const { return int(cellules.size()); }
    int colonnes() const { return cellules.isEmpty() ? 0 : int(cellules.first().size()); }

    // The cell's text; empty outside the grid.
    QString lire(int l, int c) const;
    // Writes a cell (TAB and line breaks as spaces); false outside the grid or when unchanged.
    bool ecrire(int l, int c, const QString &texte);

    // A row under the active cell's row (at the end without one), active cell moved into it.
    void ajouterLigne();
    // Removes the active cell's row.
    void supprimerLigne();
    // A column right of the active cell's column (at the end without one).
    void ajouterColonne();
    // Removes the active cell's column, kept when it is the last one.
    void supprimerColonne();
    bool peutSupprimerColonne() const;
    // Return in a cell: the cell below, a new row appended past the last one.
    void caseSuivante(int l, int c);
    // Moves row s to position t of the shortened grid; false (nothing moved) when s equals t
    // or either is not a row.
    bool deplacerLigne(int s, int t);

    // The dragged text of a row's handle, and the row a dropped text names ("ligne:" and a
    // decimal integer, optionally signed).
    static QString texteGlisse(int l);
    static std::optional<int> ligneGlissee(const QStringList &textes);
};
