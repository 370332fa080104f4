/*
 * Shows a still image over its whole surface and lets the user drag a rectangle on it, whose part
 * of the image becomes the result. A left press fixes one corner, moves carry the other, and the
 * release converts widget coordinates to image pixels. Release, Escape and closing all end in a
 * single termine() signal, which m_termine guards.
 */
#include "agenda/SelectionZone.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

SelectionZone::SelectionZone(const QImage &ecran, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_ecran(ecran)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QRect SelectionZone::zone() const
{
    // The drag may go in any direction: from (50, 40) to (10, 60) gives the corner (10, 40) and a
    // size of 40 × 20.
    const QPoint coin(std::min(m_depart.x(), m_courant.x()), std::min(m_depart.y(), m_courant.y()));
    return QRect(coin, QSize(std::abs(m_courant.x() - m_depart.x()),
                             std::abs(m_courant.y() - m_depart.y())));
}

void SelectionZone::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(rect(), m_ecran);
    // The screen is dimmed but inside the rectangle being dragged.
    QRegion sombre(rect());
    if (m_glisse)
        sombre -= zone();
    p.setClipRegion(sombre);
    p.fillRect(rect(), QColor(0, 0, 0, 100));
    p.setClipping(false);
    if (m_glisse) {
        p.setPen(QPen(QColor(255, 255, 255), 1, Qt::DashLine));
        p.drawRect(zone().adjusted(0, 0, -1, -1));
    }
}

void SelectionZone::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_depart = m_courant = event->position().toPoint();
    m_glisse = true;
    update();
}

void SelectionZone::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_glisse)
        return;
    m_courant = event->position().toPoint();
    update();
}

void SelectionZone::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_glisse || event->button() != Qt::LeftButton)
        return;
    m_courant = event->position().toPoint();
    m_glisse = false;
    // A drag can end outside the widget, so it is clipped first. Under 2 units either way it
    // counts as a mere click, and the user can drag again.
    const QRect z = zone().intersected(rect());
    if (z.width() < 2 || z.height() < 2) {
        update();
        return;
    }
    // The widget may show the screen at another scale than its pixels (a high-density screen).
    const double sx = double(m_ecran.width()) / width();
    // An image 3840 wide shown 1920 wide gives sx = 2, so x = 100 becomes pixel 200.
    const double sy = double(m_ecran.height()) / height();
    const QRect pixels(int(z.x() * sx), int(z.y() * sy), int(z.width() * sx), int(z.height() * sy));
    terminer(m_ecran.copy(pixels));
}

void SelectionZone::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        terminer(QImage());
    else
        QWidget::keyPressEvent(event);
}

// Closed some other way (the window manager): cancelled.
void SelectionZone::closeEvent(QCloseEvent *event)
{
    if (!m_termine) {
        m_termine = true;
        Q_EMIT termine();
    }
    QWidget::closeEvent(event);
}

void SelectionZone::terminer(QImage resultat)
{
    if (m_termine)
        return;
    // Set before close(), whose closeEvent() would otherwise emit termine() a second time.
    m_termine = true;
    m_resultat = std::move(resultat);
    Q_EMIT termine();
    close();
}

#include "moc_SelectionZone.cpp"
