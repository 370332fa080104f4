#include "commun/CadreArrondi.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QEvent>
#include <QFrame>
#include <QPainter>
#include <QRegion>
#include <QVBoxLayout>

namespace {

QColor teinte(const QPalette &palette)
{
    QColor c = palette.color(QPalette::Base);
    c.setAlphaF(0.5f);
    return c;
}

} // namespace

// The outline is a child above the view, so that it is not hidden by the view's painting; it
// lets every mouse event through.
class CadreArrondi::Contour : public QWidget
{
public:
    explicit Contour(CadreArrondi *cadre) : QWidget(cadre), m_cadre(cadre)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(palette().color(QPalette::Mid), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // Inside the widget by half a line, so that the whole line shows.
        p.drawPath(forme(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_cadre->rayon()));
    }

private:
    CadreArrondi *m_cadre;
};

CadreArrondi::CadreArrondi(QWidget *contenu, qreal rayon, QWidget *parent)
    : QWidget(parent), m_contenu(contenu), m_rayon(std::max<qreal>(0, rayon))
{
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->addWidget(contenu);
    setSizePolicy(contenu->sizePolicy());
    if (auto *defilement = qobject_cast<QAbstractScrollArea *>(contenu)) {
        defilement->setFrameShape(QFrame::NoFrame);
        defilement->viewport()->setAutoFillBackground(false);
        defilement->setAutoFillBackground(false);
        // The view's own opaque base would hide the tint: its base becomes transparent.
        QPalette pal = defilement->palette();
        pal.setColor(QPalette::Base, Qt::transparent);
        defilement->setPalette(pal);
        defilement->viewport()->setPalette(pal);
    }
    m_contour = new Contour(this);
    m_contour->raise();
}

QPainterPath CadreArrondi::forme(const QRectF &rect, qreal rayon)
{
    QPainterPath chemin;
    chemin.setFillRule(Qt::WindingFill);
    if (rayon <= 0)
        chemin.addRect(rect);
    else
        chemin.addRoundedRect(rect, rayon, rayon);
    return chemin;
}

void CadreArrondi::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(teinte(palette()));
    p.drawPath(forme(QRectF(rect()), m_rayon));
}

void CadreArrondi::resizeEvent(QResizeEvent *)
{
    ajuster();
}

bool CadreArrondi::event(QEvent *e)
{
    const bool r = QWidget::event(e);
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::LayoutRequest)
        update();
    return r;
}

void CadreArrondi::ajuster()
{
    m_contour->setGeometry(rect());
    m_contour->raise();
    // Rows scrolled into a corner are cut along the curve.
    if (m_contenu) {
        const QPainterPath chemin = forme(QRectF(QPointF(0, 0), size()), m_rayon);
        if (m_rayon > 0)
            m_contenu->setMask(QRegion(chemin.toFillPolygon().toPolygon()));
        else
            m_contenu->clearMask();
    }
}

#include "moc_CadreArrondi.cpp"
