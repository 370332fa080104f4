#pragma once

#include <QWidget>

class AuthViewModel;
class BarreOutilsFiche;
class GestionState;
class RepertoireViewModel;
class ControleurFermetureFiche;
class FicheListe;
class QLabel;
class QStackedWidget;
class QToolButton;

// The window around a record form of a tab's list: the record toolbar (save and close,
// previous, next), the origin's red line, the loading and unavailable states, the error line
// under the form, the close guard and the question before moving off a modified record.
class FicheListeVue : public QWidget
{
    Q_OBJECT

public:
    // What the application hands every such window.
    struct Environnement
    {
        AuthViewModel *auth = nullptr;
        GestionState *gestion = nullptr;
        RepertoireViewModel *repertoire = nullptr;
    };

    struct Textes
    {
        QString nomElement;   // "Remise"
        QString indisponible; // "Remise indisponible"
        QString question;     // asked before moving off a modified record
    };

    FicheListeVue(FicheListe &etat, Textes textes, QWidget *parent = nullptr);

    // Takes the form shown in the ready state, laid out `largeur` wide.
    void definirFormulaire(QWidget *formulaire, int largeur);
    BarreOutilsFiche *barre() const { return m_barre; }
    // Moves to another record, asking first when the shown one is modified.
    void aller(qint64 id);

protected:
    void showEvent(QShowEvent *e) override;
    virtual void actualiserFormulaire() = 0;
    virtual QString titre() const = 0;

private:
    void actualiser();

    FicheListe &m_etat;
    Textes m_textes;
    ControleurFermetureFiche *m_controleur;
    BarreOutilsFiche *m_barre;
    QToolButton *m_donnees;
    QStackedWidget *m_pile;
    QLabel *m_indisponible;
    QLabel *m_erreur;
    bool m_demarre = false;
};
