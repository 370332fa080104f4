#pragma once

#include <QWidget>

#include <functional>
#include <optional>

// A thin grip that resizes a column by dragging: it shows the left-right resize cursor and,
// while the left button is held after a press on it, reports the horizontal distance from the
// press point (positive to the right) for every move and for the release. The distance is
// always measured from the press, in window coordinates, so the grip may move with the column
// it resizes without skewing the drag.
class PoigneeLargeurColonne : public QWidget
{
    Q_OBJECT

public:
    using Redimensionner = std::function<void(qreal distance)>;

    explicit PoigneeLargeurColonne(QWidget *parent = nullptr);

    // Called with the distance dragged; does nothing until given.
    void setRedimensionner(Redimensionner redimensionner);
    bool enGlissement() const { return m_depart.has_value(); }

    QSize sizeHint() const override { return QSize(8, 16); }

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void signaler(QMouseEvent *e);

    Redimensionner m_redimensionner;
    std::optional<qreal> m_depart; // press abscissa in the window while dragging
};
