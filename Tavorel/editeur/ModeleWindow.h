#pragma once

#include "commun/FenetresValeurs.h"
#include "editeur/ModeleEdition.h"
#include "gestion/DefilementHorizontal.h"

#include <QWidget>

class BarreOutilsFiche;
class ControleurFermetureFiche;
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
class ModeleWindow : public QWidget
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
    BarreOutilsFiche *barre() const { return m_barre; }
    ControleurFermetureFiche *fermeture() const { return m_fermeture; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QWidget *construireBarreModele();
    QWidget *construireZonePage();
    void actualiser();

    ModeleEdition *m_edition;
    ControleurFermetureFiche *m_fermeture;
    BarreOutilsFiche *m_barre;
    QToolButton *m_apercu;
    QAction *m_dupliquer;
    QAction *m_supprimer;
    // The "Actions" menu's button: off when none of its entries is on.
    QToolButton *m_menuActions = nullptr;
    // Under the toolbar; frozen (nothing typed) while the record loads or an action runs.
    QWidget *m_contenu = nullptr;
    bool m_fige = false;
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
