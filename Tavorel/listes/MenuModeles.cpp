#include "listes/MenuModeles.h"

#include <QMenu>

using namespace Qt::StringLiterals;

namespace {

// Names are shown verbatim: an "&" must not turn into a mnemonic.
QString texteMenu(const QString &texte)
{
    return QString(texte).replace(u'&', u"&&"_s);
}

} // namespace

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
