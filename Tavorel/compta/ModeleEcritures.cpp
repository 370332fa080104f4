/*
 * Serves accounting movements to a table view, one row per movement, straight from the list it was
 * given. installer() swaps that list along with the money format and the forecast colour, and
 * data() builds each cell's text, alignment and colour from them on request. Cells and header
 * titles both rely on the order of the Colonne enum.
 */
#include "compta/ModeleEcritures.h"

#include "FilmFormat.h"
#include "LibererAilleurs.h"

#include <QBrush>

using namespace Qt::StringLiterals;

ModeleEcritures::ModeleEcritures(QObject *parent) : QAbstractTableModel(parent)
{}

// Sameness is judged by shared storage, not by comparing rows: an equal list built anew still
// resets the model.
void ModeleEcritures::installer(QList<CompteReponse::Mouvement> mouvements,
                                const FormatMonnaie &format, const QColor &previsionnel)
{
    // The same rows in the same form: the view keeps its selection and scroll.
    if (mouvements.isSharedWith(m_mouvements) && format == m_format &&
        previsionnel == m_previsionnel)
        return;
    // The swap stays inside the reset, since rowCount() reads the list and must not change
    // unannounced.
    beginResetModel();
    // The former rows freed on the pool when this was their last copy.
    libererAilleurs(std::exchange(m_mouvements, std::move(mouvements)));
    m_format = format;
    m_previsionnel = previsionnel;
    endResetModel();
}

int ModeleEcritures::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent counts none.
    return parent.isValid() ? 0 : int(m_mouvements.size());
}

int ModeleEcritures::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : nombreColonnes;
}

QVariant ModeleEcritures::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CompteReponse::Mouvement &m = m_mouvements.at(index.row());
    const int c = index.column();
    switch (role) {
    case roleId:
        // Ask for the id on the date column; the others return an invalid value.
        return c == date ? QVariant(m.id) : QVariant();
    case Qt::TextAlignmentRole:
        if (c == date || c == lettrage)
            return int(Qt::AlignCenter);
        if (c == debit || c == credit)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        if (c == libelle && m.previsionnel)
            return QBrush(m_previsionnel);
        return {};
    case Qt::DisplayRole:
        break;
    default:
        return {};
    }
    switch (c) {
    case date: {
        // A date that does not parse leaves the cell empty.
        const auto d = FilmFormat::date(m.date);
        return d ? d->toString(u"dd/MM/yy"_s) : QString();
    }
    case journal:
        return m.journal;
    case piece:
        return m.piece;
    case libelle:
        return m.libelle;
    case debit:
        return m_format.texte(m.debit, true);
    case credit:
        return m_format.texte(m.credit, true);
    case lettrage:
        return m.lettrage;
    default:
        return {};
    }
}

QVariant ModeleEcritures::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList titres{u"Date"_s,  u"Jal"_s,    u"Pièce"_s, u"Libellé"_s,
                                    u"Débit"_s, u"Crédit"_s, u"L"_s};
    // value() gives an empty title for a section out of range, where at() would assert.
    return titres.value(section);
}
