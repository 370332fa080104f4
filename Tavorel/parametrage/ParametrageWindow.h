#pragma once

#include "parametrage/EtatParametrage.h"

#include <QAbstractListModel>
#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QProgressBar;
class QPushButton;
class QSplitter;
class QToolButton;
class QVBoxLayout;

// The rows of the settings list, keyed by their code.
class ModeleListeParametrage : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { code = Qt::UserRole + 1, groupe, tableNom, modification };

    using QAbstractListModel::QAbstractListModel;
    void definir(const QList<DocumentParametrage> &lignes);
    const QList<DocumentParametrage> &lignes() const { return m_lignes; }
    int ligneDe(const QString &code) const { return m_index.value(code, -1); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<DocumentParametrage> m_lignes;
    QHash<QString, int> m_index;
};

// The settings view of the company window's "Paramétrage" tab: the filter bar, the list of items
// with its count and "Ouvrir", the detail pane of the selected item beside it (its width kept
// between 260 and 900 under "parametrage.apercu"), the red line of the last failure, and the
// toolbar "Nouveau", "Dupliquer", "Supprimer". The pending edits are the window's to settle: its
// close guard asks them, and leaving the tab saves them before the view is dropped.
class ParametrageWindow : public QWidget
{
    Q_OBJECT

public:
    explicit ParametrageWindow(EtatParametrage::Environnement env, QWidget *parent = nullptr);
    ~ParametrageWindow() override;

    EtatParametrage &etat() { return *m_etat; }
    // The save of the shown grid or script, disabled without pending edits: Ctrl+S of the view
    // on its own, else published as its window's save while enabled.
    QAction *actionEnregistrer() const { return m_enregistrer; }
    QListView &liste() const { return *m_liste; }
    QWidget *detail() const { return m_detail; }

    static constexpr double largeurMin = 260;
    static constexpr double largeurMax = 900;
    static double bornerLargeur(double largeur);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The name prompt, the deletion question, the beep, the windows opened by value (the
    // application's registry) and the alert of a save that failed after its view was gone,
    // where the surroundings give none.
    static EtatParametrage::Environnement avecDialogues(EtatParametrage::Environnement env,
                                                        QWidget *vue);
    void construireBarre(QVBoxLayout *colonne);
    void construireFiltres(QVBoxLayout *colonne);
    void actualiser();
    void actualiserDetail();
    void majEnregistrer();
    void publierEnregistrement();
    QWidget *paneTexte();
    QWidget *paneScript();
    QWidget *paneMail();
    QWidget *paneModele(const ModeleDoc &modele);
    QWidget *paneEtat(const EtatSpec &etat);
    void remplacerDetail(QWidget *pane, const QString &cle);

    EtatParametrage *m_etat;
    bool m_demarre = false;
    ModeleListeParametrage *m_modele;
    QListView *m_liste;
    QLabel *m_vide;
    QLabel *m_compte;
    QPushButton *m_ouvrir;
    QSplitter *m_separateur;
    QWidget *m_cadreDetail;
    QVBoxLayout *m_disposDetail;
    QWidget *m_detail = nullptr;
    QString m_cleDetail;
    QLabel *m_erreur;
    QToolButton *m_nouveau;
    QMenu *m_menuNouveau = nullptr;
    QAction *m_dupliquer;
    QAction *m_supprimer;
    QAction *m_enregistrer;
    QComboBox *m_type;
    QToolButton *m_precedente;
    QComboBox *m_table;
    QToolButton *m_suivante;
    QCheckBox *m_generiques;
    QProgressBar *m_enCours;
    QLineEdit *m_recherche;
    bool m_remplissage = false;
    bool m_suiviValeurs = false;
};
