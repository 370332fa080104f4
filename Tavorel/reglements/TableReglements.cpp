#include "reglements/TableReglements.h"

#include "listes/GrilleTable.h"

#include <QApplication>
#include <QHeaderView>
#include <QPalette>
#include <QStandardItemModel>
#include <QTableView>

namespace TableReglements {

Table creer(const QList<Colonne> &colonnes, QWidget *parent)
{
    Table t;
    t.colonnes = colonnes;
    t.vue = new QTableView(parent);
    t.modele = new QStandardItemModel(0, int(colonnes.size()), t.vue);
    QStringList titres;
    for (const Colonne &c : colonnes)
        titres.append(c.titre);
    t.modele->setHorizontalHeaderLabels(titres);
    t.vue->setModel(t.modele);
    t.vue->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t.vue->setSelectionMode(QAbstractItemView::NoSelection);
    t.vue->setAlternatingRowColors(false);
    t.vue->verticalHeader()->hide();
    t.vue->setWordWrap(false);
    QHeaderView *entete = t.vue->horizontalHeader();
    for (int i = 0; i < colonnes.size(); ++i) {
        if (colonnes[i].largeur > 0) {
            entete->setSectionResizeMode(i, QHeaderView::Fixed);
            entete->resizeSection(i, colonnes[i].largeur);
        } else {
            entete->setSectionResizeMode(i, QHeaderView::Stretch);
        }
        t.modele->horizontalHeaderItem(i)->setTextAlignment(colonnes[i].alignement);
    }
    t.grille = new GrilleTable(t.vue, QApplication::palette().color(QPalette::Highlight));
    return t;
}

void remplir(Table &t, const QList<QStringList> &lignes, const QList<std::optional<bool>> &coches,
             const QList<bool> &gras)
{
    *t.remplissage = true;
    t.modele->setRowCount(0);
    for (qsizetype r = 0; r < lignes.size(); ++r) {
        QList<QStandardItem *> rangee;
        for (qsizetype c = 0; c < t.colonnes.size(); ++c) {
            auto *item = new QStandardItem(lignes[r].value(c));
            item->setTextAlignment(t.colonnes[c].alignement);
            item->setEditable(false);
            if (c == 0 && r < coches.size() && coches[r]) {
                item->setCheckable(true);
                if (t.verrouillee)
                    item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
                item->setCheckState(*coches[r] ? Qt::Checked : Qt::Unchecked);
            }
            if (r < gras.size() && gras[r]) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            rangee.append(item);
        }
        t.modele->appendRow(rangee);
    }
    *t.remplissage = false;
}

} // namespace TableReglements
