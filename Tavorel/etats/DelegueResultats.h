#pragma once

#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

// The rows of the designer's field search: the style's background and tick box, then the label
// from a kept QStaticText, shaped once for its text, font and width. A new search repaints the
// whole list, and a label shaped again at each paint made most of a keystroke's cost.
class DelegueResultats : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    mutable QHash<QString, QStaticText> m_textes;
    mutable QFont m_police;
    mutable int m_largeur = -1;
};
