#pragma once

#include "gestion/FenetreFiche.h"
#include "societe/AutomatismeEtat.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class ZoneTexte;

// The automation editor: one "Automatismes" record as a form in the record frame, saved with
// Ctrl+S (then closed).
class AutomatismeWindow : public FenetreFiche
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
    QLineEdit *m_titre;
    QLineEdit *m_periodicite;
    QLineEdit *m_depart;
    QLineEdit *m_maxLog;
    ZoneTexte *m_script;
    ZoneTexte *m_commentaires;
    QCheckBox *m_actif;
    QCheckBox *m_messages;
};
