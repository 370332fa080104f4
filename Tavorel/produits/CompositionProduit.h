#pragma once

#include "produits/GrilleLignesProduit.h"

class QLineEdit;
class QPushButton;
class QuantiteComposant;

// The components of a kit: one line per component with its quantity cell, its stock and a
// remove button, then the row that adds a product picked in the catalogue with a quantity. It
// edits nothing itself: every change goes through the window's state, which asks the server
// and reloads the lines.
class CompositionProduit : public GrilleLignesProduit
{
    Q_OBJECT

public:
    explicit CompositionProduit(ProduitWindow *etat, QWidget *parent = nullptr);

    void actualiser();
    QuantiteComposant *quantite(int ligne) const;
    QLineEdit *champQuantite() const { return m_quantite; }
    QPushButton *boutonAjouter() const { return m_ajouter; }

protected:
    QList<QWidget *> cellulesMilieu(const LigneBrute &ligne, int index) override;
    void retirer(qint64 ligne) override;

private:
    QLineEdit *m_quantite = nullptr;
    QPushButton *m_ajouter = nullptr;
};
