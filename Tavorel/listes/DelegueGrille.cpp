#include "listes/DelegueGrille.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

DelegueGrille::DelegueGrille(QObject *parent)
    : QStyledItemDelegate(parent), m_teinte(QGuiApplication::palette().color(QPalette::Highlight))
{}

void DelegueGrille::setTeinte(const QColor &teinte)
{
    m_teinte = teinte.isValid() ? teinte : QGuiApplication::palette().color(QPalette::Highlight);
}

QColor DelegueGrille::couleurSelection() const
{
    QColor c = m_teinte;
    c.setAlphaF(0.32f);
    return c;
}

void DelegueGrille::paint(QPainter *painter, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const
{
    // The style's highlight is replaced by our own colour under the cell's ordinary colours.
    QStyleOptionViewItem o(option);
    if (o.state.testFlag(QStyle::State_Selected)) {
        painter->fillRect(o.rect, couleurSelection());
        o.state.setFlag(QStyle::State_Selected, false);
        // The row's colour already shows where the selection is; no cell frame over it.
        o.state.setFlag(QStyle::State_HasFocus, false);
    }
    QStyledItemDelegate::paint(painter, o, index);
}

#include "moc_DelegueGrille.cpp"
