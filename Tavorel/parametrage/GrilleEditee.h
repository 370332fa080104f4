#pragma once

#include "EditionGrille.h"

#include <QFont>
#include <QObject>
#include <QVector>

// The grid of the open list setting, as the editor changes it: the cells, the active cell and
// each column's width. Widths are measured once per load; a cell's edit measures that cell
// alone and its column's width follows, so a keystroke costs the same on any size of list.
class GrilleEditee : public QObject
{
    Q_OBJECT

public:
    explicit GrilleEditee(QObject *parent = nullptr);

    const EditionGrille &edition() const { return m_edition; }
    const Grille &cellules() const { return m_edition.cellules; }
    const std::optional<CaseGrille> &focus() const { return m_edition.focus; }
    int lignes() const { return m_edition.lignes(); }
    int colonnes() const { return m_edition.colonnes(); }

    // Replaces the whole grid (a load, "Annuler", the text mode).
    void definir(const Grille &grille);
    // The same, writing only the cells that differ when the rows and columns are the same.
    void remplacer(const Grille &grille);
    // Row l's cells set to `ligne`, padded with empty cells to the grid's width (no wider): only
    // the cells that differ are written.
    void remplacerLigne(int l, const QStringList &ligne);
    void setFocus(std::optional<CaseGrille> focus);
    bool ecrire(int l, int c, const QString &texte);

    void ajouterLigne();
    void supprimerLigne();
    void ajouterColonne();
    void supprimerColonne();
    void caseSuivante(int l, int c);
    bool deplacerLigne(int s, int t);

    // 16 + the widest cell of the column, kept between 70 and 420.
    int largeurColonne(int c) const;
    // The font cells are measured in: the system font, made once.
    static const QFont &policeMesure();
    static int mesurer(const QString &texte);

Q_SIGNALS:
    // The rows or columns changed (not a single cell): the editor resets.
    void structureChange();
    void celluleChange(int l, int c);
    void focusChange();
    void largeurChange(int c);
    // Any change of the cells.
    void cellulesChange();

private:
    void apres(const EditionGrille &avant);
    bool ecrireSansSignal(int l, int c, const QString &texte);
    void mesurerTout();

    EditionGrille m_edition;
    // Each cell's measured width, by column then row, and each column's widest.
    QVector<QVector<int>> m_largeurs;
    QVector<int> m_max;
};
