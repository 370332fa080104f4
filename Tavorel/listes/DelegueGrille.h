#pragma once

#include <QColor>
#include <QStyledItemDelegate>

// The cells of the lists: a selected row takes the list's own selection colour (its tint at 32 %
// opacity over the list's background) and keeps its ordinary text colours. Lists that draw some
// cells themselves derive from it. The table's own highlight must be transparent (GrilleTable
// sees to it), or the style paints it under the row first.
class DelegueGrille : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit DelegueGrille(QObject *parent = nullptr);

    void setTeinte(const QColor &teinte);
    QColor teinte() const { return m_teinte; }
    // The colour drawn under a selected row.
    QColor couleurSelection() const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    QColor m_teinte;
};
