#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QMenu;

// The content of a model menu: one entry per model name, in the order given, or the single
// disabled line "Aucun modèle " + titre when there is none. Holds no state: the chosen name
// goes back through `action`.
struct MenuModeles
{
    QString titre; // the kind of model, for the empty line
    QStringList noms;
    std::function<void(const QString &)> action;

    void remplir(QMenu &menu) const;
    // So that it can be given as a MenuAvecHover::Contenu.
    void operator()(QMenu &menu) const { remplir(menu); }
};
