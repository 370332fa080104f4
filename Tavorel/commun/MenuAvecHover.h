#pragma once

#include "commun/BoutonAvecHover.h"

#include <functional>

class QMenu;

// A hover button (44 × 32, icon only) that also has a menu: a click runs the primary action,
// holding the button down opens a menu whose content is built afresh each time it opens (so it
// always shows the caller's current lists). No menu arrow is drawn.
class MenuAvecHover : public BoutonAvecHover
{
    Q_OBJECT

public:
    // Fills the empty menu; actions and sub-menus it adds belong to the menu.
    using Contenu = std::function<void(QMenu &)>;

    MenuAvecHover(Contenu contenu, Label label, std::function<void()> actionPrincipale,
                  QWidget *parent = nullptr);

    // The menu the held-down button opens (filled when it is about to show).
    QMenu *menuContenu() const { return m_menu; }

private:
    void remplir();

    Contenu m_contenu;
    QMenu *m_menu = nullptr;
};
