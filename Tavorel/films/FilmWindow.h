#pragma once

#include "films/ChoixAffiche.h"
#include "films/EtatFilm.h"

#include <QPointer>
#include <QWidget>

class BarreOutilsFiche;
class ChampCombo;
class ChampDateCompta;
class ControleurFermetureFiche;
class ListeFilm;
class PanneauAffiche;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;
class SaisieNomSuggere;
class ZoneTexte;

// The window of one film: its identity, cast, typed informations, poster and texts, over the
// state of EtatFilm.
class FilmWindow : public QWidget
{
    Q_OBJECT

public:
    FilmWindow(const FenetreFilm &fenetre, EtatFilm::Environnement env, QWidget *parent = nullptr);

    EtatFilm &etat() { return *m_etat; }
    ControleurFermetureFiche &controleur() { return *m_controleur; }
    PanneauAffiche *panneauAffiche() const { return m_affiche; }

    // The poster picker while it is open.
    ChoixAffiche *choixAffiche() const { return m_choix; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *construireFormulaire();
    QWidget *editeurNoms(const QString &titre, bool actrices);
    QWidget *editeurInfos();
    void actualiser();
    void ouvrirChoixAffiche();

    ControleurFermetureFiche *m_controleur;
    EtatFilm *m_etat;
    BarreOutilsFiche *m_barre;
    QStackedWidget *m_etats;
    QLabel *m_indisponible;
    QLineEdit *m_titreOriginal;
    ZoneTexte *m_titreLocal;
    ZoneTexte *m_realisateurs;
    ZoneTexte *m_producteurs;
    ChampCombo *m_genre;
    QLineEdit *m_annee;
    ChampDateCompta *m_sortie;
    QLineEdit *m_duree;
    QLineEdit *m_statut;
    ZoneTexte *m_nationalite;
    SaisieNomSuggere *m_nouvelActeur;
    SaisieNomSuggere *m_nouvelleActrice;
    QToolButton *m_ajouterActeur;
    QToolButton *m_ajouterActrice;
    ListeFilm *m_acteurs;
    ListeFilm *m_actrices;
    QComboBox *m_typeInfo;
    QLineEdit *m_nouvelleInfo;
    QToolButton *m_ajouterInfo;
    ListeFilm *m_infos;
    PanneauAffiche *m_affiche;
    ZoneTexte *m_commentaires;
    ZoneTexte *m_masquees;
    ZoneTexte *m_resume;
    QLineEdit *m_document;
    QLabel *m_erreur;
    QPointer<ChoixAffiche> m_choix;
    bool m_demarre = false;
};
