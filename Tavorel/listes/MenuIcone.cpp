/*
 * Builds the button from the struct; the click handler owns copies of the state and action, so it
 * never reads the MenuIcone again.
 */
#include "listes/MenuIcone.h"

#include "commun/Icone4D.h"

using namespace Qt::StringLiterals;

QString MenuIcone::aide(const QString &titre)
{
    return titre % u" — clic maintenu : afficher la liste"_s;
}

MenuAvecHover *MenuIcone::creer(QWidget *parent) const
{
    MenuAvecHover::Label label;
    label.titre = titre;
    label.icone = Icone4D::icone(icone);
    label.hauteur = hauteur;
    label.opacite = grise ? 0.35 : 1.0;
    const bool estActif = actif;
    auto principale = [estActif, action = action] {
        if (estActif && action)
            action();
    };
    // An empty `action` is allowed: the click then does nothing.
    auto *bouton = new MenuAvecHover(contenu, std::move(label), std::move(principale), parent);
    bouton->setEnabled(actif);
    bouton->setToolTip(aide(titre));
    return bouton;
}
