#pragma once

#include "repertoire/FusionRepertoire.h"

#include <QDialog>

class LigneMessage;
class QLabel;
class QPushButton;
class QVBoxLayout;
class IndicateurActivite;

// The sheet that merges duplicate contacts: one row per candidate (a click chooses the record to
// keep), the linked records of each, "Fusionner". Window-modal on its parent.
class FusionRepertoireView : public QDialog
{
    Q_OBJECT

public:
    FusionRepertoireView(QSet<qint64> ids, FusionRepertoire::Environnement environnement,
                         QWidget *parent = nullptr);

    FusionRepertoire &etat() const { return *m_etat; }
    QPushButton *boutonFusionner() const { return m_fusionner; }
    // The row widget of a candidate (clicking it chooses the record).
    QWidget *ligne(qint64 id) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void construireLignes();
    void actualiser();

    FusionRepertoire *m_etat = nullptr;
    QLabel *m_titre = nullptr;
    QVBoxLayout *m_lignes = nullptr;
    QHash<qint64, QWidget *> m_parId;
    LigneMessage *m_erreur = nullptr;
    IndicateurActivite *m_activite = nullptr;
    QPushButton *m_fusionner = nullptr;
    bool m_charge = false;
};
