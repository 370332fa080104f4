/*
 * Presents the before and after values of replacement examples as a flat list, building the
 * display text and the marked spans only when a view asks for a row.
 */
#include "repertoire/ModeleExemples.h"

#include "repertoire/RemplacerEtat.h"

#include <QPoint>

void ModeleExemples::setExemples(const QList<Remplacement::Exemple> &exemples)
{
    // A preview's list is shared by its copies: the same data is the same preview.
    if (exemples.constData() == m_exemples.constData() && exemples.size() == m_exemples.size())
        return;
    beginResetModel();
    // Holding this copy keeps the shared buffer alive, so no other list can take its address and
    // pass for the same one in the test above.
    m_exemples = exemples;
    endResetModel();
}

void ModeleExemples::setRecherche(const QString &chercher, bool casse)
{
    if (chercher == m_chercher && casse == m_casse)
        return;
    m_chercher = chercher;
    m_casse = casse;
    // The search affects the marked spans alone; an empty list has no last row to signal.
    if (!m_exemples.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_exemples.size()) - 1), {rolePlages});
}

int ModeleExemples::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_exemples.size());
}

QVariant ModeleExemples::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Remplacement::Exemple &x = m_exemples.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return RemplacerEtat::texteAffiche(x.avant);
    case roleApres:
        return RemplacerEtat::texteAffiche(x.apres);
    case rolePlages: {
        // Spans are sought in the displayed form of the before value, so their offsets fit the
        // text returned for Qt::DisplayRole.
        QVariantList plages;
        if (!x.avant.isEmpty())
            for (const auto &[debut, longueur] :
                 RemplacerEtat::occurrences(RemplacerEtat::texteAffiche(x.avant), m_chercher, m_casse))
                plages.append(QPoint(debut, longueur));
        return plages;
    }
    default:
        return {};
    }
}

#include "moc_ModeleExemples.cpp"
