#pragma once

#include "stats/TableauxStats.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

// One statistics table for a QTableView: the rows are built beforehand (TableauStats), data()
// hands out their texts. Replacing the table resets the model.
class ModeleTableauStats : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The cell's colour: a StatsCalculs::Teinte as int; -1 for the primary colour.
    static constexpr int RoleTeinte = Qt::UserRole + 1;
    // Whether the cell belongs to the total row.
    static constexpr int RoleTotal = Qt::UserRole + 2;

    using QAbstractTableModel::QAbstractTableModel;

    void definir(TableauStats tableau);
    const TableauStats &tableau() const { return m_tableau; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    TableauStats m_tableau;
};

// The shared look of the statistics tables: previous-year figures in the secondary colour,
// changes in green or red, amounts right-aligned in digits of one width, the total in bold.
class DelegueTableauStats : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // A UI font whose digits share one advance, so right-aligned amounts line up.
    static QFont policeChiffres(const QFont &base);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    mutable QFont m_base;
    mutable QFont m_chiffres;
};
