#pragma once

#include "commun/FenetresValeurs.h"
#include "gestion/DefilementHorizontal.h"
#include "gestion/FenetreFiche.h"
#include "produits/CompositionProduit.h"
#include "produits/DescriptifProduit.h"
#include "produits/DetailStockView.h"
#include "produits/ProduitWindow.h"
#include "produits/ProduitsAssocies.h"
#include "produits/TarifsAchats.h"
#include "produits/ZoneApercuMedia.h"

#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <functional>

class VueIndisponible;
class QScrollArea;
class QCheckBox;
class RepertoireViewModel;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

// The product record window, in the record frame (its toolbar, close guard and freeze): its
// three faces (loading, unavailable, the record), the general block, the tab bar and the tab
// shown. It reads the state object and writes the user's edits into it; nothing here builds a
// request.
class FenetreProduitVue : public FenetreFiche
{
    Q_OBJECT

public:
    // The width the record is laid out at.
    static constexpr int largeurContenu = 1000;

    // `ouverture` gives the time since the window first showed (tests drive it); by default the
    // monotonic clock.
    FenetreProduitVue(FenetreProduit fenetre, ProduitWindow::Environnement environnement,
                      QWidget *parent = nullptr, DefilementHorizontal::Horloge ouverture = {});
    ~FenetreProduitVue() override;

    ProduitWindow &etat() { return *m_etat; }
    DefilementHorizontal *defilementHorizontal() const { return m_defilementHorizontal; }
    ControleurFermetureFiche &garde() { return *controleur(); }
    // The field that edits a column (null when none is shown).
    QLineEdit *champ(const QString &colonne) const { return m_champs.value(colonne); }
    QCheckBox *caseACocher(const QString &colonne) const { return m_cases.value(colonne); }
    QTabBar *barreOnglets() const { return m_onglets; }
    // The VAT, family and sub-family menus of the detail tab (null when not shown).
    QComboBox *choixTVA() const { return m_choixTVA; }
    QComboBox *choixFamille() const { return m_choixFamille; }
    QComboBox *choixSousFamille() const { return m_choixSousFamille; }
    // A labelled row of the window by its label ("Stock min/max", "Sous-famille"…); null when
    // absent.
    QWidget *ligne(const QString &libelle) const;
    // The choice menu of a column (its items are the choices offered).
    QToolButton *menuChoix(const QString &colonne) const;
    QWidget *detailsStock() const { return m_detailsStock; }
    QToolButton *boutonDetailStock() const { return m_boutonStock; }
    DetailStockView *feuilleStock() const { return m_feuilleStock; }
    // Opens the stock sheet of the loaded product.
    void ouvrirDetailStock();
    // Opens the sheet that edits the configuration options.
    void ouvrirOptions();
    QDialog *feuilleOptions() const { return m_feuilleOptions; }
    // The price field of a client type in the promotions tab (null when not shown).
    QLineEdit *champTarifType(const QString &type) const;
    // The account menu of a key of "Comptes" in the accounting tab (null when not shown).
    QComboBox *choixCompte(const QString &cle) const;
    QToolButton *menuVehicules() const { return m_menuVehicules; }
    TarifsAchats *tarifsAchats() const;
    // The description block of the detail tab, the components and associations of the
    // variances tab (null when not shown).
    DescriptifProduit *descriptif() const { return m_descriptif; }
    CompositionProduit *composition() const { return m_composition; }
    ProduitsAssocies *produitsAssocies() const { return m_associes; }
    // The widgets of the media tab (null when it is not shown).
    struct VueMedias
    {
        QPointer<QListWidget> liste;
        QPointer<QLineEdit> commentaire;
        QPointer<ZoneApercuMedia> zone;
        QPointer<QToolButton> precedent;
        QPointer<QToolButton> suivant;
        QPointer<QLabel> compteur;
        QPointer<QLabel> taille;
        QPointer<QPushButton> ajouter;
        QPointer<QPushButton> retirer;
        QPointer<QLabel> progression;
        QPointer<QPushButton> annuler;
        QString nomAffiche;
        // The name whose preview was last asked for, and whether an upload was running: a
        // failed preview is not asked again until the choice or the media change.
        QString nomDemande;
        bool depotAvant = false;
    };
    const VueMedias &vueMedias() const { return m_medias; }
    // Opens the file chooser of the media tab (images and PDFs).
    void choisirFichiers();
    // Previews or prints the product with a server print model (an entry "📄 " + model name of
    // the print menus); other entries do nothing.
    QCoro::Task<> imprimer(QString entree, bool imprimer, bool panneau);
    // Aperçu or Imprimer with the table's first print model; nothing without one.
    void imprimerParDefaut(bool imprimerPDF);
    QToolButton *boutonDonnees() const { return m_donnees; }
    QWidget *boutonApercu() const { return m_apercu; }
    QWidget *boutonImprimer() const { return m_imprimer; }
    // The text of one cell of a read-only row list, chosen by the column's key.
    static QString celluleListe(const QString &cle, const LigneBrute &ligne,
                                const FormatMonnaie &monnaie);
    BarreOutilsFiche *barreOutils() const { return barre(); }
    QLabel *ligneErreur() const { return m_erreur; }
    // The line that says why nothing is sent while the session has left the window's origin.
    QLabel *bandeauOrigine() const { return m_bandeau; }
    // The face shown: 0 loading, 1 unavailable, 2 the record.
    int face() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    QWidget *construireFiche();
    QWidget *blocGeneral();
    QWidget *ongletDetail();
    QWidget *ongletRecherche();
    QWidget *ongletVariances();
    QWidget *ongletComptabilite();
    QWidget *ongletInfos();
    QWidget *ongletTarifs();
    QWidget *ongletMedias();
    void actualiserMedias();
    QCoro::Task<> retirerMedia(QString nom);
    QWidget *blocPrix();
    QWidget *blocClassement();
    QWidget *ligneStock();
    QWidget *ligneOccasion();
    QWidget *ongletListe(const QList<std::pair<QString, QString>> &colonnes,
                         const QList<LigneBrute> &lignes);
    QWidget *libellee(const QString &libelle, int largeur, QWidget *contenu);
    QLineEdit *ligneEdition(const QString &colonne, int largeur = 0, bool droite = false);
    QToolButton *creerMenuChoix(const QString &colonne, std::function<QStringList()> choix);
    void actualiserChoix();
    void ajusterDescriptif();
    QCheckBox *caseColonne(const QString &colonne, const QString &titre);
    void actualiser();
    void actualiserOnglet();

    ProduitWindow *m_etat = nullptr;
    QToolButton *m_donnees = nullptr;
    QStackedWidget *m_faces = nullptr;
    VueIndisponible *m_indisponible = nullptr;
    QTabBar *m_onglets = nullptr;
    QVBoxLayout *m_contenuOnglet = nullptr;
    QWidget *m_ongletCourant = nullptr;
    QString m_ongletAffiche;
    QLabel *m_erreur = nullptr;
    QLabel *m_bandeau = nullptr;
    QHash<QString, QLineEdit *> m_champs;
    QHash<QString, QCheckBox *> m_cases;
    QHash<QString, QPointer<QWidget>> m_lignes;
    struct MenuColonne
    {
        QPointer<QToolButton> bouton;
        QString colonne;
        std::function<QStringList()> choix;
    };
    QList<MenuColonne> m_menus;
    QPointer<QComboBox> m_choixTVA;
    QPointer<QComboBox> m_choixFamille;
    QPointer<QComboBox> m_choixSousFamille;
    QPointer<QLabel> m_collection;
    QPointer<QLabel> m_titre;
    QPointer<QCheckBox> m_caseOccasion;
    QPointer<QWidget> m_typeOccasion;
    QPointer<QLabel> m_stockValeur;
    QPointer<QWidget> m_detailsStock;
    QPointer<QToolButton> m_boutonStock;
    QPointer<DetailStockView> m_feuilleStock;
    QPointer<class ChoixClient> m_fabricant;
    QPointer<QLabel> m_recherche;
    QList<std::pair<QPointer<QComboBox>, QString>> m_comptes;
    QList<std::pair<QPointer<QLineEdit>, QString>> m_tarifsTypes;
    QList<std::pair<QPointer<class ZoneTexte>, QString>> m_zones;
    QPointer<QToolButton> m_menuVehicules;
    QPointer<TarifsAchats> m_tarifsAchats;
    QPointer<DescriptifProduit> m_descriptif;
    QPointer<CompositionProduit> m_composition;
    QPointer<ProduitsAssocies> m_associes;
    QScrollArea *m_defilement = nullptr;
    DefilementHorizontal *m_defilementHorizontal = nullptr;
    QPointer<QDialog> m_feuilleOptions;
    VueMedias m_medias;
    QWidget *m_apercu = nullptr;
    QWidget *m_imprimer = nullptr;
    RepertoireViewModel *m_repertoire = nullptr;
    bool m_demarre = false;
};
