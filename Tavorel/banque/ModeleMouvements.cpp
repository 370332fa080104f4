/*
 * Presents the state's shown movements to Qt table views. No row is copied here: data() goes
 * through the state's list of shown indices to the movement itself, so the row count and the cells
 * follow the state. Its listeChange signal resets the whole model, while the colour preference
 * repaints just the receipt column. Only the icons, the money format and the colour flag are kept
 * in the model.
 */
#include "banque/ModeleMouvements.h"

#include "banque/EtatBanque.h"
#include "commun/Icones.h"
#include "session/Preferences.h"

#include <QBrush>
#include <QColor>

using namespace Qt::StringLiterals;

ModeleMouvements::ModeleMouvements(EtatBanque &etat, QObject *parent)
    : QAbstractTableModel(parent), m_etat(etat), m_format(etat.format()),
      m_plus(Icones::icone(u"plus"_s)), m_trombone(Icones::icone(u"paperclip"_s)),
      m_couleurs(Preferences::shared().couleurs())
{
    // The format is reread inside the reset, so views that ask for the cells again afterwards get
    // amounts in the new format.
    connect(&m_etat, &EtatBanque::listeChange, this, [this] {
        beginResetModel();
        m_format = m_etat.format();
        endResetModel();
    });
}

void ModeleMouvements::setCouleurs(bool couleurs)
{
    if (couleurs == m_couleurs)
        return;
    m_couleurs = couleurs;
    // With no rows there is no valid index to announce, so the signal is skipped.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, piece), index(rowCount() - 1, piece), {Qt::ForegroundRole});
}

int ModeleMouvements::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_etat.indicesAffiches().size());
}

int ModeleMouvements::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : nombreColonnes;
}

QVariant ModeleMouvements::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // Two steps: the row gives a position in the full list, then the movement. With shown indices
    // 4, 1, row 0 reads movement 4.
    const MouvementBanque &m = m_etat.mouvements().at(m_etat.indicesAffiches().at(index.row()));
    if (role == roleId)
        return m.id;
    if (role == Qt::TextAlignmentRole) {
        if (index.column() == date)
            return int(Qt::AlignCenter);
        if (index.column() == debit || index.column() == credit)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (role == Qt::ForegroundRole && index.column() == piece && m_couleurs && m.pieceManquante())
        return QBrush(QColor(230, 126, 34));
    if (role == Qt::DecorationRole && index.column() == piece)
        return m.pieces.isEmpty() ? m_plus : m_trombone;
    if (role == Qt::ToolTipRole && index.column() == libelle)
        return m.libelle;
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case date:
        return EtatBanque::texteDate(m.date);
    case libelle:
        return m.libelle;
    case debit:
        return m_format.texte(m.debit, true);
    case credit:
        return m_format.texte(m.credit, true);
    case categorie:
        return m.categorie.isEmpty() ? u"—"_s : m.categorie;
    case tiers: {
        const QString code = m.tiers();
        // A known code shows its name, an unknown one shows as it stands, and an empty one without
        // a name becomes the invitation to choose.
        const auto nom = m_etat.noms().constFind(code);
        if (nom != m_etat.noms().cend())
            return *nom;
        return code.isEmpty() ? u"Choisir…"_s : code;
    }
    case piece:
        return m.pieces.isEmpty() ? QString() : QString::number(m.pieces.size());
    default:
        return {};
    }
}

QVariant ModeleMouvements::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList titres{u"Date"_s,      u"Libellé"_s, u"Débit"_s, u"Crédit"_s,
                                    u"Catégorie"_s, u"Tiers"_s,   u"Pièce"_s};
    // value() gives an empty string for a section outside the list, where at() would assert.
    return titres.value(section);
}
