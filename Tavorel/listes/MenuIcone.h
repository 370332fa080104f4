#pragma once

#include "commun/MenuAvecHover.h"

#include <QString>

#include <functional>

// A toolbar icon that acts with a model chosen from a list: a click runs `action`, holding the
// button down opens the menu `contenu` builds (a MenuModeles, a MenuModelesDoc...).
struct MenuIcone
{
    QString titre; // accessible title and start of the help text
    QString icone; // the asset picture "ic-" + icone
    qreal hauteur = 20;
    bool actif = true;  // false disables the whole control
    bool grise = false; // true dims the picture (35 %) without disabling anything
    std::function<void()> action;
    MenuAvecHover::Contenu contenu;

    // The help text: the title, then " — clic maintenu : afficher la liste".
    static QString aide(const QString &titre);

    // The control, owned by `parent`.
    MenuAvecHover *creer(QWidget *parent = nullptr) const;
};
