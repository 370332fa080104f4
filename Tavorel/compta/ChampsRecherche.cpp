/*
 * Supplies the labelled text field and the tooltip texts of the accounting searches; the search
 * syntax is only described here, not applied.
 */
#include "compta/ChampsRecherche.h"

#include "commun/TexteChamp.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace ChampsRecherche {

// The label and field are created without a parent: they get one from the widget that `rangee`
// lays out. `nom` must be Latin-1 and becomes the field's object name.
QLineEdit *champTexte(QHBoxLayout *rangee, const QString &libelle, int largeur,
                      const QString &aide, const char *nom)
{
    auto *groupe = new QHBoxLayout;
    groupe->setSpacing(4);
    groupe->addWidget(new QLabel(libelle));
    auto *c = new QLineEdit;
    c->setObjectName(QString::fromLatin1(nom));
    c->setFixedWidth(largeur);
    c->setToolTip(aide);
    groupe->addWidget(c);
    rangee->addLayout(groupe);
    return c;
}

QString aideCompte()
{
    return u"Commence par ; « 401>409 » = plage ; « 401|411 » = liste"_s;
}

QString aideTexte()
{
    return u"Commence par… ; « @texte@ » = contient"_s;
}

} // namespace ChampsRecherche
