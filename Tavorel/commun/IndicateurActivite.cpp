/*
 * Draws a wheel of fading spokes whose brightest one advances on a timer. Showing the widget
 * starts the timer and hiding it stops it; each tick moves m_etape on and requests a repaint, and
 * paintEvent works out the opacity of every spoke from that one number.
 */
#include "commun/IndicateurActivite.h"

#include <QPainter>
#include <QTimerEvent>

namespace {

constexpr int rayons = 12;
constexpr int periodeMs = 80;

} // namespace

IndicateurActivite::IndicateurActivite(QWidget *parent, int cote) : QWidget(parent), m_cote(cote)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

IndicateurActivite::~IndicateurActivite() = default;

QSize IndicateurActivite::sizeHint() const
{
    return {m_cote, m_cote};
}

void IndicateurActivite::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_minuterie.start(periodeMs, Qt::PreciseTimer, this);
}

void IndicateurActivite::hideEvent(QHideEvent *event)
{
    m_minuterie.stop();
    QWidget::hideEvent(event);
}

void IndicateurActivite::timerEvent(QTimerEvent *event)
{
    // Timers the base class may own go back to it, so they do not advance the wheel.
    if (event->timerId() != m_minuterie.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    m_etape = (m_etape + 1) % rayons;
    update();
}

void IndicateurActivite::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal cote = qMin(width(), height());
    p.translate(width() / 2.0, height() / 2.0);
    QColor couleur = palette().color(QPalette::WindowText);
    QPen trait(couleur, qMax(1.5, cote / 12.0), Qt::SolidLine, Qt::RoundCap);
    // Each spoke fades with its distance behind the brightest one.
    for (int i = 0; i < rayons; ++i) {
        // Steps since spoke i was the brightest; adding rayons keeps the remainder from going
        // negative. With m_etape 2, spoke 2 gives 0 (alpha 1.0) and spoke 3 gives 11 (alpha 0.25).
        const int retard = (m_etape - i + rayons) % rayons;
        couleur.setAlphaF(1.0 - 0.75 * retard / (rayons - 1));
        trait.setColor(couleur);
        p.setPen(trait);
        p.save();
        p.rotate(360.0 * i / rayons);
        p.drawLine(QPointF(0, -cote * 0.25), QPointF(0, -cote * 0.45));
        p.restore();
    }
}

#include "moc_IndicateurActivite.cpp"
