#pragma once

#include "FormatMonnaie.h"
#include "TresorerieAnnuelle.h"

#include <QAbstractItemModel>
#include <QBrush>
#include <QFont>

#include <optional>

// The body of the cash-flow table over the year's table as computed: the "CLIENTS" section,
// a row per client, their total, the "CHARGES" section, then a row per category opened on its
// tiers. Columns: the name, the twelve months, the year's total. Texts are made when a cell is
// drawn, never for the whole table: installing a year is one reset.
class ModeleTresorerie : public QAbstractItemModel
{
    Q_OBJECT

public:
    static constexpr int nombreColonnes = 14;

    explicit ModeleTresorerie(QObject *parent = nullptr);

    // The table shown (none: empty), in the money format of the session and with the section
    // rows' background.
    // Kept as a copy, which shares the table's lists.
    void installer(std::optional<TresorerieAnnuelle> tableau, const FormatMonnaie &format,
                   const QBrush &fondSection);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    enum class Genre
    {
        section,
        ligne,
        total,
        categorie,
    };
    struct Rangee
    {
        Genre genre = Genre::ligne;
        QString titre;
        const TresorerieAnnuelle::Ligne *ligne = nullptr;
        const TresorerieAnnuelle::Mois *mois = nullptr;
        // The total of a row without a line of its own (the clients' total).
        double total = 0;
    };
    // The row of the body at `row` under `parent` (a category or none).
    Rangee rangee(int row, quintptr categorie) const;

    std::optional<TresorerieAnnuelle> m_tableau;
    FormatMonnaie m_format;
    FormatMonnaie m_formatTotal;
    QBrush m_fondSection;
    QFont m_demiGras;
    QFont m_gras;
};
