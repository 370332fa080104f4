#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class GrilleTable;
class QTableView;
class QWidget;

// The tables of the payment windows: a plain list over a model of the rows' texts, ticks as check
// states, the grid overlay without stored layout.
namespace TableReglements {

struct Colonne
{
    QString titre;
    int largeur = 0; // 0: takes the free width
    Qt::Alignment alignement = Qt::AlignLeft | Qt::AlignVCenter;
};

// The rows' texts as the window gives them. Filled again at each change of the window: rows
// whose texts and tick did not change are left alone and the view is told of the rest as one
// stretch, so it keeps its place in a long list and never lays every row out again.
class Modele : public QAbstractTableModel
{
    Q_OBJECT

public:
    Modele(QList<Colonne> colonnes, QObject *parent = nullptr);

    void remplir(const QList<QStringList> &lignes, const QList<std::optional<bool>> &coches,
                 const QList<bool> &gras, bool verrouillee);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // The user ticked or unticked the row (never emitted by remplir()).
    void cocheChangee(int ligne, bool coche);

private:
    struct Ligne
    {
        QStringList textes;
        std::optional<bool> coche;
        bool gras = false;
        bool operator==(const Ligne &) const = default;
    };

    QList<Colonne> m_colonnes;
    QList<Ligne> m_lignes;
    bool m_verrouillee = false;
};

struct Table
{
    QTableView *vue = nullptr;
    Modele *modele = nullptr;
    GrilleTable *grille = nullptr;
    QList<Colonne> colonnes;
};

Table creer(const QList<Colonne> &colonnes, QWidget *parent);
// Replaces the rows: each row one text per column ("" for a tick column, with `coches`). The
// ticks are shown but not the user's to change while the view is frozen (SaisieFigee: an action
// runs on them).
void remplir(Table &table, const QList<QStringList> &lignes,
             const QList<std::optional<bool>> &coches = {}, const QList<bool> &gras = {});

} // namespace TableReglements
