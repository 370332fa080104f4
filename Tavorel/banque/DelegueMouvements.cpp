/*
 * Paints a cell from a single text layout and hands the other cases to the base class's paint: an
 * icon, a check box, a background brush, focus without selection, or text that does not fit on one
 * line. All these tests come before the first drawing call, so the base class starts on an
 * untouched cell.
 */
#include "banque/DelegueMouvements.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

void DelegueMouvements::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    QStyleOptionViewItem o(option);
    initStyleOption(&o, index);
    const bool selection = o.state.testFlag(QStyle::State_Selected);
    const auto parLeStyle = [&] { DelegueGrille::paint(painter, option, index); };
    if ((o.state.testFlag(QStyle::State_HasFocus) && !selection) || !o.icon.isNull() ||
        o.features.testFlag(QStyleOptionViewItem::HasCheckIndicator) ||
        o.backgroundBrush.style() != Qt::NoBrush)
        return parLeStyle();

    // The text's place as the style gives it, laid out once.
    const QStyle *style = o.widget ? o.widget->style() : QApplication::style();
    const int marge = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, o.widget) + 1;
    const QRect zone = o.rect.adjusted(marge, 0, -marge, 0);
    QString texte = o.text;
    // QTextLayout breaks a line at LineSeparator, not at a newline. A text such as "a\nb" then
    // leaves its first line shorter than the three characters, which sends it to the base class
    // below.
    texte.replace(u'\n', QChar::LineSeparator);
    QTextOption options;
    options.setWrapMode(o.features.testFlag(QStyleOptionViewItem::WrapText)
                            ? QTextOption::WordWrap
                            : QTextOption::ManualWrap);
    options.setTextDirection(o.direction);
    options.setAlignment(QStyle::visualAlignment(o.direction, o.displayAlignment));
    QTextLayout mise(texte, o.font);
    mise.setTextOption(options);
    mise.beginLayout();
    QTextLine ligne = mise.createLine();
    if (ligne.isValid()) {
        ligne.setLineWidth(zone.width());
        ligne.setPosition(QPointF(0, 0));
    }
    mise.endLayout();
    // A text that does not hold on one line is wrapped or cut: the style's own road.
    if (ligne.isValid() &&
        (ligne.textLength() < texte.size() || ligne.naturalTextWidth() > zone.width()))
        return parLeStyle();

    // The fill comes before the test for empty text, so that an empty cell in a selected row is
    // highlighted too.
    if (selection)
        painter->fillRect(o.rect, couleurSelection());
    if (texte.isEmpty())
        return;
    QPalette::ColorGroup groupe =
        o.state.testFlag(QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (groupe == QPalette::Normal && !o.state.testFlag(QStyle::State_Active))
        groupe = QPalette::Inactive;
    // Only the top of this rectangle is used: the layout has already aligned the text across the
    // width of the zone, so drawing starts at the zone's left edge.
    const QRect place = QStyle::alignedRect(Qt::LayoutDirectionAuto, o.displayAlignment,
                                            mise.boundingRect().size().toSize(), zone);
    painter->save();
    painter->setClipRect(o.rect);
    painter->setPen(o.palette.color(groupe, QPalette::Text));
    mise.draw(painter, QPointF(zone.x(), place.top()));
    painter->restore();
}
