#pragma once

#include "banque/EtatTresorerie.h"
#include "gestion/FenetreFiche.h"

class IndicateurActivite;
class ModeleTresorerie;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QToolButton;
class QTreeView;

// The yearly cash-flow window ("Trésorerie"): the year's receipts per client and charges per
// category (opened on their tiers) month by month, the totals and end-of-month balances, the
// opening balance typed and saved, the CSV export. The two footer rows stay under the table
// and scroll sideways with it. In the record frame: the year is its record and the balance its
// edit; the year picker moves as the frame's moves do, asking first about a balance not saved.
class TresorerieWindow : public FenetreFiche
{
    Q_OBJECT

public:
    // `aujourdhui`: the day of the years offered (the real day when empty).
    explicit TresorerieWindow(AuthViewModel *auth, QWidget *parent = nullptr,
                              std::function<QDate()> aujourdhui = {});
    ~TresorerieWindow() override;

    EtatTresorerie &etat() { return *m_etat; }
    QTreeView *table() const { return m_table; }
    QTreeView *pied() const { return m_pied; }
    // The year picker's setter: asks before a modified balance is lost.
    void choisirAnnee(int annee);
    // The picker on the year of the state.
    void actualiserAnnee();
    void exporter();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void actualiser();
    void remplirTable();
    void ajusterColonnes();

    AuthViewModel *m_auth;
    EtatTresorerie *m_etat;
    QComboBox *m_annee;
    QLabel *m_soldeAu;
    QLineEdit *m_solde;
    QPushButton *m_enregistrer;
    IndicateurActivite *m_activite;
    QLabel *m_erreur;
    QLabel *m_message;
    QLabel *m_vide;
    QTreeView *m_table;
    QTreeView *m_pied;
    ModeleTresorerie *m_modele;
    QStandardItemModel *m_modelePied;
    QToolButton *m_actualiser;
    QToolButton *m_exporter;
    const TresorerieAnnuelle *m_affiche = nullptr;
    bool m_charge = false;
};
