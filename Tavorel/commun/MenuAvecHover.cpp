#include "commun/MenuAvecHover.h"

#include "commun/TexteMenu.h"

#include <QEvent>
#include <QMenu>
#include <QPainter>

MenuAvecHover::MenuAvecHover(Contenu contenu, Label label, std::function<void()> actionPrincipale,
                             QWidget *parent)
    : QToolButton(parent), m_contenu(std::move(contenu)),
      m_actionPrincipale(std::move(actionPrincipale)), m_menu(new QMenu(this))
{
    setAttribute(Qt::WA_Hover);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setFixedSize(sizeHint());
    // Held down: the menu; clicked: the primary action.
    setPopupMode(QToolButton::DelayedPopup);
    setMenu(m_menu);
    connect(m_menu, &QMenu::aboutToShow, this, &MenuAvecHover::remplir);
    connect(this, &QToolButton::clicked, this, [this] {
        if (m_actionPrincipale)
            m_actionPrincipale();
    });
    definirLabel(std::move(label));
}

void MenuAvecHover::definirLabel(Label label)
{
    m_label = std::move(label);
    setText(texteMenu(m_label.titre));
    setAccessibleName(m_label.titre);
    setIcon(m_label.icone);
    update();
}

void MenuAvecHover::remplir()
{
    m_menu->clear();
    // clear() leaves the sub-menus of the previous opening, which the menu owns.
    const auto sousMenus = m_menu->findChildren<QMenu *>(Qt::FindDirectChildrenOnly);
    for (QMenu *sous : sousMenus)
        delete sous;
    if (m_contenu)
        m_contenu(*m_menu);
}

bool MenuAvecHover::event(QEvent *e)
{
    if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave)
        update();
    return QToolButton::event(e);
}

void MenuAvecHover::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isEnabled() && (underMouse() || isDown())) {
        QColor fond = palette().color(QPalette::WindowText);
        fond.setAlphaF(isDown() ? 0.16f : 0.08f);
        p.setPen(Qt::NoPen);
        p.setBrush(fond);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
    p.setOpacity(m_label.opacite);
    if (m_label.icone.isNull()) {
        // Without its picture the control would be invisible: its title stands in.
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                 QPalette::ButtonText));
        p.drawText(rect().adjusted(2, 0, -2, 0), Qt::AlignCenter,
                   fontMetrics().elidedText(m_label.titre, Qt::ElideRight, width() - 4));
        return;
    }
    const int h = std::clamp(qRound(m_label.hauteur), 1, height());
    QSize taille = m_label.icone.actualSize(QSize(width(), h));
    if (taille.isEmpty())
        taille = QSize(h, h);
    QRect cible(QPoint(), taille);
    cible.moveCenter(rect().center());
    m_label.icone.paint(&p, cible, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

#include "moc_MenuAvecHover.cpp"
