#pragma once

#include "compta/CompteReponse.h"

#include "FormatMonnaie.h"

#include <QAbstractTableModel>
#include <QColor>

// The movements table of the account window over the movements the page shows, in their order:
// date, journal, piece, label, debit, credit and lettering. Installing a list is one reset; a
// cell's text is made when it is drawn.
class ModeleEcritures : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Colonne
    {
        date,
        journal,
        piece,
        libelle,
        debit,
        credit,
        lettrage,
        nombreColonnes,
    };
    // The movement id of a row.
    static constexpr int roleId = Qt::UserRole;

    explicit ModeleEcritures(QObject *parent = nullptr);

    // The rows (kept as a copy, which shares the list), the money format and the colour of a
    // forecast movement's label; the list already shown in the same form changes nothing.
    void installer(QList<CompteReponse::Mouvement> mouvements, const FormatMonnaie &format,
                   const QColor &previsionnel);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<CompteReponse::Mouvement> m_mouvements;
    FormatMonnaie m_format;
    QColor m_previsionnel;
};
