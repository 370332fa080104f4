#pragma once

#include <QLineEdit>

#include <functional>

// The quantity cell of a kit's component line: the stored quantity in the user's number style,
// committed on Return or when the field is left. Only a number that reads and differs from the
// stored one is passed on; a text that does not read is outlined and left as typed.
class QuantiteComposant : public QLineEdit
{
    Q_OBJECT

public:
    QuantiteComposant(double valeur, std::function<void(double)> enregistrer, QWidget *parent = nullptr);

    double valeur() const { return m_valeur; }
    bool invalide() const { return m_invalide; }
    // A quantity as the cell shows it: every digit, a decimal comma, no grouping, no exponent.
    static QString texteQuantite(double quantite);

private:
    void valider();

    double m_valeur;
    std::function<void(double)> m_enregistrer;
    bool m_invalide = false;
};
