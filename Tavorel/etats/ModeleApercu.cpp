#include "etats/ModeleApercu.h"

#include <QBrush>
#include <QColor>

void ModeleApercu::definir(const QList<EtatLignes::Colonne> &colonnes,
                           const QList<LigneEtat> &lignes)
{
    beginResetModel();
    m_colonnes = colonnes;
    m_lignes.clear();
    for (const LigneEtat &l : lignes)
        if (!l.masque)
            m_lignes.append(l);
    m_gras.setBold(true);
    endResetModel();
}

int ModeleApercu::rowCount(const QModelIndex &parent) const
{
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
        if (l.genre == G::entete)
            return index.column() == 0 ? QVariant(QString(l.niveau * 3, u' ') + l.libelle) : QVariant();
        if (l.genre != G::detail && index.column() == 0 && l.textes.value(0).isEmpty())
            return l.libelle;
        return l.textes.value(index.column());
    case Qt::TextAlignmentRole:
        if (l.genre == G::entete)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return int((c.estAligneADroite() ? Qt::AlignRight
                    : c.alignement == ColonneEtat::Alignement::centre ? Qt::AlignHCenter
                                                                      : Qt::AlignLeft)
                   | Qt::AlignVCenter);
    case Qt::FontRole:
        return l.genre == G::detail ? QVariant() : QVariant(m_gras);
    case Qt::BackgroundRole:
        if (l.genre == G::entete)
            return QBrush(QColor::fromRgbF(0.95f, 0.95f, 0.95f));
        return {};
    default:
        return {};
    }
}

QVariant ModeleApercu::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < m_colonnes.size())
        return m_colonnes[section].colonne.titre;
    return QAbstractTableModel::headerData(section, orientation, role);
}

#include "moc_ModeleApercu.cpp"
