#pragma once

#include "onglets/Panier.h"

#include <QAbstractTableModel>

// The visible baskets as table rows, in the server's order (the table is not sortable).
class ModelePaniers : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Colonne { date, client, login, articles, total, suite, nombreColonnes };
    // The basket's identifiant; whether an order followed it (the "Suite" badge).
    static constexpr int roleIdentifiant = Qt::UserRole;
    static constexpr int roleCommandeEnsuite = Qt::UserRole + 1;

    explicit ModelePaniers(QObject *parent = nullptr);

    void setPaniers(const QList<Panier> &paniers);
    const QList<Panier> &paniers() const { return m_paniers; }
    // The row of a basket, -1 when it is not shown.
    int ligne(const QString &identifiant) const;

    static QString titre(int colonne);
    // "A commandé ensuite" or "Pas de commande ensuite".
    static QString texteSuite(bool commandeEnsuite);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<Panier> m_paniers;
};
