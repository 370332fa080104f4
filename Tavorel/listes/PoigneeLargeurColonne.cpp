/*
 * Turns a left-button drag into calls of the callback with the horizontal distance from the press.
 * The press sets m_depart, moves report against it and the release clears it, so the presence of a
 * value is the whole drag state.
 */
#include "listes/PoigneeLargeurColonne.h"

#include <QMouseEvent>

PoigneeLargeurColonne::PoigneeLargeurColonne(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::SizeHorCursor);
    setAttribute(Qt::WA_NoSystemBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void PoigneeLargeurColonne::setRedimensionner(Redimensionner redimensionner)
{
    m_redimensionner = std::move(redimensionner);
}

void PoigneeLargeurColonne::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !window()) {
        QWidget::mousePressEvent(e);
        return;
    }
    m_depart = e->scenePosition().x();
    e->accept();
}

void PoigneeLargeurColonne::mouseMoveEvent(QMouseEvent *e)
{
    // A move without a recorded press, or with the left button no longer down, goes to the base
    // class; this also keeps signaler from reading an empty m_depart.
    if (!m_depart || !(e->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(e);
        return;
    }
    signaler(e);
}

void PoigneeLargeurColonne::mouseReleaseEvent(QMouseEvent *e)
{
    if (!m_depart || e->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    // The drag ends before the last report: the callback may remove the grip.
    const qreal depart = *m_depart;
    m_depart.reset();
    e->accept();
    if (m_redimensionner)
        m_redimensionner(e->scenePosition().x() - depart);
}

void PoigneeLargeurColonne::signaler(QMouseEvent *e)
{
    e->accept();
    const qreal distance = e->scenePosition().x() - *m_depart;
    if (m_redimensionner)
        m_redimensionner(distance);
}
