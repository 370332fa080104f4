/*
 * Paints an image scaled into a small rounded frame and turns clicks into signals. The optional
 * button is a child widget lying over the corner, so it takes its own clicks and sends retirer(),
 * while a left release on the rest sends ouvrir().
 */
#include "agenda/VignetteRetour.h"

#include "commun/Icones.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
constexpr QSize taille{120, 80};
}

VignetteRetour::VignetteRetour(bool retirable, QWidget *parent) : QWidget(parent)
{
    setFixedSize(taille);
    // m_retirer then stays null, and so does what boutonRetirer() returns.
    if (!retirable)
        return;
    m_retirer = new QToolButton(this);
    m_retirer->setObjectName(u"retirerPiece"_s);
    m_retirer->setAutoRaise(true);
    m_retirer->setIcon(Icones::icone(u"xmark.circle.fill"_s, QColor(0, 0, 0, 153)));
    m_retirer->setIconSize(QSize(18, 18));
    m_retirer->setToolTip(u"Retirer la pièce"_s);
    m_retirer->setCursor(Qt::ArrowCursor);
    m_retirer->setStyleSheet(u"QToolButton { border: none; background: transparent; padding: 0; }"_s);
    m_retirer->resize(26, 26);
    m_retirer->move(width() - m_retirer->width(), 0);
    connect(m_retirer, &QToolButton::clicked, this, &VignetteRetour::retirer);
}

void VignetteRetour::setImage(const QImage &image)
{
    // The key identifies shared image data, not equal pixels: setting the same image again costs
    // no repaint.
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    update();
}

void VignetteRetour::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Half a pixel inwards, so that the 1-pixel outline falls on whole pixels and is not cut at
    // the edge.
    const QRectF cadre = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath forme;
    forme.addRoundedRect(cadre, 6, 6);
    p.fillPath(forme, palette().color(QPalette::Base));
    p.save();
    p.setClipPath(forme);
    if (!m_image.isNull()) {
        // A 400 × 200 image becomes 120 × 60, centred with 10 free pixels above and below; smaller
        // images are enlarged.
        QRect cible(QPoint(0, 0), m_image.size().scaled(size(), Qt::KeepAspectRatio));
        cible.moveCenter(rect().center());
        p.drawImage(cible, m_image);
    } else {
        const QRect symbole(QPoint(0, 0), QSize(28, 28));
        Icones::icone(u"photo"_s, palette().color(QPalette::PlaceholderText))
            .paint(&p, symbole.translated(rect().center() - symbole.center()));
    }
    p.restore();
    p.setPen(QPen(palette().color(QPalette::Mid), 1));
    p.drawPath(forme);
}

void VignetteRetour::mouseReleaseEvent(QMouseEvent *event)
{
    // The widget that got the press also gets the release, even outside it: moving away before
    // letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT ouvrir();
    QWidget::mouseReleaseEvent(event);
}

#include "moc_VignetteRetour.cpp"
