/*
 * Declares a window that mirrors an EtatGroupe: edits go to the state, actualiser() copies the
 * state back into the widgets, and showEvent() starts the first load.
 */
#pragma once

#include "gestion/FenetreFiche.h"
#include "societe/EtatGroupe.h"

#include <QPointer>

class AjoutUtilisateurDialogue;
class EncadreInfos;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;
class QVBoxLayout;
class RepertoireViewModel;

// The user-group window, in the record frame: the group's name, its users (with the sheet that
// adds one) and its rights.
class GroupeWindow : public FenetreFiche
{
    Q_OBJECT

public:
    struct Environnement
    {
        AuthViewModel *auth = nullptr;
        RepertoireViewModel *repertoire = nullptr;
        std::function<void(qint64 idContact)> ouvrirFiche;
    };

    GroupeWindow(const FenetreGroupe &fenetre, Environnement environnement,
                 QWidget *parent = nullptr);

    EtatGroupe &etat() const { return *m_etat; }
    QListWidget *utilisateurs() const { return m_utilisateurs; }
    QToolButton *boutonAjout() const { return m_ajouter; }
    AjoutUtilisateurDialogue *feuille() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void actualiser();
    void actualiserDroits();

    Environnement m_env;
    EtatGroupe *m_etat;
    QLineEdit *m_nom;
    QListWidget *m_utilisateurs;
    // The rows last drawn, compared with the state's so that an unrelated change doesn't rebuild
    // the list.
    QList<EtatGroupe::Utilisateur> m_utilisateursAffiches;
    QLabel *m_aucun;
    // Stays null when the user may not set the rights.
    QToolButton *m_ajouter = nullptr;
    QVBoxLayout *m_droits;
    QWidget *m_contenuDroits = nullptr;
    // -1 matches none of the cases 0 to 2, so the first refresh builds the panel.
    int m_etatDroits = -1;
    QPointer<AjoutUtilisateurDialogue> m_feuille;
    bool m_demarre = false;
};
