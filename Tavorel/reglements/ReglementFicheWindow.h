#pragma once

#include "reglements/EtatReglementFiche.h"
#include "reglements/TableReglements.h"

#include "commun/FenetresValeurs.h"
#include "gestion/FenetreFiche.h"

#include <functional>

class ChampDateCompta;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class ZoneTexte;

// The window of one recorded payment: its fields, its deposit data (which can be cleared so
// that it is deposited again) and the pieces it settled, each opening in its document window.
// The record frame (FenetreFiche) gives it its guard, toolbar, moves and pages.
class ReglementFicheWindow : public FenetreFiche
{
    Q_OBJECT

public:
    struct Vues
    {
        // Opens a settled piece in the document editor.
        std::function<void(const FenetreDevis &)> ouvrirPiece;
    };

    ReglementFicheWindow(const FenetreReglement &fenetre, EtatReglementFiche::Environnement env,
                         Vues vues, QWidget *parent = nullptr);
    ~ReglementFicheWindow() override;

    EtatReglementFiche &etat() { return *m_etat; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *creerFormulaire();
    void actualiser();
    void ouvrirLigne(int rangee);

    Vues m_vues;
    EtatReglementFiche *m_etat;
    QPushButton *m_supprimer;
    QToolButton *m_donnees;
    QLabel *m_client;
    ChampDateCompta *m_date;
    QLabel *m_montant;
    QLineEdit *m_frais;
    QComboBox *m_mode;
    QCheckBox *m_impaye;
    QLineEdit *m_numero;
    QLineEdit *m_banque;
    QLineEdit *m_departement;
    QLineEdit *m_payeur;
    ZoneTexte *m_commentaires;
    QPushButton *m_effacer;
    QLabel *m_efface;
    QLabel *m_dateBanque;
    QLabel *m_remise;
    QLabel *m_surBanque;
    QLabel *m_fichier;
    QLabel *m_releve;
    QLabel *m_solde;
    QLabel *m_compteEcart;
    TableReglements::Table m_detail;
    QLabel *m_aucune;
    QLabel *m_total;
    bool m_charge = false;
};
