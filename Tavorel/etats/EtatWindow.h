#pragma once

#include "etats/EtatSaisie.h"
#include "gestion/DefilementHorizontal.h"
#include "gestion/FenetreFiche.h"

class IndicateurActivite;
class ModeleApercu;
class ModeleArbreEtat;
class Pastille;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSlider;
class QStackedWidget;
class QTableView;
class QToolButton;
class VueArbreEtat;

// The report designer: fields on the left (tree or search), filters, columns, sorts and the
// preview in the centre, the selected column on the right, page options and exports at the
// bottom. Titled with the report's name and the tab it was opened from. In the record-window
// frame: the definition shown while the stored one loads, or while an action holds it, takes
// nothing.
class EtatWindow : public FenetreFiche
{
    Q_OBJECT

public:
    // `ouverture`: the time since the window was shown, for its widening (tests drive it).
    EtatWindow(FenetreEtat fenetre, EtatSaisie::Environnement environnement,
               QWidget *parent = nullptr, DefilementHorizontal::Horloge ouverture = {});
    ~EtatWindow() override;

    EtatSaisie &saisie() { return *m_saisie; }
    // The refusal line, visible while the session is away from the window's origin.
    QLabel *bandeau() const { return m_bandeau; }

    // Options bar.
    QLineEdit *nom() const { return m_nom; }
    QComboBox *table() const { return m_table; }
    QCheckBox *avance() const { return m_avance; }
    // Present only for users who may make reports for every company.
    QCheckBox *generique() const { return m_generique; }

    // Field panel.
    VueArbreEtat *arbre() const { return m_arbre; }
    QLineEdit *recherche() const { return m_recherche; }
    // The search results: one checkable row per path (the path in Qt::UserRole).
    QListWidget *resultats() const { return m_resultats; }
    // The panel shows the results rather than the tree.
    bool modeRecherche() const;

    // Filter bar: the source chip (null when hidden), the filter chips, "+ Filtre".
    QWidget *barreFiltres() const { return m_filtres; }
    Pastille *pastilleSource() const;
    QToolButton *boutonFiltre() const { return m_plusFiltre; }
    // Opens the condition editor on a filter (a new one when `filtre` is empty) next to
    // `ancre`; the editor closes when it applies or removes.
    class EditeurFiltre *editerFiltre(const std::optional<FiltreEtat> &filtre, QWidget *ancre);

    // Columns zone: one chip per column (their ids as object names).
    QWidget *colonnes() const { return m_colonnes; }
    Pastille *pastilleColonne(const QString &id) const;
    // The chip's context menu (sort, filter, group, hide or show, remove).
    QMenu *menuColonne(const QString &id);

    // Sort zone: one chip per sort, "+ Tri" and the subtotal hint.
    QWidget *zoneTris() const { return m_tris; }
    QToolButton *boutonTri() const { return m_plusTri; }
    QLabel *indiceTris() const { return m_indiceTris; }
    // Opens the separator sheet (window-modal) of the sort on `colonne`; "OK" replaces it.
    class FeuilleSeparateur *editerTri(const QString &colonne);

    // Preview.
    QTableView *apercu() const { return m_apercu; }
    QLabel *legende() const { return m_legende; }
    QLabel *erreur() const { return m_erreur; }
    // The wheels of a preview request (beside the caption; over the table while it has no
    // rows yet) and of an export (in the bottom bar).
    IndicateurActivite *activiteApercu() const { return m_activiteApercu; }
    IndicateurActivite *activiteTable() const { return m_activiteTable; }
    IndicateurActivite *activiteExport() const { return m_exportEnCours; }
    // The content under the toolbar: 1100 wide, the window widening to it while it opens.
    DefilementHorizontal *defilement() const { return m_defilement; }

    // Column inspector (its controls carry object names).
    QWidget *inspecteur() const { return m_inspecteur; }
    QPushButton *boutonExport(EtatSaisie::Format format) const;
    // The column chosen in the columns zone (the inspector's).
    QString choisie() const { return m_saisie->choisie(); }
    void choisir(const QString &colonne) { m_saisie->choisirColonne(colonne); }

private:
    QWidget *construireOptions();
    QWidget *construirePanneau();
    QWidget *construireInspecteur();
    void actualiser();
    // The record's own conditions on its actions (deleting a stored report, choosing the table
    // of a new one).
    void actualiserActions();
    void actualiserFiltres();
    void actualiserColonnes();
    void actualiserTris();
    // The search's results, found again only when the text, the table, the advanced mode or the
    // loaded catalogue changed; otherwise their ticks alone follow the columns.
    void actualiserResultats();
    void actualiserApercu();
    void actualiserInspecteur();
    void modifierColonne(const std::function<void(ColonneEtat &)> &changement);
    void remplirMenuFiltre(QMenu *menu);

    EtatSaisie *m_saisie;
    QAction *m_supprimer;
    QLabel *m_bandeau;
    QLineEdit *m_nom;
    QComboBox *m_table;
    QCheckBox *m_generique = nullptr;
    QCheckBox *m_avance;
    QLineEdit *m_recherche;
    QStackedWidget *m_pages;
    QLabel *m_titreArbre;
    VueArbreEtat *m_arbre;
    ModeleArbreEtat *m_modeleArbre;
    QListWidget *m_resultats;
    // What the results shown were found for.
    struct CleResultats
    {
        QString texte;
        QString base;
        bool avance = false;
        quint64 version = 0;
        bool operator==(const CleResultats &) const = default;
    };
    std::optional<CleResultats> m_resultatsPour;
    QLabel *m_aucunResultat;
    QWidget *m_filtres;
    QToolButton *m_plusFiltre;
    QWidget *m_colonnes;
    QWidget *m_tris;
    QToolButton *m_plusTri;
    QLabel *m_indiceTris;
    QTableView *m_apercu;
    ModeleApercu *m_modele;
    QStackedWidget *m_corpsApercu;
    QLabel *m_legende;
    IndicateurActivite *m_activiteApercu;
    IndicateurActivite *m_activiteTable;
    QLabel *m_erreur;
    DefilementHorizontal *m_defilement;
    QStackedWidget *m_cotes;
    QWidget *m_inspecteur;
    QLabel *m_chemin;
    QLineEdit *m_titre;
    QComboBox *m_format;
    QComboBox *m_alignement;
    QComboBox *m_pied;
    QLineEdit *m_piedTexte;
    QLineEdit *m_piedSousTotal;
    QLabel *m_aidePied;
    QCheckBox *m_largeurFixe;
    QSlider *m_largeur;
    QLabel *m_texteLargeur;
    QCheckBox *m_repetitions;
    QCheckBox *m_visible;
    QComboBox *m_orientation;
    QCheckBox *m_ajuster;
    QPushButton *m_cadre;
    QWidget *m_bas;
    IndicateurActivite *m_exportEnCours;
    QPushButton *m_pdf;
    QPushButton *m_xlsx;
    QPushButton *m_csv;
    bool m_miseAJour = false;
};
