#pragma once

#include "listes/DelegueGrille.h"

// The plain text cells of the bank table, each laid out once where the style lays a cell's text
// out several times: every keystroke of the search repaints all the visible rows. Selection and
// colours are the list grid's; a cell with anything but text (a symbol, the focus frame) goes the
// style's way.
class DelegueMouvements : public DelegueGrille
{
public:
    using DelegueGrille::DelegueGrille;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};
