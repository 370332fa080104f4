/*
 * Serves report lines to a table view as read-only cells. definir() swaps the columns and the
 * lines inside one reset; data() then picks text, alignment, font and colour from the line's kind
 * and the column's settings. Cells and column titles both go through alignement(), which keeps a
 * title in line with the values under it.
 */
#include "etats/ModeleApercu.h"

#include <QBrush>
#include <QColor>
#include <QGuiApplication>
#include <QPalette>

void ModeleApercu::definir(const QList<EtatLignes::Colonne> &colonnes,
                           const QList<LigneEtat> &lignes)
{
    beginResetModel();
    m_colonnes = colonnes;
    m_lignes = lignes;
    // Set before the reset ends, so the font is ready when the view asks for its first bold cell.
    m_gras.setWeight(QFont::DemiBold);
    endResetModel();
}

int ModeleApercu::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no rows.
    return parent.isValid() ? 0 : int(m_lignes.size());
}

int ModeleApercu::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_colonnes.size());
}

QVariant ModeleApercu::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lignes.size() || index.column() >= m_colonnes.size())
        return {};
    const LigneEtat &l = m_lignes[index.row()];
    const ColonneEtat &c = m_colonnes[index.column()].colonne;
    using G = LigneEtat::Genre;
    switch (role) {
    case Qt::DisplayRole:
        // Four spaces of indent per level: a header at level 2 starts after eight spaces. Its
        // other columns stay empty.
        if (l.genre == G::entete)
            return index.column() == 0 ? QVariant(QString(l.niveau * 4, u' ') + l.libelle) : QVariant();
        // A subtotal or total shows its label only if its first column has no text of its own.
        if (l.genre != G::detail && index.column() == 0 && l.textes.value(0).isEmpty())
            return l.libelle;
        // value() gives an empty text, not a failed access, for a line with fewer texts than there
        // are columns.
        return l.textes.value(index.column());
    case Qt::TextAlignmentRole:
        // Labels of headers, subtotals and totals stay left.
        if (l.genre != G::detail && index.column() == 0)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return alignement(c);
    case Qt::FontRole:
        return l.genre == G::detail ? QVariant() : QVariant(m_gras);
    case Qt::ForegroundRole:
        if (l.genre == G::entete)
            return QBrush(QGuiApplication::palette().color(QPalette::Highlight));
        return {};
    default:
        return {};
    }
}

int ModeleApercu::alignement(const ColonneEtat &c)
{
    // Right alignment is tested first and wins; centre comes next, and the rest goes left.
    return int((c.estAligneADroite() ? Qt::AlignRight
                : c.alignement == ColonneEtat::Alignement::centre ? Qt::AlignHCenter
                                                                  : Qt::AlignLeft)
               | Qt::AlignVCenter);
}

QVariant ModeleApercu::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_colonnes.size()) {
        if (role == Qt::DisplayRole)
            return m_colonnes[section].colonne.titre;
        // The band draws each title with its column's alignment, the first of a shared title.
        if (role == Qt::TextAlignmentRole) {
            const QString &titre = m_colonnes[section].colonne.titre;
            // The loop ends at `section` at the latest, since that column bears the title itself.
            // If columns 2 and 3 share a title, both use the alignment of column 2.
            for (const auto &v : m_colonnes)
                if (v.colonne.titre == titre)
                    return alignement(v.colonne);
        }
        if (role == Qt::FontRole)
            return m_gras;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

#include "moc_ModeleApercu.cpp"
