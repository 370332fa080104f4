/*
 * Draws plain one-line text cells from layouts cached in m_mises and hands every other cell to the
 * base classes. paint() first rules out cells with more than text, then finds or builds the layout
 * for the cell's key, and draws it only if the text fits. The cache is mutable because painting is
 * const.
 */
#include "listes/DelegueTextes.h"

#include <QApplication>
#include <QPainter>

void DelegueTextes::paint(QPainter *painter, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const
{
    QStyleOptionViewItem o(option);
    initStyleOption(&o, index);
    const bool selection = o.state.testFlag(QStyle::State_Selected);
    // Passes on the original option, since the base delegate fills in its own copy.
    const auto parLeStyle = [&] {
        if (m_selection == Selection::grille)
            DelegueGrille::paint(painter, option, index);
        else
            QStyledItemDelegate::paint(painter, option, index);
    };
    // Focus sends only an unselected cell to the style: on a selected row the grid draws no focus
    // frame, so that cell can stay here.
    if ((selection && m_selection == Selection::style) ||
        (o.state.testFlag(QStyle::State_HasFocus) && !selection) || !o.icon.isNull() ||
        o.features.testFlag(QStyleOptionViewItem::HasCheckIndicator) ||
        o.backgroundBrush.style() != Qt::NoBrush)
        return parLeStyle();

    // The text's place as the style gives it, laid out once.
    const QStyle *style = o.widget ? o.widget->style() : QApplication::style();
    const int marge = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, o.widget) + 1;
    const QRect zone = o.rect.adjusted(marge, 0, -marge, 0);
    QString texte = o.text;
    // QTextLayout breaks lines at this separator, not at '\n'. The single line of "a\nb" is then
    // shorter than the text, and the cell goes to the style.
    texte.replace(u'\n', QChar::LineSeparator);
    Cle cle{texte,
            o.font,
            zone.width(),
            int(o.displayAlignment),
            o.direction == Qt::RightToLeft,
            o.features.testFlag(QStyleOptionViewItem::WrapText)};
    Mise *m = m_mises.object(cle);
    if (!m) {
        m = new Mise;
        QTextOption options;
        options.setWrapMode(cle.retour ? QTextOption::WordWrap : QTextOption::ManualWrap);
        options.setTextDirection(o.direction);
        options.setAlignment(QStyle::visualAlignment(o.direction, o.displayAlignment));
        m->mise.setText(texte);
        m->mise.setFont(o.font);
        m->mise.setTextOption(options);
        // The glyphs stay with the layout: drawing it does not shape the text again.
        m->mise.setCacheEnabled(true);
        m->mise.beginLayout();
        QTextLine ligne = m->mise.createLine();
        if (ligne.isValid()) {
            ligne.setLineWidth(zone.width());
            ligne.setPosition(QPointF(0, 0));
        }
        m->mise.endLayout();
        // A text that does not hold on one line is wrapped or cut: the style's own road.
        m->tient = !ligne.isValid() ||
                   (ligne.textLength() >= texte.size() && ligne.naturalTextWidth() <= zone.width());
        // The cache owns the layout from here. At the default cost of 1 in 2000 the new entry is
        // not the one evicted, so m stays valid below. Texts that do not fit are kept too, which
        // saves measuring them again.
        m_mises.insert(std::move(cle), m);
    }
    if (!m->tient)
        return parLeStyle();

    // Comes before the empty-text return, so an empty selected cell is still coloured.
    if (selection)
        painter->fillRect(o.rect, couleurSelection());
    if (texte.isEmpty())
        return;
    QPalette::ColorGroup groupe =
        o.state.testFlag(QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (groupe == QPalette::Normal && !o.state.testFlag(QStyle::State_Active))
        groupe = QPalette::Inactive;
    const QRect place = QStyle::alignedRect(Qt::LayoutDirectionAuto, o.displayAlignment,
                                            m->mise.boundingRect().size().toSize(), zone);
    painter->save();
    painter->setClipRect(o.rect);
    painter->setPen(o.palette.color(groupe, QPalette::Text));
    // The layout has already aligned the text across the zone's width; only the vertical place
    // comes from alignedRect().
    m->mise.draw(painter, QPointF(zone.x(), place.top()));
    painter->restore();
}
