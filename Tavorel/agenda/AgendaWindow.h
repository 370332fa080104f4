/*
 * Declares the event window, whose widgets are created by the constructor and afterwards only
 * updated by actualiser. Edits go to the state through modifier and come back through its change
 * signal, so a new field needs both a connection and a line in actualiser.
 */
#pragma once

#include "agenda/AgendaEtat.h"
#include "compta/FenetreFicheOnglet.h"

class ChampDateCompta;
class ChoixClient;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class ZoneTexte;

// The window of one agenda event: its form over AgendaEtat, saved with Ctrl+S (then closed),
// stepping to the previous and next events of the "Agenda" list.
class AgendaWindow : public FenetreFicheOnglet<AgendaEtat>
{
    Q_OBJECT

public:
    AgendaWindow(const FenetreAgenda &fenetre, AgendaEtat::Environnement environnement,
                 QWidget *parent = nullptr);

protected:
    void demarrer() override { etat().demarrer(); }

private:
    void actualiser();
    void modifier(const std::function<void(AgendaSaisie &)> &f);
    // Both pointers are outputs: the call creates the field and the button and stores them there.
    QWidget *champAvecListe(QLineEdit *&champ, QToolButton *&menu, QString AgendaSaisie::*membre);
    static void remplirMenu(QToolButton *menu, const QStringList &valeurs);

    QCheckBox *m_plusieursJours;
    QCheckBox *m_journee;
    QLabel *m_etiquetteDate;
    ChampDateCompta *m_date;
    QWidget *m_heures;
    QLineEdit *m_heureDebut;
    QLineEdit *m_heureFin;
    QLabel *m_etiquetteFin;
    ChampDateCompta *m_dateFin;
    QLineEdit *m_type;
    QToolButton *m_menuTypes;
    QLineEdit *m_categorie;
    QToolButton *m_menuCategories;
    ChoixClient *m_contact;
    QToolButton *m_enlever;
    QCheckBox *m_rappel;
    QLineEdit *m_rappelDuree;
    QComboBox *m_rappelUnite;
    QCheckBox *m_rappelOK;
    ZoneTexte *m_commentaires;
    // The proposals last put in each menu, compared by actualiser to avoid rebuilding the menus at
    // every change.
    QStringList m_typesMenu;
    QStringList m_categoriesMenu;
};
