/*
 * Paints an icon button entirely by itself, without QToolButton's own drawing. definirLabel()
 * stores what paintEvent() draws, hover events ask for a repaint, and surligne() decides on the
 * highlight at each paint.
 */
#include "commun/BoutonAvecHover.h"

#include "commun/TexteMenu.h"

#include <QEvent>
#include <QPainter>

BoutonAvecHover::BoutonAvecHover(StyleHover style, std::function<void()> action, Label label,
                                 QWidget *parent)
    : QToolButton(parent), m_style(style), m_action(std::move(action))
{
    setAttribute(Qt::WA_Hover);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setFixedSize(sizeHint());
    // The action is read at the click, so one set later by definirAction() is the one called. An
    // empty std::function would throw if called, hence the test.
    connect(this, &QToolButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
    definirLabel(std::move(label));
}

void BoutonAvecHover::definirLabel(Label label)
{
    m_label = std::move(label);
    // In a button's text an "&" marks a mnemonic, so the text goes through texteMenu(); the
    // accessible name takes the title as given.
    setText(texteMenu(m_label.titre));
    setAccessibleName(m_label.titre);
    setIcon(m_label.icone);
    update();
}

bool BoutonAvecHover::event(QEvent *e)
{
    if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave)
        update();
    return QToolButton::event(e);
}

bool BoutonAvecHover::surligne() const
{
    return m_style == StyleHover::standard && isEnabled() && (underMouse() || isDown());
}

void BoutonAvecHover::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (surligne()) {
        QColor fond = palette().color(QPalette::WindowText);
        fond.setAlphaF(isDown() ? 0.16f : 0.08f);
        p.setPen(Qt::NoPen);
        p.setBrush(fond);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
    // Set after the highlight, so the label's opacity fades the icon or the title but not the
    // background.
    p.setOpacity(m_label.opacite);
    if (m_label.icone.isNull()) {
        // Without its picture the control would be invisible: its title stands in.
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                 QPalette::ButtonText));
        p.drawText(rect().adjusted(2, 0, -2, 0), Qt::AlignCenter,
                   fontMetrics().elidedText(m_label.titre, Qt::ElideRight, width() - 4));
        return;
    }
    // Keeps the icon inside the button: a height of 40 is cut to 32, and 0 becomes 1.
    const int h = std::clamp(qRound(m_label.hauteur), 1, height());
    QSize taille = m_label.icone.actualSize(QSize(width(), h));
    // An icon that reports no size gets a square of the wanted height.
    if (taille.isEmpty())
        taille = QSize(h, h);
    QRect cible(QPoint(), taille);
    cible.moveCenter(rect().center());
    m_label.icone.paint(&p, cible, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

#include "moc_BoutonAvecHover.cpp"
