#pragma once

#include "gestion/SaisieFigee.h"
#include "reglements/EtatEncaissement.h"
#include "reglements/TableReglements.h"

#include <QWidget>

class BarreTotaux;
class IndicateurActivite;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// The bank deposit window ("Encaissement"): the payments to deposit, filtered and ticked, the
// deposit under one reference and the slip of an earlier one. Escape closes it.
class EncaissementWindow : public QWidget
{
    Q_OBJECT

public:
    explicit EncaissementWindow(EtatEncaissement::Environnement environnement,
                                QWidget *parent = nullptr);
    ~EncaissementWindow() override;

    EtatEncaissement &etat() { return *m_etat; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void actualiser();

    EtatEncaissement *m_etat;
    QDateEdit *m_date;
    QComboBox *m_banque;
    QComboBox *m_mode;
    QLineEdit *m_remise;
    QComboBox *m_annee;
    QCheckBox *m_toutCocher;
    QLineEdit *m_recherche;
    TableReglements::Table m_table;
    QLabel *m_vide;
    BarreTotaux *m_totaux;
    QLabel *m_total;
    QLabel *m_nombre;
    QComboBox *m_ancienne;
    QPushButton *m_bordereau;
    QLabel *m_message;
    IndicateurActivite *m_activite;
    QCheckBox *m_imprimer;
    QPushButton *m_remettre;
    QList<qint64> m_ids;
    SaisieFigee::Formulaire m_formulaire;
    bool m_charge = false;
};
