#pragma once

#include "reglements/EtatRappels.h"
#include "reglements/TableReglements.h"

#include <QDialog>
#include <QWidget>

class BarreTotaux;
class IndicateurActivite;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The settings sheet of the dunning window: it edits the window's state itself, so the delays
// typed show at once in the level rows.
class FeuilleReglagesRappels : public QDialog
{
    Q_OBJECT

public:
    FeuilleReglagesRappels(EtatRappels &etat, QWidget *parent);

    void actualiser();

private:
    EtatRappels &m_etat;
    QList<QLineEdit *> m_jours;
    QLineEdit *m_dateLimite;
    QLineEdit *m_limite;
    QComboBox *m_blocage;
    QComboBox *m_modele;
};

// "Rappels de factures": overdue invoices by reminder level, their letters and treatment.
// Closing it during a run only hides it; it goes once the run ends.
class RappelsWindow : public QWidget
{
    Q_OBJECT

public:
    explicit RappelsWindow(EtatRappels::Environnement environnement, QWidget *parent = nullptr);

    EtatRappels &etat() { return *m_etat; }
    FeuilleReglagesRappels *feuille() const { return m_feuille; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void actualiser();

    EtatRappels *m_etat;
    QComboBox *m_representant;
    QPushButton *m_preferences;
    QList<QCheckBox *> m_niveaux;
    QList<QLabel *> m_delais;
    QList<QPushButton *> m_comptes;
    QPushButton *m_rechercher;
    QComboBox *m_niveauAffiche;
    TableReglements::Table m_table;
    BarreTotaux *m_totaux;
    QLabel *m_statut;
    IndicateurActivite *m_activite;
    QLabel *m_progression;
    QCheckBox *m_joindre;
    QPushButton *m_lettres;
    FeuilleReglagesRappels *m_feuille;
    bool m_charge = false;
    bool m_fermetureDemandee = false;
};
