#pragma once

#include "films/EtatChoixAffiche.h"

#include <QDialog>

class IndicateurActivite;
class ModeleAffiches;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

// The poster picker: a window-modal sheet of 900 × 680 that searches the film's titles on IMDb
// and Wikipedia as soon as it shows, and hands the chosen poster over once downloaded. Return in
// the search field searches; Escape, the close button and "Annuler" abandon it.
class ChoixAffiche : public QDialog
{
    Q_OBJECT

public:
    explicit ChoixAffiche(EtatChoixAffiche::Environnement environnement, QWidget *parent = nullptr);

    EtatChoixAffiche &etat() { return *m_etat; }
    QLineEdit *champ() const { return m_champ; }
    QListView *grille() const { return m_grille; }
    QPushButton *boutonRechercher() const { return m_rechercher; }
    QPushButton *boutonUtiliser() const { return m_utiliser; }
    QPushButton *boutonAnnuler() const { return m_annuler; }
    // The text over the grid ("Recherche des affiches…", the empty text or none).
    QString texteCentral() const;

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    void actualiser();
    void rechercher();
    void utiliser();

    EtatChoixAffiche *m_etat; // child
    ModeleAffiches *m_modele;
    QLineEdit *m_champ;
    QPushButton *m_rechercher;
    QListView *m_grille;
    QWidget *m_attenteRecherche;
    QLabel *m_vide;
    QLabel *m_erreur;
    IndicateurActivite *m_attenteTelechargement;
    QPushButton *m_annuler;
    QPushButton *m_utiliser;
    bool m_prepare = false;
};
