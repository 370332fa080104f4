#pragma once

#include "societe/AutomatismeEtat.h"

#include <QWidget>

class BarreOutilsFiche;
class ControleurFermetureFiche;
class QCheckBox;
class QLabel;
class QLineEdit;
class ZoneTexte;

// The automation editor: one "Automatismes" record as a form, saved with Ctrl+S (then closed).
class AutomatismeWindow : public QWidget
{
    Q_OBJECT

public:
    AutomatismeWindow(const FenetreAutomatisme &fenetre, AuthViewModel *auth,
                      QWidget *parent = nullptr);

    AutomatismeEtat &etat() const { return *m_etat; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    void actualiser();
    void modifier(const std::function<void(AutomatismeEtat::Saisie &)> &f);

    AutomatismeEtat *m_etat;
    ControleurFermetureFiche *m_controleur;
    BarreOutilsFiche *m_barre;
    QLineEdit *m_titre;
    QLineEdit *m_periodicite;
    QLineEdit *m_depart;
    QLineEdit *m_maxLog;
    ZoneTexte *m_script;
    ZoneTexte *m_commentaires;
    QCheckBox *m_actif;
    QCheckBox *m_messages;
    QLabel *m_erreur;
    bool m_charge = false;
};
