#pragma once

#include "banque/EtatBanque.h"

#include <QPointer>
#include <QWidget>

class ChoixTiersBanque;
class GrilleTable;
class IndicateurActivite;
class ModeleMouvements;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;
class QVBoxLayout;
class ReglagesBanque;

// The bank movements window ("Banque"): the period's movements, filtered in memory, their
// category, tiers and receipts, the statement import, the exports and the settings sheet.
// Escape closes it.
class BanqueWindow : public QWidget
{
    Q_OBJECT

public:
    explicit BanqueWindow(EtatBanque::Environnement environnement, QWidget *parent = nullptr);

    EtatBanque &etat() { return *m_etat; }
    QTableView *table() const { return m_table; }
    GrilleTable *grille() const { return m_grille; }

    // The row menu of one movement (empty for none or several).
    void remplirMenu(QMenu &menu, const QSet<qint64> &ids);
    // The user paths behind the cells and buttons; each asks its question, then acts.
    void choisirCategorie(qint64 id, const QPoint &position);
    void choisirTiers(qint64 id);
    void menuPieces(qint64 id, const QPoint &position);
    void choisirPieces(qint64 id);
    void importerReleve();
    void exporterCSV();
    void exporterPieces(bool pdf);
    void ouvrirReglages();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void actualiser();
    void remplirChoix();
    void montrerOrigine();
    void cliquer(const QModelIndex &index);
    void retenirPendant(QObject *dialogue);

    AuthViewModel *m_auth;
    EtatBanque *m_etat;
    ModeleMouvements *m_modele;
    QVBoxLayout *m_colonne;
    QWidget *m_bandeau = nullptr;
    QWidget *m_rangPeriode;
    QComboBox *m_periode;
    QDateEdit *m_du;
    QDateEdit *m_au;
    QLabel *m_etiquetteDu;
    QLabel *m_etiquetteAu;
    QLineEdit *m_recherche;
    QComboBox *m_categorie;
    QComboBox *m_tiers;
    QCheckBox *m_manquants;
    QLabel *m_erreur;
    QLabel *m_message;
    QTableView *m_table;
    GrilleTable *m_grille;
    QLabel *m_vide;
    QLabel *m_nombre;
    QLabel *m_debit;
    QLabel *m_credit;
    IndicateurActivite *m_activite;
    QToolButton *m_exporter;
    QToolButton *m_pdf;
    QToolButton *m_pieces;
    QToolButton *m_reglages;
    // The open sheets: a load closes the tiers picker, whose movement may be gone.
    QPointer<ChoixTiersBanque> m_choixTiers;
    QPointer<ReglagesBanque> m_feuilleReglages;
    bool m_charge = false;
};
