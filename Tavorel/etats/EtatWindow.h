#pragma once

#include "etats/EtatSaisie.h"

#include <QWidget>

class BarreOutilsFiche;
class ControleurFermetureFiche;
class ModeleApercu;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

// The report designer: fields on the left, columns, sorts and the preview in the centre, the
// selected column on the right, page options and exports at the bottom. Titled with the
// report's name and the tab it was opened from.
class EtatWindow : public QWidget
{
    Q_OBJECT

public:
    EtatWindow(FenetreEtat fenetre, EtatSaisie::Environnement environnement,
               QWidget *parent = nullptr);

    EtatSaisie &saisie() { return *m_saisie; }
    QTreeWidget *arbre() const { return m_arbre; }
    QListWidget *colonnes() const { return m_colonnes; }
    QTableView *apercu() const { return m_apercu; }
    QLabel *legende() const { return m_legende; }
    BarreOutilsFiche *barre() const { return m_barre; }
    QPushButton *boutonExport(EtatSaisie::Format format) const;
    QPushButton *boutonGrouper() const { return m_grouper; }
    // The column chosen in the columns zone (the inspector's).
    QString choisie() const { return m_choisie; }
    // The filter chips, then "+ Filtre".
    QWidget *barreFiltres() const { return m_filtres; }
    // Opens the condition editor on a filter (a new one when `filtre` is empty) next to
    // `ancre`; the editor closes when it applies or removes.
    class EditeurFiltre *editerFiltre(const std::optional<FiltreEtat> &filtre, QWidget *ancre);
    // The sort chips; each opens the separator sheet of its sort.
    QWidget *zoneTris() const { return m_tris; }
    // Opens the separator sheet (window-modal) of the sort on `colonne`; "OK" replaces it.
    class FeuilleSeparateur *editerTri(const QString &colonne);
    void choisir(const QString &colonne);

private:
    QCoro::Task<> chargerTable(QTreeWidgetItem *parent, QString table, QStringList chemin);
    void actualiser();
    void actualiserInspecteur();
    void cocherArbre(QTreeWidgetItem *item);
    void modifierColonne(const std::function<void(ColonneEtat &)> &changement);

    EtatSaisie *m_saisie;
    ControleurFermetureFiche *m_fermeture;
    BarreOutilsFiche *m_barre;
    QLineEdit *m_nom;
    QCheckBox *m_depuisListe;
    QTreeWidget *m_arbre;
    QListWidget *m_colonnes;
    QWidget *m_tris;
    QWidget *m_filtres;
    QPushButton *m_grouper;
    QTableView *m_apercu;
    ModeleApercu *m_modele;
    QLabel *m_legende;
    QLineEdit *m_titre;
    QComboBox *m_format;
    QComboBox *m_alignement;
    QComboBox *m_pied;
    QCheckBox *m_visible;
    QWidget *m_inspecteur;
    QComboBox *m_orientation;
    QCheckBox *m_ajuster;
    QWidget *m_bas;
    QPushButton *m_pdf;
    QPushButton *m_xlsx;
    QPushButton *m_csv;
    QString m_choisie;
    bool m_miseAJour = false;
};
