#pragma once

#include "EtatLignes.h"

#include <QAbstractTableModel>
#include <QFont>

// The preview's rows: one per display line, one column per shown column; group headers hold
// their label in the first column (the view spans them).
class ModeleApercu : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // A full reset: the lines are built once per change of rows or columns.
    void definir(const QList<EtatLignes::Colonne> &colonnes, const QList<LigneEtat> &lignes);
    const QList<LigneEtat> &lignes() const { return m_lignes; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The cell alignment of a column (right for numbers and money in automatic alignment).
    static int alignement(const ColonneEtat &c);

private:
    QList<EtatLignes::Colonne> m_colonnes;
    QList<LigneEtat> m_lignes;
    QFont m_gras;
};
