#pragma once

#include "commun/Raccourcis.h"

#include <QMap>
#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class AuthViewModel;
class GestionState;
class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class RegistreFenetres;

// The menu bar: the application menu, "Fichier" (new record, logout, close, save, preview,
// print, mail), "Activité" (the user's tabs) and "Fenêtre". One set of actions for the whole
// application; their shortcuts work in every window, and the items follow the window in front
// through the values it publishes (ValeursFocalisees) and the shared state.
class GestionCommands : public QObject
{
    Q_OBJECT

public:
    GestionCommands(AuthViewModel &auth, GestionState &gestion, RegistreFenetres &fenetres,
                    QObject *parent = nullptr);
    ~GestionCommands() override;

    // The tabs whose new-record item can be enabled; those whose new record is a sales document.
    static const QStringList &ongletsCreables();
    static const QStringList &ongletsDocuments();
    // The title of "Nouveau" for a tab when the window in front offers none of its own.
    static QString libelleNouveau(const QString &onglet);
    // Whether "Nouveau" can create a record of the tab.
    static bool peutCreer(bool authentifie, const QString &onglet, bool societeChoisie,
                          int creationsEnCours);
    // The tabs of the "Activité" menu, in the tab bar's order ("Répertoire" alone without a
    // session user).
    static QStringList ongletsActivite(const std::optional<QStringList> &ongletsUtilisateur);
    // The order of the tab bar: the ordinary tabs as given (without "Formation", "Produits" and
    // the five special tabs), "Produits" just before "Devis" (last when "Devis" is absent),
    // then "Achats", "Comptabilité", "Plan comptable", "Rédactionnels", "Liens" when given.
    static QStringList ongletsVisibles(const QStringList &onglets);
    // The title of a tab in menus: "Détail" is shown "Détail facturé".
    static QString titreOnglet(const QString &onglet);

    // The menus, in menu-bar order.
    QList<QMenu *> menus() const { return m_menus; }
    // Gives a main window the menu bar.
    void installer(QMainWindow *fenetre);

    QAction *action(Commande commande) const { return m_actions.value(commande); }
    QAction *actionDeconnexion() const { return m_deconnexion; }
    QAction *actionApropos() const { return m_apropos; }
    QAction *actionNouveautes() const { return m_nouveautes; }
    QAction *actionMisesAJour() const { return m_misesAJour; }
    QAction *actionSociete() const { return m_societe; }
    // The "Activité" items, keyed by the tab's own name.
    QList<QAction *> actionsActivite() const;
    QMenu *menuActivite() const { return m_menuActivite; }

    // Runs "Nouveau" as the menu would.
    void nouveau();

    // What "Rechercher les mises à jour…" does (the updater's check).
    std::function<void()> rechercherMisesAJour;
    // The sales-document creations running (a second "Nouveau" waits for them).
    std::function<int()> creationsEnCours;
    // Opens a new document of a document tab through the document store; false for any other
    // tab (or when nothing could be started), which opens its own creation window.
    std::function<bool(const QString &onglet)> creerDocument;
    // The main window's own creation (its toolbar's Ajouter); true when it created. Tried
    // before the menu's creation, which covers the tabs the toolbar does not.
    std::function<bool()> creerDansLaGestion;
    // Whether that toolbar can create now: Ctrl+N stays enabled for it on the tabs only it
    // creates ("Remises", "Transports", "Agenda").
    std::function<bool()> creationDansLaGestion;

    // Re-reads the state and the window in front.
    void actualiser();

protected:
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    QAction *creer(const QString &titre, std::optional<Commande> commande);
    void reconstruireActivite();

    AuthViewModel &m_auth;
    GestionState &m_gestion;
    RegistreFenetres &m_fenetres;
    QList<QMenu *> m_menus;
    QMap<Commande, QAction *> m_actions;
    QAction *m_deconnexion = nullptr;
    QAction *m_apropos = nullptr;
    QAction *m_nouveautes = nullptr;
    QAction *m_misesAJour = nullptr;
    QAction *m_societe = nullptr;
    QMenu *m_menuActivite = nullptr;
    QStringList m_ongletsActivite;
};
