/*
 * Fills a menu with the model names; each entry keeps its own copy of name and callback, so the
 * MenuModeles may be gone when one is triggered.
 */
#include "listes/MenuModeles.h"

#include "commun/TexteMenu.h"

#include <QMenu>

using namespace Qt::StringLiterals;

void MenuModeles::remplir(QMenu &menu) const
{
    if (noms.isEmpty()) {
        menu.addAction(texteMenu(u"Aucun modèle "_s % titre))->setEnabled(false);
        return;
    }
    for (const QString &nom : noms) {
        QAction *entree = menu.addAction(texteMenu(nom));
        QObject::connect(entree, &QAction::triggered, &menu, [action = action, nom] {
            if (action)
                action(nom);
        });
    }
}
