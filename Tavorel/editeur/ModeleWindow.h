#pragma once

#include "commun/FenetresValeurs.h"
#include "editeur/ModeleEdition.h"
#include "gestion/DefilementHorizontal.h"
#include "gestion/FenetreFiche.h"

class InspecteurModele;
class PageModele;
class PanneauAjout;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSlider;
class QSplitter;
class QToolButton;

// The print-template editor window: its toolbar, the template bar, then the insertion panel,
// the page and the inspector side by side. Everything it shows is read from its ModeleEdition.
// In the record-window frame: the template shown while the chosen one loads, or while an action
// holds it, takes nothing.
class ModeleWindow : public FenetreFiche
{
    Q_OBJECT

public:
    ModeleWindow(FenetreModele fenetre, ModeleEdition::Environnement environnement,
                 QWidget *parent = nullptr,
                 DefilementHorizontal::Horloge ouverture = DefilementHorizontal::Horloge());
    ~ModeleWindow() override;

    ModeleEdition &edition() const { return *m_edition; }
    PageModele *page() const { return m_page; }
    InspecteurModele *inspecteur() const { return m_inspecteur; }
    PanneauAjout *panneau() const { return m_panneau; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QWidget *construireBarreModele();
    QWidget *construireZonePage();
    void actualiser();

    ModeleEdition *m_edition;
    QToolButton *m_apercu;
    QAction *m_dupliquer;
    QAction *m_supprimer;
    QLineEdit *m_nom;
    QCheckBox *m_defaut;
    QComboBox *m_fiches;
    QSlider *m_zoom;
    QToolButton *m_aligner;
    QComboBox *m_orientation;
    QCheckBox *m_generique = nullptr;
    QToolButton *m_premiere;
    QToolButton *m_suivantes;
    QCheckBox *m_repeter;
    QSplitter *m_separation;
    QScrollArea *m_defilementPage;
    PageModele *m_page;
    InspecteurModele *m_inspecteur;
    PanneauAjout *m_panneau;
    QList<ModeleEdition::Fiche> m_fichesAffichees;
    bool m_fichesFaites = false;
};
