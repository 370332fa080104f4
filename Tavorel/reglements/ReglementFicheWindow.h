#pragma once

#include "reglements/EtatReglementFiche.h"
#include "reglements/TableReglements.h"

#include "commun/FenetresValeurs.h"

#include <QWidget>

#include <functional>

class BarreOutilsFiche;
class ChampDateCompta;
class ControleurFermetureFiche;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QStackedWidget;
class ZoneTexte;

// The window of one recorded payment: its fields, its deposit data (which can be cleared so
// that it is deposited again) and the pieces it settled, each opening in its document window.
class ReglementFicheWindow : public QWidget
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

    EtatReglementFiche &etat() { return *m_etat; }
    ControleurFermetureFiche &controleur() { return *m_controleur; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void actualiser();
    void ouvrirLigne(int rangee);
    QCoro::Task<> demanderEffacement();
    void modifier(const std::function<void(ReglementSaisie &)> &f);

    Vues m_vues;
    ControleurFermetureFiche *m_controleur;
    EtatReglementFiche *m_etat;
    BarreOutilsFiche *m_barre;
    QPushButton *m_supprimer;
    QToolButton *m_donnees;
    QStackedWidget *m_pages;
    QLabel *m_attente;
    QLabel *m_indisponible;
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
    QLabel *m_titreEncaissement;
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
    QLabel *m_erreur;
    bool m_charge = false;
};
