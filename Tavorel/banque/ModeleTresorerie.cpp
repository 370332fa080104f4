/*
 * Turns a year's cash-flow table into a two-level tree for Qt views. Root rows follow a fixed
 * layout computed from the number of clients, and the rows under a category carry that category's
 * position in their internal id, so no node objects are allocated. index(), parent(), rowCount()
 * and rangee() share this arithmetic and must change together. data() asks rangee() what a row is,
 * then picks the text, font or colour for the role.
 */
#include "banque/ModeleTresorerie.h"

#include "banque/EtatTresorerie.h"

#include "LibererAilleurs.h"

#include <QColor>

using namespace Qt::StringLiterals;

namespace {

// The internal id of a root row; a tiers row carries its category's position plus one.
constexpr quintptr racine = 0;

} // namespace

ModeleTresorerie::ModeleTresorerie(QObject *parent) : QAbstractItemModel(parent)
{
    m_demiGras.setWeight(QFont::DemiBold);
    m_gras.setBold(true);
}

void ModeleTresorerie::installer(std::optional<TresorerieAnnuelle> tableau,
                                 const FormatMonnaie &format, const QBrush &fondSection)
{
    // Internal ids are positions in the table being replaced, so the swap has to stay inside the
    // reset, which invalidates the indexes that views hold.
    beginResetModel();
    // The former table freed on the pool when this was its last copy.
    libererAilleurs(std::exchange(m_tableau, std::move(tableau)));
    m_format = format;
    m_formatTotal = format.avecDecimales(0);
    m_fondSection = fondSection;
    endResetModel();
}

// Needs an installed table; the pointers returned lead into it and must not outlive the next
// installer(). With 2 clients and 3 categories, row 0 is the first section, 1 and 2 the clients, 3
// their total, 4 the second section, and 5 to 7 the categories at positions 0 to 2.
ModeleTresorerie::Rangee ModeleTresorerie::rangee(int row, quintptr categorie) const
{
    const TresorerieAnnuelle &t = *m_tableau;
    if (categorie != racine) {
        const TresorerieAnnuelle::Ligne &l = t.charges.at(qsizetype(categorie - 1)).tiers.at(row);
        return {Genre::ligne, l.nom, &l, &l.mois};
    }
    const qsizetype clients = t.clients.size();
    if (row == 0)
        return {Genre::section, u"CLIENTS"_s};
    if (row <= clients) {
        const TresorerieAnnuelle::Ligne &l = t.clients.at(row - 1);
        return {Genre::ligne, l.nom, &l, &l.mois};
    }
    if (row == clients + 1)
        return {Genre::total, u"TOTAL CLIENTS"_s, nullptr, &t.credits, t.totalClients};
    if (row == clients + 2)
        return {Genre::section, u"CHARGES"_s};
    const TresorerieAnnuelle::Ligne &l = t.charges.at(row - clients - 3).ligne;
    return {Genre::categorie, l.nom, &l, &l.mois};
}

QModelIndex ModeleTresorerie::index(int row, int column, const QModelIndex &parent) const
{
    // hasIndex() relies on rowCount(), which is 0 without a table, so m_tableau is dereferenced
    // below only when it is set.
    if (!hasIndex(row, column, parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, racine);
    // Under a category: its position among the charges, plus one.
    return createIndex(row, column, quintptr(parent.row() - m_tableau->clients.size() - 3 + 1));
}

// Reverses the id made by index(): with 2 clients, id 1 gives row 2 + 3 + 1 - 1 = 5, the first
// category. Column 0 is used because only that column has children.
QModelIndex ModeleTresorerie::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == racine)
        return {};
    return createIndex(int(m_tableau->clients.size() + 3 + qsizetype(child.internalId()) - 1), 0,
                       racine);
}

int ModeleTresorerie::rowCount(const QModelIndex &parent) const
{
    if (!m_tableau)
        return 0;
    if (!parent.isValid())
        return int(m_tableau->clients.size() + 3 + m_tableau->charges.size());
    if (parent.column() != 0 || parent.internalId() != racine)
        return 0;
    // Negative for the sections, the clients and their total, which have no children.
    const qsizetype charge = parent.row() - m_tableau->clients.size() - 3;
    return charge >= 0 ? int(m_tableau->charges.at(charge).tiers.size()) : 0;
}

int ModeleTresorerie::columnCount(const QModelIndex &) const
{
    return m_tableau ? nombreColonnes : 0;
}

QVariant ModeleTresorerie::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Rangee r = rangee(index.row(), index.internalId());
    const int c = index.column();
    // The background covers the section's whole row, while the title and its font belong to the
    // first column alone.
    if (r.genre == Genre::section) {
        if (role == Qt::BackgroundRole)
            return m_fondSection;
        if (c != 0)
            return {};
        if (role == Qt::DisplayRole)
            return r.titre;
        if (role == Qt::FontRole)
            return m_gras;
        return {};
    }
    const bool gras = r.genre != Genre::ligne;
    switch (role) {
    case Qt::DisplayRole:
        if (c == 0)
            return r.titre;
        // The year's total, made only for its own cell: a cell is asked many roles a paint.
        if (c == nombreColonnes - 1)
            return m_formatTotal.texte(r.ligne ? r.ligne->total() : r.total, true);
        // Column 1 is the first month, at position 0 of the array, and column 12 the last, at
        // position 11.
        return m_format.texte((*r.mois)[size_t(c - 1)], true);
    case Qt::ToolTipRole:
        return c == 0 ? QVariant(r.titre) : QVariant();
    case Qt::TextAlignmentRole:
        return c == 0 ? QVariant() : QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
    case Qt::ForegroundRole:
        // Only the months turn red when negative; the name and the year's total keep the default
        // colour.
        if (c > 0 && c < nombreColonnes - 1 && (*r.mois)[size_t(c - 1)] < 0)
            return QBrush(QColor(208, 49, 45));
        return {};
    case Qt::FontRole:
        return gras || c == nombreColonnes - 1 ? QVariant(m_demiGras) : QVariant();
    default:
        return {};
    }
}

QVariant ModeleTresorerie::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= nombreColonnes)
        return {};
    if (section == 0)
        return u"Libellé"_s;
    if (section == nombreColonnes - 1)
        return u"Total"_s;
    return EtatTresorerie::mois.at(section - 1);
}
