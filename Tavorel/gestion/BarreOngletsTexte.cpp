#include "gestion/BarreOngletsTexte.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

OngletTexte::OngletTexte(const QString &titre, QWidget *parent) : QAbstractButton(parent)
{
    setText(titre);
    setAccessibleName(titre);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont OngletTexte::police() const
{
    QFont f = font();
    f.setPixelSize(15);
    f.setWeight(m_choisi ? QFont::DemiBold : QFont::Normal);
    return f;
}

void OngletTexte::choisir(bool choisi)
{
    if (m_choisi == choisi)
        return;
    m_choisi = choisi;
    // The semibold title is wider: the row makes room.
    updateGeometry();
    update();
}

QSize OngletTexte::sizeHint() const
{
    const QFontMetrics m(police());
    return QSize(m.horizontalAdvance(text()) + 2 * margeH, m.height() + 2 * margeV);
}

void OngletTexte::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(police());
    p.setPen(palette().color(m_choisi ? QPalette::WindowText : QPalette::PlaceholderText));
    p.drawText(rect().adjusted(margeH, margeV, -margeH, -margeV), Qt::AlignCenter, text());
    if (m_choisi) {
        const QRectF barre(retraitTrait, height() - trait, width() - 2 * retraitTrait, trait);
        QPainterPath capsule;
        capsule.addRoundedRect(barre, trait / 2.0, trait / 2.0);
        p.fillPath(capsule, palette().color(QPalette::Highlight));
    }
}

RangOngletsTexte::RangOngletsTexte(QWidget *parent) : QWidget(parent)
{
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    l->addStretch();
}

void RangOngletsTexte::definirTitres(const QStringList &titres)
{
    qDeleteAll(m_onglets);
    m_onglets.clear();
    auto *l = static_cast<QHBoxLayout *>(layout());
    for (const QString &t : titres) {
        auto *o = new OngletTexte(t, this);
        const int i = int(m_onglets.size());
        connect(o, &QAbstractButton::clicked, this, [this, i] { Q_EMIT clique(i); });
        l->insertWidget(i, o, 0, Qt::AlignVCenter);
        m_onglets.append(o);
    }
}

void RangOngletsTexte::definirChoix(int index)
{
    for (int i = 0; i < m_onglets.size(); ++i)
        m_onglets.at(i)->choisir(i == index);
}

int RangOngletsTexte::choix() const
{
    for (int i = 0; i < m_onglets.size(); ++i)
        if (m_onglets.at(i)->choisi())
            return i;
    return -1;
}

#include "moc_BarreOngletsTexte.cpp"
