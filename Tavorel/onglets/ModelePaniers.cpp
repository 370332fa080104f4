/*
 * Serves a list of baskets to a Qt table view, one row per basket, and adds two custom roles for
 * the identifier and the follow-up flag. setPaniers swaps the list under a model reset, and data
 * then reads each cell straight from it, so there is no second copy of the texts to keep in step.
 * The column enum drives the titles, the cells and the alignment together.
 */
#include "onglets/ModelePaniers.h"

#include "commun/TexteSecondaire.h"

#include "TextesCellules.h"

#include <QApplication>
#include <QFont>
#include <QPalette>

using namespace Qt::StringLiterals;

ModelePaniers::ModelePaniers(QObject *parent) : QAbstractTableModel(parent) {}

void ModelePaniers::setPaniers(const QList<Panier> &paniers)
{
    // An equal list returns before the reset, because a reset makes attached views drop their
    // selection and current cell.
    if (paniers == m_paniers)
        return;
    beginResetModel();
    m_paniers = paniers;
    endResetModel();
}

int ModelePaniers::ligne(const QString &identifiant) const
{
    for (int i = 0; i < m_paniers.size(); ++i) {
        if (m_paniers.at(i).identifiant == identifiant)
            return i;
    }
    return -1;
}

QString ModelePaniers::titre(int colonne)
{
    switch (colonne) {
    case date:
        return u"Date"_s;
    case client:
        return u"Client"_s;
    case login:
        return u"Login"_s;
    case articles:
        return u"Articles"_s;
    case total:
        return u"Total TTC"_s;
    case suite:
        return u"Suite"_s;
    default:
        return {};
    }
}

QString ModelePaniers::texteSuite(bool commandeEnsuite)
{
    return commandeEnsuite ? u"A commandé ensuite"_s : u"Pas de commande ensuite"_s;
}

int ModelePaniers::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : int(m_paniers.size());
}

int ModelePaniers::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : nombreColonnes;
}

QVariant ModelePaniers::data(const QModelIndex &index, int role) const
{
    // Rejects invalid, foreign and out-of-range indexes, which keeps the at() below within the
    // list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Panier &p = m_paniers.at(index.row());
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (c) {
        case date:
            return TextesCellules::dateCourte(p.date);
        case client:
            return p.nom;
        case login:
            return p.login;
        case articles:
            return QString::number(p.lignes.size());
        case total:
            return p.total;
        case suite:
            return texteSuite(p.commandeEnsuite);
        }
        return {};
    case Qt::TextAlignmentRole:
        if (c == date || c == articles)
            return QVariant::fromValue(Qt::AlignCenter);
        if (c == total)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
        if (c == client) {
            // Only the weight is set, so the view's own font still supplies family and size.
            QFont f;
            f.setWeight(QFont::DemiBold);
            return f;
        }
        return {};
    case Qt::ForegroundRole:
        if (c == login)
            return couleurTexteSecondaire(QApplication::palette());
        return {};
    case roleIdentifiant:
        return p.identifiant;
    case roleCommandeEnsuite:
        return p.commandeEnsuite;
    }
    return {};
}

QVariant ModelePaniers::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    // A section outside the enum gets an empty title from titre().
    if (role == Qt::DisplayRole)
        return titre(section);
    if (role == Qt::TextAlignmentRole && (section == date || section == articles))
        return QVariant::fromValue(Qt::AlignCenter);
    return {};
}

#include "moc_ModelePaniers.cpp"
