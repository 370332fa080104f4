#pragma once

#include "commun/MenuAvecHover.h"
#include "commun/TacheCle.h"

#include "EtatSpec.h"

#include <QCoroTask>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QToolBar>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

class AuthViewModel;
class RegistreFenetres;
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
        // Starts a new document of a document tab; false for any other tab.
        std::function<bool(const QString &onglet)> creerDocument;
        // Calls its function, for as long as the object lives, when the creations change.
        std::function<void(QObject *, std::function<void()>)> suivreCreations;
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
    // The default print choice of a server table: the company's templates when the list held
    // is that company's, else the first print model of its popups; none when neither exists.
    static std::optional<QString> choixImpression(const QString &table, const Popups &popups,
                                                  qint64 societe);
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
    // Asks for the company's templates and reports unless held (the client's read memory keeps
    // them half an hour); the menus follow when they arrive.
    QCoro::Task<> chargerModeles();

    // --- Actions
    // Whether Ajouter can create on the active tab now.
    bool creationPossible() const;
    void creer();
    // Opens the new record's window of the tabs both Ajouter and the menu bar's "Nouveau"
    // create on: a contact, a product, a payment window, else a document of the tab's table.
    static void ouvrirCreation(RegistreFenetres &registre, const QString &onglet,
                               const QUuid &instance);
    void reduire();
    void chercherChamp(const QString &libelle);
    void imprimerParDefaut(const QString &genre);
    std::optional<QString> modeleImpressionParDefaut() const;
    // Keeps the model in the state and runs it (for now: tells the user it is not available).
    void choisirModele(const QString &nom, const QString &genre);
    // The company's print templates of the active tab's table, each "🎨 " + name.
    QStringList modelesApp() const;
    // The report definitions of the active tab's table ("Répertoire" without one), by name.
    QList<EtatSpec> etatsOnglet() const;
    static QList<EtatSpec> etatsDeTable(const QList<EtatSpec> &etats, const QString &table);
    // Opens a report on the displayed records, or on the selected ones among them when more
    // than one is selected.
    void ouvrirEtat(const EtatSpec &etat);
    static QList<qint64> idsEtat(const QList<qint64> &affiches, const QSet<qint64> &selection);

    // --- Sort
    struct ColonneTri
    {
        QString cle;
        QString titre;
        bool operator==(const ColonneTri &) const = default;
    };
    struct TriCourant
    {
        QString cle;
        bool descendant = false;
        bool operator==(const TriCourant &) const = default;
    };
    // The columns the Trier menu offers on the active tab.
    QList<ColonneTri> colonnesTri() const;
    std::optional<TriCourant> triCourant() const;
    // Sorts the active tab on a column: the current column reverses, another starts ascending.
    void trier(const QString &cle);
    // Reverses the current sort; nothing without one.
    void inverserTri();
    void remplirMenuTri(QMenu &menu, const QStringList &modeles);

    // Opens the company window on its settings, at a document type when one is given.
    void ouvrirParametrage(std::optional<int> type = std::nullopt);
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
    // The reports of the company in use as its last load answered: the shared list may be
    // another company's when replies cross, and another company's are never offered.
    std::optional<std::pair<qint64, QList<EtatSpec>>> m_etats;
    TacheCle m_tacheModeles;
    TacheCle m_tacheSite;
    QPointer<QWidget> m_popupSociete;
    bool m_construction = false;
};
