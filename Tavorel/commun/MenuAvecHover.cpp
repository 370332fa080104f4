#include "commun/MenuAvecHover.h"

#include <QMenu>

MenuAvecHover::MenuAvecHover(Contenu contenu, Label label, std::function<void()> actionPrincipale,
                             QWidget *parent)
    : BoutonAvecHover(StyleHover::standard, std::move(actionPrincipale), std::move(label), parent),
      m_contenu(std::move(contenu)), m_menu(new QMenu(this))
{
    // Held down: the menu; clicked: the primary action.
    setPopupMode(QToolButton::DelayedPopup);
    setMenu(m_menu);
    connect(m_menu, &QMenu::aboutToShow, this, &MenuAvecHover::remplir);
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

#include "moc_MenuAvecHover.cpp"
