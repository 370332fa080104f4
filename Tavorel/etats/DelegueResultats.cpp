/*
 * Draws a row in two passes: the style paints everything but the label, then the label comes from
 * a cache keyed by its full text. The cache, its font and its width change inside the const paint,
 * so they are mutable and belong to one delegate.
 */
#include "etats/DelegueResultats.h"

#include <QApplication>
#include <QPainter>

void DelegueResultats::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    // The text is taken out before the style draws the item; left in, it would be painted twice.
    const QString texte = o.text;
    o.text.clear();
    const QWidget *vue = o.widget;
    QStyle *style = vue ? vue->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &o, painter, vue);
    if (texte.isEmpty())
        return;
    // The same inset as Qt's common style puts around an item's text, so labels line up with those
    // of ordinary rows.
    const int marge = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, vue) + 1;
    const QRect zone =
        style->subElementRect(QStyle::SE_ItemViewItemText, &o, vue).adjusted(marge, 0, -marge, 0);
    // Shaped for one font and width: the cache starts again when either changes, or grows past
    // a few searches' worth of labels.
    if (o.font != m_police || zone.width() != m_largeur || m_textes.size() > 2000) {
        m_textes.clear();
        m_police = o.font;
        m_largeur = zone.width();
    }
    auto trouve = m_textes.find(texte);
    if (trouve == m_textes.end()) {
        QStaticText s(o.fontMetrics.elidedText(texte, o.textElideMode, zone.width()));
        s.setTextFormat(Qt::PlainText);
        s.prepare(painter->transform(), o.font);
        trouve = m_textes.insert(texte, s);
    }
    const QPalette::ColorGroup groupe = !(o.state & QStyle::State_Enabled) ? QPalette::Disabled
                                        : (o.state & QStyle::State_Active) ? QPalette::Normal
                                                                           : QPalette::Inactive;
    painter->save();
    painter->setFont(o.font);
    painter->setPen(o.palette.color(
        groupe, o.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    const QSizeF taille = trouve->size();
    // Centred by the height of the shaped text: 16 in a row of 24 starts 4 below the top.
    painter->drawStaticText(
        QPointF(zone.left(), zone.top() + (zone.height() - taille.height()) / 2), *trouve);
    painter->restore();
}

#include "moc_DelegueResultats.cpp"
