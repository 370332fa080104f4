#pragma once

#include "onglets/Panier.h"

#include <QDialog>

class EtatPaniers;
class QComboBox;
class QPushButton;

// The sheet that converts one basket into an order: the payment mode (when the server offers
// any), "Annuler" and "Convertir". It stays open while the request runs, "Convertir" disabled,
// and closes once the state's basket to convert is gone (reply or error).
class FeuilleCommandePanier : public QDialog
{
    Q_OBJECT

public:
    FeuilleCommandePanier(EtatPaniers &etat, const Panier &panier, QWidget *parent = nullptr);

    QComboBox *choixMode() const { return m_modes; }
    QPushButton *boutonConvertir() const { return m_convertir; }

    // Refused while the conversion runs: its reply closes the sheet.
    void reject() override;

Q_SIGNALS:
    // "Convertir" pressed: convert this basket with the state's mode.
    void conversionDemandee(const Panier &panier);

private:
    void actualiser();

    EtatPaniers &m_etat;
    Panier m_panier;
    QComboBox *m_modes = nullptr;
    QPushButton *m_convertir = nullptr;
};
