#pragma once

#include "commun/MenuAvecHover.h"
#include "commun/TacheCle.h"

#include <QCoroTask>
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QToolBar>
#include <QUrl>

#include <functional>
#include <optional>

class AuthViewModel;
class EntreeConnexion;
class GestionState;
class QToolButton;
struct Popups;

// The management window's toolbar: creating, duplicating, the search group, the print group,
// scripts and deleting on the left; the company's site, the company, the user and logout on the
// right. It does no list work: it changes GestionState, opens windows or posts the list
// notifications. Every item follows the active tab, its selection and its models; the context
// menu hides and shows items, kept in the settings.
class BarreOutilsGestion : public QToolBar
{
    Q_OBJECT

public:
    struct Vues
    {
        // The company chooser shown under the company item; may be empty.
        std::function<QWidget *(QWidget *parent)> choixSociete;
        // Creations of documents in progress (Ajouter waits for them); none: zero.
        std::function<int()> creationsEnCours;
    };

    BarreOutilsGestion(AuthViewModel &auth, GestionState &gestion, Vues vues,
                       QWidget *parent = nullptr);
    ~BarreOutilsGestion() override;

    // The items' identifiers, in toolbar order.
    static const QStringList &identifiants();
    // The settings key of the hidden items (their identifiers, joined by ",").
    static inline const QString cleMasques = QStringLiteral("barreOutils.gestion.masques");
    // The settings key of company 9's web site (empty: none).
    static inline const QString cleSiteSociete9 = QStringLiteral("barreOutils.siteSociete9");

    QAction *item(const QString &identifiant) const { return m_items.value(identifiant); }
    void setItemVisible(const QString &identifiant, bool visible);
    // One plain button or group member by its object name ("ajouter", "tous", "imprimer"…).
    QAbstractButton *bouton(const QString &nom) const;
    // The menu the context menu shows (checkable items).
    QMenu *menuItems();

    // --- What the items show
    static QString aideCreation(const QString &onglet);
    static bool creationDisponible(const QString &onglet, bool societe, int creationsEnCours);
    // The popups key of a tab: its server table, "Répertoire" without one.
    static QString tablePopups(const QString &onglet);
    // The identity of the items that follow the tab: tab|no popups|templates|reports|selection.
    static QString identite(const QString &onglet, bool popupsCharges, int modeles, int etats,
                            bool selection);
    // The label of a toolbar button: the "ic-" picture when there is one, else the symbol; at
    // 35 % when dimmed.
    static QIcon libelleOutil(const QString &icone, bool attenue);

    // --- Site
    // The address the site button opens: the stored one of the company in use, company 9's
    // setting, the demonstrations' back office.
    static std::optional<QUrl> urlSite(std::optional<qint64> societe,
                                       const std::optional<std::pair<qint64, QUrl>> &siteCharge,
                                       const QString &siteSociete9);
    std::optional<QUrl> urlSite() const;
    // "https://" + the domain when it is a bare host name, else none.
    static std::optional<QUrl> siteDepuisDomaine(const QString &domaine);
    static QUrl urlBackOffice(const QUrl &site);
    const std::optional<std::pair<qint64, QUrl>> &siteCharge() const { return m_siteCharge; }
    // Reads the company record of the company in use and keeps its site; a reply for a company
    // no longer in use is dropped.
    QCoro::Task<> chargerSite();

    // --- Actions
    // Whether Ajouter can create on the active tab now.
    bool creationPossible() const;
    void creer();
    void reduire();
    void chercherChamp(const QString &libelle);
    void imprimerParDefaut(const QString &genre);
    std::optional<QString> modeleImpressionParDefaut() const;
    void choisirModele(const QString &nom, const QString &genre);
    void ouvrirParametrage();
    void afficherChoixSociete(bool afficher);
    QWidget *choixSociete() const { return m_popupSociete; }
    void remplirMenuSociete(QMenu &menu);
    void remplirMenuDeconnexion(QMenu &menu);
    QCoro::Task<> deconnecter();
    QCoro::Task<> autreConnexion();

    // What opening a URL does (the desktop's browser; tests replace it).
    std::function<void(const QUrl &)> ouvrirUrl;

Q_SIGNALS:
    void siteChange();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QToolButton *creerBouton(const char *nom, const QString &titre);
    void habiller(QToolButton *b, const QString &icone, const QString &titre, bool attenue);
    QWidget *groupe(const char *nom);
    QAction *ajouterItem(const QString &id, QWidget *w);
    void construireRecherche();
    void construireImpression();
    void construireScripts();
    void actualiser();
    Popups popupsOnglet() const;
    qint64 numeroSociete() const;

    AuthViewModel &m_auth;
    GestionState &m_gestion;
    Vues m_vues;
    QHash<QString, QAction *> m_items;
    QHash<QString, QWidget *> m_contenus;
    QHash<QString, QString> m_identites;
    QPointer<QMenu> m_menuItems;
    std::optional<std::pair<qint64, QUrl>> m_siteCharge;
    std::optional<qint64> m_societeSite;
    TacheCle m_tacheSite;
    QPointer<QWidget> m_popupSociete;
    bool m_construction = false;
};
