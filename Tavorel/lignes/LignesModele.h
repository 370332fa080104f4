#pragma once

#include "lignes/LignesEtat.h"

#include <QAbstractTableModel>
#include <QHash>

#include <optional>

// The lines of a document as a table: column 0 is the drag handle, then the shown columns.
// Rows follow the document's lines (lignesLocales), found by id through a map. The texts of a
// row's cells are made once, when first asked for, and kept until a value they read in that
// row's line changes or the shown columns do.
class LignesModele : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int RoleId = Qt::UserRole + 1;
    static constexpr int RoleRiche = Qt::UserRole + 2;

    explicit LignesModele(LignesEtat &etat, QObject *parent = nullptr);

    // Rereads the lines and the columns; a reset only when the rows or the shown columns differ,
    // else the rows whose shown values changed. A change of widths alone tells nothing: the view
    // sizes its sections.
    void actualiser();
    int rangee(qint64 id) const { return m_rangees.value(id, -1); }
    qint64 id(int rangee) const;
    const QList<LignesEtat::ColonneLigne> &colonnes() const { return m_colonnes; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

private:
    struct Cellules
    {
        QStringList textes; // one per shown column
        bool riche = false; // the "Texte" is drawn as rich text
    };
    const Cellules &cellules(int rangee) const;
    // Whether two versions of a line show the same cells: the same keys, and the same values
    // under the keys the shown columns read.
    bool memesCellules(const LigneBrute &a, const LigneBrute &b) const;

    LignesEtat &m_etat;
    QList<LigneBrute> m_lignes;
    QList<LignesEtat::ColonneLigne> m_colonnes;
    QHash<qint64, int> m_rangees;
    QList<qint64> m_ids; // by row
    QStringList m_clesLues; // the keys the shown columns read, sorted as a line's keys are
    mutable QList<std::optional<Cellules>> m_cellules; // by row, none until asked for
};
