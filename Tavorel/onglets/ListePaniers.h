#pragma once

#include "onglets/EtatPaniers.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <QCoroTask>

class AuthViewModel;
class DetailPanier;
class FeuilleCommandePanier;
class GestionState;
class GrilleTable;
class ModelePaniers;
class QCheckBox;
class QLabel;
class QMenu;
class QTableView;

// The content of the "Paniers" tab: the web shop's open baskets of the company in use, searched
// by customer name through the main window's search zone, with the switch "Plus de 30 jours",
// a detail pane and the conversion of a basket into an order (the new order opens in its
// window). It keeps no cache: each one loads afresh; only its own actions reload it.
class ListePaniers : public QWidget
{
    Q_OBJECT

public:
    ListePaniers(AuthViewModel &auth, GestionState &gestion, QWidget *parent = nullptr);
    ~ListePaniers() override;

    EtatPaniers &etat() { return m_etat; }
    QTableView *table() const { return m_table; }
    ModelePaniers *modele() const { return m_modele; }
    DetailPanier *detail() const { return m_detail; }
    QCheckBox *caseTous() const { return m_tous; }
    QLabel *nombre() const { return m_nombre; }
    QLabel *erreur() const { return m_erreur; }
    // The centred text over the table, empty when none shows.
    QString superposition() const;
    // The open conversion sheet, none when closed.
    FeuilleCommandePanier *feuille() const;

    // The context menu for these identifiants (built, not shown): for one visible basket,
    // "Créer la commande…" and "Supprimer le panier"; otherwise empty.
    QMenu *menu(const QSet<QString> &identifiants, QWidget *parent);
    // Asks for confirmation, then deletes the basket.
    QCoro::Task<> supprimer(Panier panier);
    // Opens the conversion sheet on `panier`.
    void preparerCommande(const Panier &panier);

protected:
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    void paniersChange();
    void selectionVersTable();
    void selectionDepuisTable();
    void actualiserEntete();
    void actualiserDetail();
    void ouvrirFeuille();
    QCoro::Task<> commander(Panier panier);
    void menuContextuel(const QPoint &position);

    AuthViewModel &m_auth;
    GestionState &m_gestion;
    EtatPaniers m_etat;
    QCheckBox *m_tous = nullptr;
    QWidget *m_indicateur = nullptr;
    QLabel *m_erreur = nullptr;
    QLabel *m_nombre = nullptr;
    QTableView *m_table = nullptr;
    ModelePaniers *m_modele = nullptr;
    GrilleTable *m_grille = nullptr;
    QLabel *m_vide = nullptr;
    DetailPanier *m_detail = nullptr;
    QPointer<FeuilleCommandePanier> m_feuille;
    bool m_synchroSelection = false;
};
