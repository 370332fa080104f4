/*
 * Builds a table view with its model and grid, then refills that model in place as the window's
 * data changes. creer() must come first, since remplir() writes through the model and view it
 * returns. Each refill compares the new rows with those held and signals the view just where they
 * differ. A user's tick takes the other way: the view asks flags(), calls setData(), and the
 * window hears of it through cocheChangee.
 */
#include "reglements/TableReglements.h"

#include "gestion/SaisieFigee.h"
#include "listes/GrilleTable.h"

#include <QApplication>
#include <QFont>

#include <QHeaderView>
#include <QPalette>
#include <QTableView>
#include <algorithm>

namespace TableReglements {

Table creer(const QList<Colonne> &colonnes, QWidget *parent)
{
    Table t;
    t.colonnes = colonnes;
    t.vue = new QTableView(parent);
    // The view is the model's parent, so the model is destroyed with it and the pointers in Table
    // are valid only as long as the view lives.
    t.modele = new Modele(colonnes, t.vue);
    t.vue->setModel(t.modele);
    // This stops text editors from opening. Ticking still works, because the delegate handles a
    // click on a check box without an editor.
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
    }
    t.grille = new GrilleTable(t.vue, QApplication::palette().color(QPalette::Highlight));
    return t;
}

void remplir(Table &t, const QList<QStringList> &lignes, const QList<std::optional<bool>> &coches,
             const QList<bool> &gras)
{
    // The frozen state is read at each refill and at no other time, so after freezing or
    // unfreezing the view the ticks follow only once this is called again.
    t.modele->remplir(lignes, coches, gras, SaisieFigee::figee(t.vue));
}

Modele::Modele(QList<Colonne> colonnes, QObject *parent)
    : QAbstractTableModel(parent), m_colonnes(std::move(colonnes))
{}

void Modele::remplir(const QList<QStringList> &lignes, const QList<std::optional<bool>> &coches,
                     const QList<bool> &gras, bool verrouillee)
{
    QList<Ligne> nouvelles;
    nouvelles.reserve(lignes.size());
    // The two lists may be shorter than the rows: a row past their end gets no check box and
    // normal weight.
    for (qsizetype r = 0; r < lignes.size(); ++r)
        nouvelles.append(
            {lignes[r], r < coches.size() ? coches[r] : std::nullopt, r < gras.size() && gras[r]});
    // A change of lock alters the flags of rows whose content is the same, so it counts every
    // common row as changed.
    const bool verrou = verrouillee != m_verrouillee;
    m_verrouillee = verrouillee;
    // The rows both lists have are told in one stretch, from the first that changed to the last;
    // the rows past the end are added or taken away.
    const qsizetype communes = std::min(m_lignes.size(), nouvelles.size());
    // With five rows of which 1 and 3 changed, one signal covers rows 1 to 3. Both stay -1 when
    // nothing changed, and no signal goes out.
    qsizetype premiere = -1, derniere = -1;
    for (qsizetype r = 0; r < communes; ++r)
        if (verrou || !(m_lignes[r] == nouvelles[r])) {
            if (premiere < 0)
                premiere = r;
            derniere = r;
            m_lignes[r] = std::move(nouvelles[r]);
        }
    if (premiere >= 0)
        Q_EMIT dataChanged(index(int(premiere), 0), index(int(derniere), columnCount() - 1));
    // Rows moved out above still count in the size of nouvelles, so the comparison holds. From 3
    // rows to 5, rows 3 and 4 are announced before they are appended, as Qt requires.
    if (nouvelles.size() > m_lignes.size()) {
        beginInsertRows({}, int(m_lignes.size()), int(nouvelles.size()) - 1);
        for (qsizetype r = communes; r < nouvelles.size(); ++r)
            m_lignes.append(std::move(nouvelles[r]));
        endInsertRows();
    } else if (nouvelles.size() < m_lignes.size()) {
        beginRemoveRows({}, int(nouvelles.size()), int(m_lignes.size()) - 1);
        m_lignes.resize(nouvelles.size());
        endRemoveRows();
    }
}

int Modele::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lignes.size());
}

int Modele::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_colonnes.size());
}

QVariant Modele::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Ligne &l = m_lignes[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return l.textes.value(index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_colonnes[index.column()].alignement);
    case Qt::CheckStateRole:
        // A row without a tick value returns nothing and shows no box, while false shows an empty
        // one.
        if (index.column() == 0 && l.coche)
            return *l.coche ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::FontRole:
        if (l.gras) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    default:
        return {};
    }
}

QVariant Modele::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_colonnes.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_colonnes[section].titre;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_colonnes[section].alignement);
    return {};
}

Qt::ItemFlags Modele::flags(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // setData() tests this same flag, so a locked model refuses ticks from code as well as from
    // the mouse.
    if (index.column() == 0 && m_lignes[index.row()].coche && !m_verrouillee)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool Modele::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !checkIndex(index, CheckIndexOption::IndexIsValid) ||
        !(flags(index) & Qt::ItemIsUserCheckable))
        return false;
    const bool coche = value.value<Qt::CheckState>() == Qt::Checked;
    // The tick is stored before the signals, so a refill run by a listener with the same value
    // finds the row unchanged.
    m_lignes[index.row()].coche = coche;
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    Q_EMIT cocheChangee(index.row(), coche);
    return true;
}

} // namespace TableReglements
