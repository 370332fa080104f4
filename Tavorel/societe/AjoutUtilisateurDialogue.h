#pragma once

#include <QDialog>

class ChoixClient;
class EtatGroupe;
class QLabel;
class QLineEdit;
class QPushButton;
class RepertoireViewModel;

// The sheet that adds a directory contact to a group; it asks for a login and a password only
// when the server says the contact has none. It edits the group state's addition.
class AjoutUtilisateurDialogue : public QDialog
{
    Q_OBJECT

public:
    AjoutUtilisateurDialogue(EtatGroupe &etat, RepertoireViewModel *repertoire, QWidget *parent);

    ChoixClient *choix() const { return m_choix; }
    QLineEdit *login() const { return m_login; }
    QLineEdit *motDePasse() const { return m_motDePasse; }
    QPushButton *boutonAjouter() const { return m_ajouter; }
    QLabel *erreur() const { return m_erreur; }

private:
    void actualiser();

    EtatGroupe &m_etat;
    ChoixClient *m_choix;
    QWidget *m_identifiants;
    QLineEdit *m_login;
    QLineEdit *m_motDePasse;
    QLabel *m_erreur;
    QPushButton *m_ajouter;
};
