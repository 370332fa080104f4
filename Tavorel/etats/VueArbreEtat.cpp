#include "etats/VueArbreEtat.h"

#include "etats/ModeleArbreEtat.h"

#include "ArbreEtat.h"

#include <QHeaderView>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTimer>

VueArbreEtat::VueArbreEtat(ArbreEtat *arbre, ModeleArbreEtat *modele, QWidget *parent)
    : QTreeView(parent), m_arbre(arbre), m_modele(modele)
{
    setModel(modele);
    header()->hide();
    setUniformRowHeights(true);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(NoSelection);
    setIndentation(14);
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex &i) {
        m_arbre->ouvrir(i.data(ModeleArbreEtat::roleCle).toString(), true);
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex &i) {
        m_arbre->ouvrir(i.data(ModeleArbreEtat::roleCle).toString(), false);
        m_modele->fermer(i);
    });
    connect(modele, &QAbstractItemModel::rowsInserted, this, &VueArbreEtat::rouvrir);
    rouvrir({}, 0, modele->rowCount() - 1);
}

void VueArbreEtat::rouvrir(const QModelIndex &parent, int premier, int dernier)
{
    QList<QPersistentModelIndex> aOuvrir;
    for (int r = premier; r <= dernier; ++r) {
        const QModelIndex i = m_modele->index(r, 0, parent);
        const QString cle = i.data(ModeleArbreEtat::roleCle).toString();
        if (!cle.isEmpty() && m_arbre->ouverts().contains(cle))
            aOuvrir.append(i);
    }
    if (aOuvrir.isEmpty())
        return;
    // Outside the model's insertion: opening a node inserts its own rows.
    QTimer::singleShot(0, this, [this, aOuvrir] {
        for (const QPersistentModelIndex &i : aOuvrir)
            if (i.isValid())
                expand(i);
    });
}

QModelIndex VueArbreEtat::trouver(const QString &texte, const QModelIndex &parent) const
{
    for (int r = 0; r < m_modele->rowCount(parent); ++r) {
        const QModelIndex i = m_modele->index(r, 0, parent);
        if (i.data().toString() == texte)
            return i;
    }
    return {};
}

#include "moc_VueArbreEtat.cpp"
