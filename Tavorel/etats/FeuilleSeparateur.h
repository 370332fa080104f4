#pragma once

#include "TriEtat.h"

#include <QDialog>

class QCheckBox;
class QRadioButton;

// The direction of one sort and its group separator (header, subtotals, continuation line,
// page break), on its own copy: "OK" hands it back, "Annuler" leaves the definition alone.
class FeuilleSeparateur : public QDialog
{
    Q_OBJECT

public:
    FeuilleSeparateur(const QString &titre, TriEtat tri, QWidget *parent = nullptr);

    const TriEtat &tri() const { return m_tri; }

    QRadioButton *decroissant() const { return m_decroissant; }
    QCheckBox *separateur() const { return m_separateur; }
    // Entête, pied, suite, saut.
    QList<QCheckBox *> drapeaux() const { return m_drapeaux; }

private:
    void actualiser();

    TriEtat m_tri;
    QRadioButton *m_decroissant;
    QCheckBox *m_separateur;
    QList<QCheckBox *> m_drapeaux;
};
