#pragma once

#include "films/ChoixAffiche.h"
#include "films/EtatFilm.h"

#include "gestion/FenetreFiche.h"

#include <QPointer>

class ChampCombo;
class ChampDateCompta;
class ListeFilm;
class PanneauAffiche;
class QComboBox;
class QLineEdit;
class QToolButton;
class SaisieNomSuggere;
class ZoneTexte;

// The window of one film: its identity, cast, typed informations, poster and texts, over the
// state of EtatFilm, in the record window frame.
class DefilementHorizontal;
class QScrollArea;

class FilmWindow : public FenetreFiche
{
    Q_OBJECT

public:
    FilmWindow(const FenetreFilm &fenetre, EtatFilm::Environnement env, QWidget *parent = nullptr);
    // The state stays until the actions it runs have ended.
    ~FilmWindow() override;

    EtatFilm &etat() { return *m_etat; }
    PanneauAffiche *panneauAffiche() const { return m_affiche; }

    // The poster picker while it is open.
    ChoixAffiche *choixAffiche() const { return m_choix; }
    // The form's downward scroll, for a window shorter than the form.
    QScrollArea *defilementFiche() const { return m_defilementFiche; }

    // The whole form's height, not the few lines its scroll areas ask for.
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *construireFormulaire();
    QWidget *editeurNoms(const QString &titre, bool actrices);
    QWidget *editeurInfos();
    // An edit from the form is taken only while the fields take typing; otherwise the form
    // shows the film again.
    bool saisieOuverte();
    void modifier(const std::function<void(FilmSaisie &)> &f);
    void actualiser();
    void ouvrirChoixAffiche();

    EtatFilm *m_etat;
    QToolButton *m_donnees;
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
    QPointer<ChoixAffiche> m_choix;
    QScrollArea *m_defilementFiche = nullptr;
    DefilementHorizontal *m_defilementHorizontal = nullptr;
    bool m_demarre = false;
};
