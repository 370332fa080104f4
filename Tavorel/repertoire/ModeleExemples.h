#pragma once

#include "repertoire/Remplacement.h"

#include <QAbstractListModel>

// The preview's examples as the replace window lists them. Rows are made when the view asks for
// them (only those on screen): a keystroke changes the marked text without walking the examples,
// and a new preview is installed without copying them.
class ModeleExemples : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Roles
    {
        // The after value as shown.
        roleApres = Qt::UserRole + 1,
        // The found text's spans in the before value as shown (QPoint: start, length).
        rolePlages,
    };

    using QAbstractListModel::QAbstractListModel;

    // Resets only when `exemples` is another list than the one shown.
    void setExemples(const QList<Remplacement::Exemple> &exemples);
    void setRecherche(const QString &chercher, bool casse);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<Remplacement::Exemple> m_exemples;
    QString m_chercher;
    bool m_casse = false;
};
