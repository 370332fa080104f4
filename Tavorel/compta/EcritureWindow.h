#pragma once

#include "compta/EtatEcriture.h"

#include "gestion/FenetreFiche.h"

#include <QHash>
#include <QPointer>

class ChampDateCompta;
class ChampMontantSaisie;
class ChoixCompteSaisie;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class QVBoxLayout;

// The journal-entry window: the header, the grid of lines (a row of fields per line, kept by
// the line's id while the user types), the footer with totals and balance, in the record
// window's frame (FenetreFiche). Errors show in the footer.
class EcritureWindow : public FenetreFiche
{
    Q_OBJECT

public:
    EcritureWindow(const FenetreEcriture &fenetre, EtatEcriture::Environnement env,
                   QWidget *parent = nullptr);
    ~EcritureWindow() override;

    EtatEcriture &etat() { return *m_etat; }

    struct Rangee
    {
        QWidget *widget = nullptr;
        QLineEdit *piece = nullptr;
        QLineEdit *compte = nullptr;
        ChampMontantSaisie *debit = nullptr;
        ChampMontantSaisie *credit = nullptr;
        ChampDateCompta *echeance = nullptr;
        QLineEdit *libelle = nullptr;
        QLabel *libelleCompte = nullptr;
        QLabel *solde = nullptr;
        QLabel *lettrage = nullptr;
        QLabel *releve = nullptr;
        QLineEdit *analytique = nullptr;
        QToolButton *supprimer = nullptr;
    };
    // The row of a line, for tests; none when the line is not shown.
    const Rangee *rangee(const QUuid &ligne) const;
    // The account chooser while it is open.
    ChoixCompteSaisie *choixOuvert() const;
    QLabel *pied() const { return m_soldeTexte; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    Rangee creerRangee(const LigneSaisie &ligne);
    void actualiser();
    void actualiserGrille();
    void actualiserChoix();
    void donnerFocus(const EtatEcriture::Champ &champ);
    // The line whose cell holds the focus, none when the focus is elsewhere.
    std::optional<QUuid> ligneEnCours() const;

    EtatEcriture *m_etat;
    QPushButton *m_supprimer;
    QPushButton *m_ficheCompte = nullptr;
    QWidget *m_entete;
    QComboBox *m_journal;
    ChampDateCompta *m_date;
    QLineEdit *m_piece;
    QCheckBox *m_previsionnel;
    QWidget *m_repetition;
    QSpinBox *m_nb;
    QComboBox *m_periodicite;
    QComboBox *m_moment;
    QWidget *m_grille;
    QVBoxLayout *m_lignesLayout;
    QHash<QUuid, Rangee> m_rangees;
    QList<QUuid> m_ordre;
    QPointer<ChoixCompteSaisie> m_choix;
    QLabel *m_message;
    QLabel *m_nombre;
    QLabel *m_debitTotal;
    QLabel *m_creditTotal;
    QLabel *m_soldeTexte;
    bool m_demarre = false;
};
