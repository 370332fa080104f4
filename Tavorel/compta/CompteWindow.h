#pragma once

#include "compta/EtatCompte.h"

#include "gestion/FenetreFiche.h"

class ChampDateCompta;
class ChoixClient;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class ModeleEcritures;
class QStackedWidget;
class QTableView;
class QTableWidget;
class QToolButton;
class RepertoireViewModel;
class ZoneTexte;

// The window of one account of the chart of accounts: its fields on the page "Compte", its
// movements with their balances per period on the page "Écritures". Its frame, save and moves
// to the neighbouring accounts of the chart's list are the record window's (FenetreFiche).
class CompteWindow : public FenetreFiche
{
    Q_OBJECT

public:
    CompteWindow(const FenetreCompte &fenetre, EtatCompte::Environnement env,
                 RepertoireViewModel *repertoire, QWidget *parent = nullptr);
    ~CompteWindow() override;

    EtatCompte &etat() { return *m_etat; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *construirePageCompte();
    QWidget *construirePageEcritures();
    void actualiser();
    void actualiserEcritures();
    void modifier(const std::function<void(CompteSaisie &)> &f);

    EtatCompte *m_etat;
    RepertoireViewModel *m_repertoire;
    QToolButton *m_infos;
    QWidget *m_choixPage;
    QButtonGroup *m_pagesBoutons;
    QStackedWidget *m_pages;
    QLineEdit *m_numero;
    QLineEdit *m_libelle;
    QComboBox *m_type;
    QComboBox *m_geographie;
    QComboBox *m_journal;
    QLineEdit *m_taux;
    QLineEdit *m_devise;
    ChoixClient *m_tiers;
    QToolButton *m_retirerTiers;
    QLineEdit *m_compteExpert;
    ChampDateCompta *m_validite;
    ChampDateCompta *m_rapprochement;
    ChampDateCompta *m_debut;
    ChampDateCompta *m_fin;
    QCheckBox *m_inutilise;
    QCheckBox *m_tvaEncaissement;
    ZoneTexte *m_commentaires;
    QComboBox *m_annee;
    QComboBox *m_journalFiltre;
    QLabel *m_attenteEcritures;
    QTableView *m_table;
    ModeleEcritures *m_ecritures;
    QComboBox *m_unite;
    QTableWidget *m_periodes;
    QLabel *m_nombre;
    QLabel *m_totalDebit;
    QLabel *m_totalCredit;
    QLabel *m_solde;
    bool m_demarre = false;
    // What the movements page was last drawn from.
    std::optional<std::pair<quint64, FormatMonnaie>> m_ecrituresDessinees;
};
