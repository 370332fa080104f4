#pragma once

#include "commun/TacheCle.h"

#include "FiltresCompta.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class AuthViewModel;
class ChampDateCompta;
class GestionState;
class QComboBox;
class QLineEdit;
class QToolButton;

// The search panel of the "Comptabilité" tab: every control edits a field of the shared
// accounting filter. Shown, it loads the company's accounting setup (journals, closing dates).
class RechercheCompta : public QWidget
{
    Q_OBJECT

public:
    RechercheCompta(GestionState &gestion, AuthViewModel *auth, QWidget *parent = nullptr);

    // The filter moved one month back (-1) or forward (+1): dates emptied, "Toutes" read as the
    // current year, "Tous" as December going back and January going forward.
    static FiltresCompta moisVoisin(FiltresCompta filtres, int pas, int anneeCourante);

    QCoro::Task<> charger();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void actualiser();
    void modifier(const std::function<void(FiltresCompta &)> &f);

    GestionState &m_gestion;
    QPointer<AuthViewModel> m_auth;
    TacheCle m_chargement;
    // The journal filter got its default from a first setup: later setups (another company's)
    // leave the user's choice alone.
    bool m_journalDonne = false;
    QLineEdit *m_lettrage;
    QLineEdit *m_compte;
    ChampDateCompta *m_du;
    ChampDateCompta *m_au;
    QToolButton *m_exercices;
    QLineEdit *m_piece;
    QComboBox *m_mois;
    QComboBox *m_annee;
    QComboBox *m_journal;
    ChampDateCompta *m_echeance;
    QLineEdit *m_libelle;
    QLineEdit *m_releve;
};
