#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class GrilleTable;
class QStandardItem;
class QStandardItemModel;
class QTableView;
class QWidget;

// The tables of the payment windows: a plain list over a standard item model, ticks as check
// states, the grid overlay without stored layout.
namespace TableReglements {

struct Colonne
{
    QString titre;
    int largeur = 0; // 0: takes the free width
    Qt::Alignment alignement = Qt::AlignLeft | Qt::AlignVCenter;
};

struct Table
{
    QTableView *vue = nullptr;
    QStandardItemModel *modele = nullptr;
    GrilleTable *grille = nullptr;
    QList<Colonne> colonnes;
    // True while remplir() runs: the ticks it sets are not the user's.
    std::shared_ptr<bool> remplissage = std::make_shared<bool>(false);
    // The ticks are shown but not the user's to change (an action runs on them).
    bool verrouillee = false;
};

Table creer(const QList<Colonne> &colonnes, QWidget *parent);
// Replaces the rows: each row one text per column ("" for a tick column, with `coches`).
void remplir(Table &table, const QList<QStringList> &lignes,
             const QList<std::optional<bool>> &coches = {}, const QList<bool> &gras = {});

} // namespace TableReglements
