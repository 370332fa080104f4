#pragma once

#include "GrilleTexte.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <QWidget>

#include <map>
#include <optional>

class GrilleEditee;
class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class QToolButton;

// Private to the settings view (another folder has a TableauTexte of its own).
namespace Parametrage {

// The grid as a table model: column 0 is each row's handle (dragged as "ligne:" + row, takes
// drops of such texts), the others the cells. Cell edits go straight to the grid; the model
// resets only when rows or columns change.
class ModeleGrille : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ModeleGrille(GrilleEditee &grille, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &valeur, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *donnees, Qt::DropAction action, int ligne, int colonne,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *donnees, Qt::DropAction action, int ligne, int colonne,
                      const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;

    // The row whose handle a drag is over, shown marked; none outside a drag.
    void cibler(std::optional<int> ligne);

private:
    GrilleEditee &m_grille;
    std::optional<int> m_cible;
};

// The grid view: Return moves to the cell below (a row appended past the last), the current
// cell is the grid's active cell.
class VueGrille : public QTableView
{
    Q_OBJECT

public:
    VueGrille(GrilleEditee &grille, QWidget *parent = nullptr);
    ModeleGrille &modele() { return *m_modele; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void closeEditor(QWidget *editeur, QAbstractItemDelegate::EndEditHint indice) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void appliquerLargeurs();
    void suivre();

    GrilleEditee &m_grille;
    ModeleGrille *m_modele;
};

// Editor of a list setting bound to the window's grid: the table ("Tableau") or the whole list
// as one text with TAB-separated columns ("Texte", the preference "parametrage.texteBrut"),
// with the row and column buttons, the row count and "Copier".
class TableauEditable : public QWidget
{
    Q_OBJECT

public:
    explicit TableauEditable(GrilleEditee &grille, QWidget *parent = nullptr);

    bool brut() const { return m_brut; }
    void setBrut(bool brut);
    VueGrille &vue() { return *m_vue; }
    QPlainTextEdit &zoneTexte() { return *m_texte; }
    // Copies the display text of the whole grid.
    void copier();

private:
    void synchroniserTexte();
    void contenuModifie(int position, int retires, int ajoutes);
    void texteModifie();
    bool appliquerLigne(int numero);
    void recompterLignes();
    // One line of cell state `etat` counted in (sens 1) or out (sens -1) of the width counts.
    void compterLargeur(int etat, int sens);
    void cellulesModifiees();
    void majBoutons();

    GrilleEditee &m_grille;
    bool m_brut = false;
    bool m_ecritureTexte = false;
    // What the text would give as a grid, kept line by line so that a keystroke inside one line
    // reads that line alone: each block's user state holds its cell count and whether a cell has
    // text; the lines up to the last one with text; among those, the number of lines of each
    // cell count.
    bool m_lignesSuivies = false;
    int m_blocs = 0;
    int m_lignesUtiles = 0;
    std::map<int, int> m_largeursLignes;
    // The one line the last change of the text touched, none when it spanned lines.
    std::optional<int> m_ligneModifiee;
    QStackedWidget *m_pile;
    VueGrille *m_vue;
    QPlainTextEdit *m_texte;
    QWidget *m_boutonsGrille;
    QToolButton *m_modeTableau;
    QToolButton *m_modeTexte;
    QToolButton *m_moinsLigne;
    QToolButton *m_moinsColonne;
    QLabel *m_lignes;
};

// A read-only grid of the same look; a copy gives TAB and LF text.
class TableauTexte : public QTableView
{
    Q_OBJECT

public:
    TableauTexte(const Grille &lignes, int colonnes, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace Parametrage
