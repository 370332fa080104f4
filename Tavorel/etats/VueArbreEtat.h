#pragma once

#include <QTreeView>

class ArbreEtat;
class ModeleArbreEtat;

// The field tree's view: a node opened or closed is written into the tree's open keys, and
// nodes whose key is there open again when their rows come back (a reload, another mode).
class VueArbreEtat : public QTreeView
{
    Q_OBJECT

public:
    VueArbreEtat(ArbreEtat *arbre, ModeleArbreEtat *modele, QWidget *parent = nullptr);

    ModeleArbreEtat *modele() const { return m_modele; }
    // The first row under `parent` showing `texte`.
    QModelIndex trouver(const QString &texte, const QModelIndex &parent = {}) const;

private:
    void rouvrir(const QModelIndex &parent, int premier, int dernier);

    ArbreEtat *m_arbre;
    ModeleArbreEtat *m_modele;
};
