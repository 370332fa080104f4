#pragma once

#include <QPainterPath>
#include <QPointer>
#include <QWidget>

class QAbstractScrollArea;

// The framed look of a list or a table inside a record window: the view's own opaque background
// is hidden, a half-transparent tint of the base colour fills a rounded rectangle behind it, the
// view is clipped to that rectangle and a thin outline in the separator colour (the palette's
// mid tone) is drawn over its edge. Colours are read from the palette at every paint, so a
// light/dark switch shows at once. The frame takes the view's place in layouts; its size policy
// and minimum size are the view's.
class CadreArrondi : public QWidget
{
    Q_OBJECT
public:
    explicit CadreArrondi(QWidget *contenu, qreal rayon = 6.0, QWidget *parent = nullptr);

    QWidget *contenu() const { return m_contenu; }
    qreal rayon() const { return m_rayon; }

    // The rounded rectangle of `rect` (a radius of 0 gives square corners).
    static QPainterPath forme(const QRectF &rect, qreal rayon);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    bool event(QEvent *e) override;

private:
    class Contour;
    void ajuster();

    QPointer<QWidget> m_contenu;
    Contour *m_contour = nullptr;
    qreal m_rayon;
};
