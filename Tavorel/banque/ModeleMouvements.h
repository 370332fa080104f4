#pragma once

#include "FormatMonnaie.h"

#include <QAbstractTableModel>
#include <QIcon>

class EtatBanque;

// The bank table's rows: the shown movements of the state, in their order. It reads the state's
// shown list, which the state recomputes when its inputs change; nothing is computed per cell.
class ModeleMouvements : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Colonne
    {
        date,
        libelle,
        debit,
        credit,
        categorie,
        tiers,
        piece,
        nombreColonnes,
    };
    // The movement id of a row.
    static constexpr int roleId = Qt::UserRole + 1;

    explicit ModeleMouvements(EtatBanque &etat, QObject *parent = nullptr);

    // The "apparence.couleurs" preference: a missing receipt shows in orange only with it.
    void setCouleurs(bool couleurs);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    EtatBanque &m_etat;
    // The session's format, read once per reset rather than per cell.
    FormatMonnaie m_format;
    QIcon m_plus;
    QIcon m_trombone;
    bool m_couleurs;
};
