#pragma once

#include "produits/GrilleLignesProduit.h"

class QCheckBox;

// The products associated with a product: one line per association with its "indispensable"
// box and a remove button, then the picker whose choice associates a further product at once.
// Like the kit components, each change is a request of the window's state followed by a reload.
class ProduitsAssocies : public GrilleLignesProduit
{
    Q_OBJECT

public:
    explicit ProduitsAssocies(ProduitWindow *etat, QWidget *parent = nullptr);

    void actualiser();
    QCheckBox *caseIndispensable(int ligne) const;

protected:
    QList<QWidget *> cellulesMilieu(const LigneBrute &ligne, int index) override;
    void retirer(qint64 ligne) override;
};
