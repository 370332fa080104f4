#pragma once

#include "FormatMonnaie.h"

#include <QLineEdit>

// An amount of an entry line typed as text while the line keeps a number: the text stays as
// typed, and is rewritten only when the amount changes to one the text does not express. A
// text that does not read stores 0 and turns the field red.
class ChampMontantSaisie : public QLineEdit
{
    Q_OBJECT

public:
    ChampMontantSaisie(double valeur, FormatMonnaie monnaie, QWidget *parent = nullptr);

    double valeur() const { return m_valeur; }
    // The amount set from elsewhere (the other side cleared, a balancing amount).
    void definirValeur(double valeur);
    bool lisible() const { return m_lisible; }

    // What a typed text stores: cents, never negative; none when the text does not read.
    static std::optional<double> lire(const FormatMonnaie &monnaie, const QString &texte);

Q_SIGNALS:
    // Typed: the amount to store and whether its text reads.
    void valeurSaisie(double valeur, bool lisible);
    void valider();

private:
    void saisi(const QString &texte);
    void peindreLisibilite();

    FormatMonnaie m_monnaie;
    double m_valeur = 0;
    bool m_lisible = true;
};
