/*
 * Builds the toolbar that acts on the active tab: create, duplicate, search, sort, print, delete,
 * and change company or connection. The constructor creates the items once and ties the models'
 * signals to actualiser(), which sets the buttons' state again and rebuilds the search, print and
 * script groups when their identity changes. A change of company also starts chargerSite() and
 * chargerModeles(), whose results are stored with their company's number and ignored for any
 * other. Most actions are handed on to the window registry, the notifications or GestionState.
 */
#include "gestion/BarreOutilsGestion.h"

#include "commun/FenetresValeurs.h"
#include "commun/Icone4D.h"
#include "commun/Icones.h"
#include "commun/Notifications.h"
#include "commun/Raccourcis.h"
#include "commun/RegistreFenetres.h"
#include "commun/TexteMenu.h"
#include "listes/ColonneSpec.h"
#include "listes/ColonnesRepertoire.h"
#include "listes/MenuIcone.h"
#include "listes/MenuModeles.h"
#include "listes/MenuModelesDoc.h"
#include "session/AuthViewModel.h"
#include "session/DemandesFenetres.h"
#include "session/EntreeConnexion.h"
#include "session/GestionState.h"
#include "session/SocieteDemo.h"

#include "APIEndpoint.h"
#include "APIError.h"
#include "AppelAction.h"
#include "ChampRecherche.h"
#include "EtatService.h"
#include "EtatSpec.h"
#include "LigneBrute.h"
#include "ModeleService.h"
#include "Reglages.h"
#include "TypesParametrage.h"

#include <QCollator>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QMenu>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Carries its own dash, so it can be appended as it is to the tooltip of a greyed button.
const QString bientot = u" — bientôt disponible"_s;

// The company record reply: {"societe": row}; the row absent or null gives none.
struct ReponseSite
{
    std::optional<LigneBrute> societe;

    // Absence has two levels: no value at all when the reply is not an object, and a value with an
    // empty societe when the reply is an object without a company row. chargerSite() finds no
    // domain in either case.
    static std::optional<ReponseSite> depuisJSON(const QJsonValue &json)
    {
        if (!json.isObject())
            return std::nullopt;
        const QJsonValue s = json.toObject().value(u"societe"_s);
        if (s.isUndefined() || s.isNull())
            return ReponseSite{};
        return ReponseSite{LigneBrute::depuisJSON(s)};
    }
};

QString texte(const QString &t)
{
    return Raccourcis::adapterTexte(t);
}

// Empties a group before it is built again. A button may be the one whose click led here: it
// goes once the click is over.
void vider(QWidget *groupe)
{
    // Direct children only: the inner parts of a button go with it.
    for (QWidget *w : groupe->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        w->hide();
        // deleteLater() leaves the old button among the children until control returns to the
        // event loop. Without a name it can no longer be found by bouton() in place of its
        // replacement, nor shown again by montrer().
        w->setObjectName(QString());
        groupe->layout()->removeWidget(w);
        w->deleteLater();
    }
}

// Widgets added to a group already on screen stay hidden until shown.
void montrer(QWidget *groupe)
{
    // vider() has taken the name off the outgoing buttons, so a named child is a new one. Every
    // widget put in a group must therefore get its object name before this runs.
    for (QWidget *w : groupe->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!w->objectName().isEmpty())
            w->show();
}

// The company's document types; a failed load offers none.
QCoro::Task<QList<TypesParametrage::TypeDoc>> typesSansErreur(qint64 societe)
{
    // The error is caught inside this task, so chargerSite() can await it without a try of its
    // own, even after its other read has failed.
    try {
        co_return (co_await TypesParametrage::chargerTypes(societe)).types;
    } catch (const APIError &) {
        co_return {};
    }
}

} // namespace

BarreOutilsGestion::BarreOutilsGestion(AuthViewModel &auth, GestionState &gestion, Vues vues,
                                       QWidget *parent)
    : QToolBar(u"Gestion"_s, parent),
      ouvrirUrl([](const QUrl &url) { QDesktopServices::openUrl(url); }), m_auth(auth),
      m_gestion(gestion), m_vues(std::move(vues))
{
    setObjectName(u"gestion"_s);
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(20, 20));
    // With this policy a right click reaches contextMenuEvent(), which offers the list of items to
    // show or hide.
    setContextMenuPolicy(Qt::DefaultContextMenu);

    // Navigation.
    auto *ajouter = creerBouton("ajouter", u"Ajouter"_s);
    connect(ajouter, &QToolButton::clicked, this, &BarreOutilsGestion::creer);
    ajouterItem(u"ajouter"_s, ajouter);
    auto *dupliquer = creerBouton("dupliquer", u"Dupliquer"_s);
    connect(dupliquer, &QToolButton::clicked, this,
            [] { Notifications::shared().poster(Notifications::dupliquerSelection); });
    ajouterItem(u"dupliquer"_s, dupliquer);
    // The key belongs to the toolbar and not to the button, so it still works when the item has
    // been hidden from the bar. It follows the button's enabled state, which is false in the
    // directory.
    auto *raccourciDupliquer = new QAction(this);
    raccourciDupliquer->setShortcut(Raccourcis::sequence(Commande::dupliquer));
    raccourciDupliquer->setShortcutContext(Qt::WindowShortcut);
    connect(raccourciDupliquer, &QAction::triggered, dupliquer, [dupliquer] {
        if (dupliquer->isEnabled())
            dupliquer->click();
    });
    addAction(raccourciDupliquer);

    // Principal.
    ajouterItem(u"chercher"_s, groupe("groupeChercher"));
    addSeparator();
    // Like the search group before it and the script group after it, this one starts empty. The
    // first actualiser() fills all three, since no identity has been stored yet.
    ajouterItem(u"impression"_s, groupe("groupeImpression"));
    addSeparator();
    ajouterItem(u"scripts"_s, groupe("groupeScripts"));
    auto *supprimer = creerBouton("supprimer", u"Supprimer"_s);
    supprimer->setToolTip(texte(u"Supprimer la sélection (⌘K)"_s));
    connect(supprimer, &QToolButton::clicked, this,
            [] { Notifications::shared().poster(Notifications::supprimerSelection); });
    ajouterItem(u"supprimer"_s, supprimer);
    // Tied to reduire() and not to the reduction button, because that button is destroyed and made
    // again each time the search group is rebuilt.
    auto *raccourciReduire = new QAction(this);
    raccourciReduire->setShortcut(Raccourcis::sequence(Commande::reduire));
    raccourciReduire->setShortcutContext(Qt::WindowShortcut);
    connect(raccourciReduire, &QAction::triggered, this, &BarreOutilsGestion::reduire);
    addAction(raccourciReduire);

    auto *espace = new QWidget(this);
    espace->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(espace);

    // Primary actions.
    auto *site = creerBouton("site", u"Site web"_s);
    site->setIcon(Icones::icone(u"globe"_s));
    site->setToolTip(u"Ouvrir le site de la société"_s);
    // The address is worked out again at the click, since the company's record may have arrived
    // after the button was made.
    connect(site, &QToolButton::clicked, this, [this] {
        if (const auto url = urlSite())
            ouvrirUrl(*url);
    });
    ajouterItem(u"site-client"_s, site);

    MenuIcone societe;
    societe.titre = u"Société"_s;
    societe.icone = u"societe"_s;
    societe.hauteur = 17;
    societe.action = [] { RegistreFenetres::shared().ouvrir(u"societe"_s); };
    societe.contenu = [this](QMenu &menu) { remplirMenuSociete(menu); };
    MenuAvecHover *boutonSociete = societe.creer(this);
    boutonSociete->setObjectName(u"societe"_s);
    boutonSociete->setToolTip(
        u"Fiche Société : identité, informations, préférences (la flèche : changer de société)"_s);
    ajouterItem(u"societe"_s, boutonSociete);

    auto *utilisateurs = groupe("groupeUtilisateurs");
    auto *groupeU = new QToolButton(utilisateurs);
    groupeU->setObjectName(u"utilisateursGroupe"_s);
    habiller(groupeU, u"groupe"_s, u"Utilisateurs"_s, false);
    groupeU->setEnabled(false);
    groupeU->setToolTip(u"Utilisateurs"_s + bientot);
    utilisateurs->layout()->addWidget(groupeU);
    auto *maFiche = new QToolButton(utilisateurs);
    maFiche->setObjectName(u"maFiche"_s);
    habiller(maFiche, u"repertoire"_s, u"Utilisateur"_s, false);
    // The user is read at the click, so the window opens on whoever is signed in then.
    connect(maFiche, &QToolButton::clicked, this, [this] {
        if (m_auth.utilisateur())
            RegistreFenetres::shared().ouvrir(FenetreFicheContact{m_auth.utilisateur()->id});
    });
    utilisateurs->layout()->addWidget(maFiche);
    ajouterItem(u"utilisateurs"_s, utilisateurs);

    auto *deconnexion = new MenuAvecHover(
        [this](QMenu &menu) { remplirMenuDeconnexion(menu); },
        {u"Déconnexion"_s, Icones::icone(u"rectangle.portrait.and.arrow.right"_s), 20, 1},
        [this] { deconnecter(); }, this);
    deconnexion->setObjectName(u"deconnexion"_s);
    deconnexion->setToolTip(
        u"Se déconnecter (la flèche : passer à une société ou un compte mémorisé)"_s);
    deconnexion->setContentsMargins(14, 0, 0, 0);
    ajouterItem(u"deconnexion"_s, deconnexion);

    // The setting lists the hidden items by identifier: "ajouter,scripts" hides those two. An
    // empty setting hides nothing, and an identifier that matches no item is skipped.
    const QStringList masques =
        Reglages::texte(cleMasques).split(u',', Qt::SkipEmptyParts);
    for (const QString &id : masques)
        if (QAction *a = m_items.value(id))
            a->setVisible(false);

    for (auto signal : {&GestionState::ongletActifChange, &GestionState::popupsChange})
        connect(&gestion, signal, this, &BarreOutilsGestion::actualiser);
    connect(&gestion, &GestionState::selectionNonVideChange, this,
            &BarreOutilsGestion::actualiser);
    connect(&gestion, &GestionState::reductionsChange, this, &BarreOutilsGestion::actualiser);
    connect(&ModeleService::shared(), &ModeleService::modelesChange, this,
            &BarreOutilsGestion::actualiser);
    // Reports saved elsewhere: read again for the company in use (from the read memory when
    // nothing changed).
    connect(&EtatService::shared(), &EtatService::etatsChange, this,
            [this] { chargerModeles(); });
    // The refresh comes first so that the previous company's site and reports stop being offered
    // at once, without waiting for the two reads.
    connect(&auth, &AuthViewModel::societeChange, this, [this] {
        actualiser();
        chargerSite();
        chargerModeles();
    });
    connect(&auth, &AuthViewModel::utilisateurChange, this, &BarreOutilsGestion::actualiser);
    // Creations are counted outside this class. This hook lets the add button come back when the
    // count returns to zero, without waiting for another signal.
    if (m_vues.suivreCreations)
        m_vues.suivreCreations(this, [this] { actualiser(); });
    // Comes after every item has been added: actualiser() uses the buttons it finds by name
    // without testing them.
    actualiser();
    chargerSite();
    chargerModeles();
}

BarreOutilsGestion::~BarreOutilsGestion() = default;

// The order is that of the items in the bar, and the hide menu follows it. Each identifier listed
// here must have been given to ajouterItem(), because setItemVisible() and menuItems() use the
// action it maps to without testing it.
const QStringList &BarreOutilsGestion::identifiants()
{
    static const QStringList ids = {u"ajouter"_s,     u"dupliquer"_s,   u"chercher"_s,
                                    u"impression"_s,  u"scripts"_s,     u"supprimer"_s,
                                    u"site-client"_s, u"societe"_s,     u"utilisateurs"_s,
                                    u"deconnexion"_s};
    return ids;
}

QToolButton *BarreOutilsGestion::creerBouton(const char *nom, const QString &titre)
{
    auto *b = new QToolButton(this);
    b->setObjectName(QLatin1String(nom));
    b->setText(titre);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    return b;
}

QIcon BarreOutilsGestion::libelleOutil(const QString &icone, bool attenue)
{
    // Two icon sets are tried in turn, Icone4D first. A name found in neither gives a null icon,
    // which is returned as it is because there is nothing to dim.
    QIcon i = Icone4D::icone(icone);
    if (i.isNull())
        i = Icones::icone(icone);
    if (!attenue || i.isNull())
        return i;
    // Dimmed, not disabled: the action stays available, it only has nothing to act on.
    return QIcon(Icone4D::attenuer(i.pixmap(QSize(40, 40)), 0.35));
}

// Runs at each refresh as well as at creation, so it sets the whole look again each time. It
// leaves the enabled state alone; the callers decide that separately.
void BarreOutilsGestion::habiller(QToolButton *b, const QString &icone, const QString &titre,
                                  bool attenue)
{
    b->setText(titre);
    b->setIcon(libelleOutil(icone, attenue));
    // Records the dimmed look on the widget, since isEnabled() stays true for a dimmed button.
    b->setProperty("attenue", attenue);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setIconSize(QSize(20, 20));
}

QWidget *BarreOutilsGestion::groupe(const char *nom)
{
    auto *g = new QWidget(this);
    g->setObjectName(QLatin1String(nom));
    auto *l = new QHBoxLayout(g);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    return g;
}

// One identifier leads to two things: m_items gives the toolbar's action, through which the item
// is shown or hidden, and m_contenus gives the widget, which the groups are rebuilt in and the
// company popup is placed under.
QAction *BarreOutilsGestion::ajouterItem(const QString &id, QWidget *w)
{
    QAction *a = addWidget(w);
    a->setObjectName(id);
    a->setText(w->property("titreItem").toString().isEmpty() ? id : w->property("titreItem").toString());
    m_items.insert(id, a);
    m_contenus.insert(id, w);
    return a;
}

// An unknown identifier is ignored and nothing is saved. Otherwise the whole list of hidden items
// is written again from the actions' present state, so showing an item takes it out of the setting
// with no separate step.
void BarreOutilsGestion::setItemVisible(const QString &identifiant, bool visible)
{
    QAction *a = m_items.value(identifiant);
    if (!a)
        return;
    a->setVisible(visible);
    QStringList masques;
    for (const QString &id : identifiants())
        if (!m_items.value(id)->isVisible())
            masques.append(id);
    Reglages::ecrire(cleMasques, masques.join(u','));
}

QAbstractButton *BarreOutilsGestion::bouton(const QString &nom) const
{
    // The search goes down into the groups, so "tous" or "maFiche" is found as well as a button
    // placed directly in the bar. The type matters: the items' actions can bear the same names as
    // the buttons. The result is null when nothing matches.
    return findChild<QAbstractButton *>(nom);
}

QMenu *BarreOutilsGestion::menuItems()
{
    if (!m_menuItems)
        m_menuItems = new QMenu(this);
    // The one menu is reused, but emptied and filled again at each call so that the ticks show the
    // present state, including the changes made through setItemVisible().
    m_menuItems->clear();
    static const QHash<QString, QString> titres = {
        {u"ajouter"_s, u"Ajouter"_s},       {u"dupliquer"_s, u"Dupliquer"_s},
        {u"chercher"_s, u"Recherche"_s},    {u"impression"_s, u"Impression"_s},
        {u"scripts"_s, u"Scripts"_s},       {u"supprimer"_s, u"Supprimer"_s},
        {u"site-client"_s, u"Site web"_s},  {u"societe"_s, u"Société"_s},
        {u"utilisateurs"_s, u"Utilisateurs"_s}, {u"deconnexion"_s, u"Déconnexion"_s}};
    for (const QString &id : identifiants()) {
        QAction *a = m_menuItems->addAction(titres.value(id));
        a->setObjectName(id);
        a->setCheckable(true);
        // Set before the connection below, so that filling the menu does not itself call
        // setItemVisible() and write the setting.
        a->setChecked(m_items.value(id)->isVisible());
        connect(a, &QAction::toggled, this, [this, id](bool v) { setItemVisible(id, v); });
    }
    return m_menuItems;
}

void BarreOutilsGestion::contextMenuEvent(QContextMenuEvent *event)
{
    menuItems()->popup(event->globalPos());
    event->accept();
}

// --- What the items show

QString BarreOutilsGestion::aideCreation(const QString &onglet)
{
    static const QHash<QString, QString> aides = {
        {u"Devis"_s, u"Créer un devis brouillon (⌘N)"_s},
        {u"Commandes"_s, u"Créer une commande brouillon (⌘N)"_s},
        {u"Factures"_s, u"Créer une facture brouillon (⌘N)"_s},
        {u"Livraisons"_s, u"Créer une livraison brouillon (⌘N)"_s},
        {u"Achats"_s, u"Créer un achat brouillon (⌘N)"_s},
        {u"Produits"_s, u"Créer un produit (⌘N)"_s},
        {u"Réglements"_s, u"Réception de réglements (⌘N)"_s},
        {u"Réglements Achats"_s, u"Paiements fournisseurs (⌘N)"_s},
    };
    // A tab with no entry in the table, such as Agenda, gets the general text.
    return texte(aides.value(onglet, u"Ajouter un enregistrement (⌘N)"_s));
}

// Needs a tab that can create and a company in use. The five document tabs also wait until no
// creation is running: with one in progress, Devis gives false while Produits still gives true.
bool BarreOutilsGestion::creationDisponible(const QString &onglet, bool societe,
                                            int creationsEnCours)
{
    static const QStringList creation = {
        u"Répertoire"_s, u"Devis"_s,   u"Commandes"_s,  u"Livraisons"_s,
        u"Factures"_s,   u"Achats"_s,  u"Produits"_s,   u"Remises"_s,
        u"Transports"_s, u"Agenda"_s,  u"Réglements"_s, u"Réglements Achats"_s,
        u"SAV"_s};
    static const QStringList documents = {u"Devis"_s, u"Commandes"_s, u"Livraisons"_s,
                                          u"Factures"_s, u"Achats"_s};
    if (!creation.contains(onglet) || !societe)
        return false;
    return !documents.contains(onglet) || creationsEnCours == 0;
}

QString BarreOutilsGestion::tablePopups(const QString &onglet)
{
    // A tab with no server table uses the directory's popups. modelesApp() and
    // modeleImpressionParDefaut() look up the same map without this fallback and get an empty
    // table name instead.
    return ColonneSpec::tablesServeur().value(onglet, u"Répertoire"_s);
}

// Sums up what the rebuilt groups depend on. On Devis, with the popups loaded, two templates, one
// report and a selection, it gives "Devis|false|2|1|true"; the second field is true while the
// popups are still missing.
QString BarreOutilsGestion::identite(const QString &onglet, bool popupsCharges, int modeles,
                                     int etats, bool selection)
{
    const auto b = [](bool v) { return v ? u"true"_s : u"false"_s; };
    return onglet + u'|' + b(!popupsCharges) + u'|' + QString::number(modeles) + u'|' +
           QString::number(etats) + u'|' + b(selection);
}

Popups BarreOutilsGestion::popupsOnglet() const
{
    // When the popups have not been loaded the empty set is returned, so callers can loop over its
    // lists without a test.
    return m_gestion.popups().value(tablePopups(m_gestion.ongletActif()), Popups::vide());
}

qint64 BarreOutilsGestion::numeroSociete() const
{
    // 0 stands for no company in the comparisons with the number that templates and reports were
    // loaded for.
    return m_auth.societe() ? m_auth.societe()->id : 0;
}

// Works everything out from the models and keeps no step of its own, so any signal may call it, in
// any order and as often as needed.
void BarreOutilsGestion::actualiser()
{
    const QString onglet = m_gestion.ongletActif();
    const bool selection = m_gestion.selectionCouranteNonVide();
    const bool societe = m_auth.societe().has_value();

    auto *ajouter = qobject_cast<QToolButton *>(bouton(u"ajouter"_s));
    // Without the hook no creation is taken to be running.
    const int enCours = m_vues.creationsEnCours ? m_vues.creationsEnCours() : 0;
    const bool creation = creationDisponible(onglet, societe, enCours);
    habiller(ajouter, u"ajouter"_s, u"Ajouter"_s, false);
    ajouter->setEnabled(creation);
    ajouter->setToolTip(aideCreation(onglet) + (creation ? QString() : bientot));

    auto *dupliquer = qobject_cast<QToolButton *>(bouton(u"dupliquer"_s));
    const bool repertoire = onglet == u"Répertoire"_s;
    // Dimmed and greyed are two different things here: without a selection the button is dimmed
    // and still answers a click; only the directory disables it.
    habiller(dupliquer, u"dupliquer"_s, u"Dupliquer"_s, !selection);
    dupliquer->setEnabled(!repertoire);
    dupliquer->setToolTip(texte(u"Dupliquer les fiches sélectionnées (⌘D)"_s) +
                          (repertoire ? bientot : QString()));

    habiller(qobject_cast<QToolButton *>(bouton(u"supprimer"_s)), u"supprimer"_s,
             u"Supprimer"_s, !selection);

    // The items that follow the tab are rebuilt from scratch when their identity changes, so
    // their menus never keep another tab's entries.
    const bool etatsCourants = m_etats && m_etats->first == numeroSociete();
    // Reports loaded for another company count as zero until chargerModeles() brings this
    // company's. When they arrive the count can change the identity, which is what puts them in
    // the print menus.
    const QString id =
        identite(onglet, m_gestion.popups().contains(tablePopups(onglet)), modelesApp().size(),
                 etatsCourants ? int(m_etats->second.size()) : 0, selection);
    // One entry, stored under the search item's name, stands for all three groups, since they are
    // rebuilt together. An identity always contains its separators, so it differs from the empty
    // default and the first call always builds.
    if (m_identites.value(u"chercher"_s) != id) {
        m_identites.insert(u"chercher"_s, id);
        construireRecherche();
        construireImpression();
        construireScripts();
    }

    const auto site = urlSite();
    bouton(u"site"_s)->setEnabled(site.has_value());
    auto *maFiche = bouton(u"maFiche"_s);
    const auto &u = m_auth.utilisateur();
    // An id below 1 counts as having no record to open: the button is greyed, and its tooltip
    // still gives the user's name.
    const bool fiche = u && u->id >= 1;
    maFiche->setEnabled(fiche);
    maFiche->setToolTip(u"Ma fiche : "_s + (u ? u->nom : QString()) + (fiche ? QString() : bientot));
}

// The menus made here hold copies of the name lists read now. Popups that arrive later change the
// identity from missing to loaded, and the whole group is then built again with them.
void BarreOutilsGestion::construireRecherche()
{
    QWidget *g = m_contenus.value(u"chercher"_s);
    vider(g);
    const bool selection = m_gestion.selectionCouranteNonVide();

    auto *tous = new QToolButton(g);
    tous->setObjectName(u"tous"_s);
    habiller(tous, u"tous"_s, u"Tous"_s, false);
    tous->setToolTip(texte(u"Afficher tous les enregistrements (⌘+)"_s));
    connect(tous, &QToolButton::clicked, this, [this] { m_gestion.viderRecherche(); });
    g->layout()->addWidget(tous);

    const Popups popups = popupsOnglet();
    QStringList recherches;
    for (const LigneBrute &l : popups.recherches)
        recherches.append(l.texte(u"Nom"_s));
    auto *chercher = new MenuAvecHover(
        [this, recherches](QMenu &menu) {
            // The saved searches come first, and the separator only exists when there are some, so
            // the menu never starts with a line.
            if (!recherches.isEmpty()) {
                MenuModeles{u"de recherche"_s, recherches,
                            [this](const QString &n) { choisirModele(n, u"recherche"_s); }}
                    .remplir(menu);
                menu.addSeparator();
            }
            for (const ChampRecherche c :
                 {ChampRecherche::nom, ChampRecherche::prenom, ChampRecherche::adresse,
                  ChampRecherche::codePostal, ChampRecherche::ville, ChampRecherche::pays,
                  ChampRecherche::fonction, ChampRecherche::type, ChampRecherche::telephone,
                  ChampRecherche::email}) {
                const QString libelle = libelleChamp(c);
                // The label is more than the text of the entry: chercherChamp() stores it as the
                // field of the criterion.
                menu.addAction(libelle, this, [this, libelle] { chercherChamp(libelle); });
            }
        },
        {u"Chercher"_s, Icones::icone(u"magnifyingglass"_s), 20, 1},
        [this] { m_gestion.demanderFocusRecherche(); }, g);
    chercher->setObjectName(u"chercher"_s);
    chercher->setToolTip(texte(u"Recherche (⌘F) — clic maintenu : champs et modèles"_s));
    g->layout()->addWidget(chercher);

    QStringList tris;
    for (const LigneBrute &l : popups.tris)
        tris.append(l.texte(u"Nom"_s));
    auto *trier = new MenuAvecHover(
        [this, tris](QMenu &menu) { remplirMenuTri(menu, tris); },
        {u"Trier"_s, Icones::icone(u"arrow.up.arrow.down"_s), 20, 1},
        [this] { inverserTri(); }, g);
    trier->setObjectName(u"trier"_s);
    trier->setToolTip(
        texte(u"Trier (⌘T) — clic : inverse le sens ; clic maintenu : colonnes et modèles"_s));
    g->layout()->addWidget(trier);

    auto *reduction = new QToolButton(g);
    reduction->setObjectName(u"reduction"_s);
    // Dimmed without a selection, as the delete button is; the click is still passed on to
    // reduire().
    habiller(reduction, u"selection"_s, u"Réduction"_s, !selection);
    reduction->setToolTip(
        texte(u"Limite l'affichage aux enregistrements sélectionnés (⌘-)"_s));
    connect(reduction, &QToolButton::clicked, this, &BarreOutilsGestion::reduire);
    g->layout()->addWidget(reduction);

    auto *ensembles = new QToolButton(g);
    ensembles->setObjectName(u"ensembles"_s);
    habiller(ensembles, u"ensembles"_s, u"Sélections mémorisées"_s, false);
    ensembles->setToolTip(
        u"Sélections mémorisées : mémoriser des sélections, les cumuler, croiser ou soustraire"_s);
    connect(ensembles, &QToolButton::clicked, this,
            [] { RegistreFenetres::shared().ouvrir(u"ensembles"_s); });
    g->layout()->addWidget(ensembles);
    montrer(g);
}

void BarreOutilsGestion::construireImpression()
{
    QWidget *g = m_contenus.value(u"impression"_s);
    vider(g);
    const bool selection = m_gestion.selectionCouranteNonVide();
    const Popups popups = popupsOnglet();
    const bool parDefaut = modeleImpressionParDefaut().has_value();

    // Makes the menu shared by print and preview, which differ only in title, in whether scripts
    // are left out and in the kind posted. A template picked in the menu is posted with true as
    // last argument, while imprimerParDefaut() posts the default one with false.
    const auto menuDoc = [this, popups](const QString &titre, bool sansScripts,
                                        const QString &genre) {
        MenuModelesDoc m;
        m.titre = titre;
        m.app = modelesApp();
        m.quatreD = popups.entreesImpression(sansScripts);
        m.etats = etatsOnglet();
        m.ouvrirEtat = [this](const EtatSpec &etat) { ouvrirEtat(etat); };
        m.action = [genre](const QString &modele) {
            Notifications::shared().posterImpression(genre, modele, true);
        };
        return m;
    };
    MenuIcone imprimer;
    imprimer.titre = u"Imprimer"_s;
    imprimer.icone = u"imprimer"_s;
    // Both a selection and a default template are needed; either one missing sets the flag. The
    // preview copies the result, so the two buttons always agree.
    imprimer.grise = !(selection && parDefaut);
    imprimer.action = [this] { imprimerParDefaut(u"impression"_s); };
    imprimer.contenu = menuDoc(u"d'impression"_s, false, u"impression"_s);
    MenuIcone apercu;
    apercu.titre = u"Aperçu"_s;
    apercu.icone = u"apercu"_s;
    apercu.grise = imprimer.grise;
    apercu.action = [this] { imprimerParDefaut(u"aperçu"_s); };
    apercu.contenu = menuDoc(u"d'aperçu"_s, true, u"aperçu"_s);
    // The order of this list decides what a plain click uses: its first name. The click tests the
    // selection again and does nothing when there is none or when the list is empty.
    const QStringList mails = popups.mailsParDefautDabord(numeroSociete());
    MenuIcone mailing;
    mailing.titre = u"Mailing"_s;
    mailing.icone = u"mail"_s;
    mailing.grise = !selection;
    mailing.action = [this, mails] {
        if (m_gestion.selectionCouranteNonVide() && !mails.isEmpty())
            choisirModele(mails.first(), u"mail"_s);
    };
    mailing.contenu = MenuModeles{u"de mail"_s, mails,
                                  [this](const QString &n) { choisirModele(n, u"mail"_s); }};
    for (const auto &[m, nom] : {std::pair{&imprimer, "imprimer"}, std::pair{&apercu, "apercu"},
                                 std::pair{&mailing, "mailing"}}) {
        MenuAvecHover *b = m->creer(g);
        b->setObjectName(QLatin1String(nom));
        g->layout()->addWidget(b);
    }
    montrer(g);
}

void BarreOutilsGestion::construireScripts()
{
    QWidget *g = m_contenus.value(u"scripts"_s);
    vider(g);
    MenuIcone scripts;
    scripts.titre = u"Scripts"_s;
    scripts.icone = u"script-petit"_s;
    // The button is built inactive on every tab; the group is still rebuilt with the other two.
    scripts.actif = false;
    MenuAvecHover *b = scripts.creer(g);
    b->setObjectName(u"scripts"_s);
    g->layout()->addWidget(b);
    montrer(g);
}

// --- Actions

bool BarreOutilsGestion::creationPossible() const
{
    const int enCours = m_vues.creationsEnCours ? m_vues.creationsEnCours() : 0;
    return creationDisponible(m_gestion.ongletActif(), m_auth.societe().has_value(), enCours);
}

void BarreOutilsGestion::creer()
{
    const QString onglet = m_gestion.ongletActif();
    // Tested again with the values of the moment: a creation may have started since the button was
    // last refreshed.
    if (!creationPossible())
        return;
    auto &registre = RegistreFenetres::shared();
    // A new record has number 0, so a fresh identifier is what makes two requests for a new record
    // differ.
    const QUuid instance = QUuid::createUuid();
    // Four tabs open their window directly. The others are offered to creerDocument first, and
    // ouvrirCreation() takes over when that hook is absent or answers false.
    if (onglet == u"Remises"_s)
        registre.ouvrir(FenetreRemise{0, instance});
    else if (onglet == u"Agenda"_s)
        registre.ouvrir(FenetreAgenda{0, instance, std::nullopt});
    else if (onglet == u"Transports"_s)
        registre.ouvrir(FenetreTransport{0, instance});
    else if (onglet == u"SAV"_s)
        registre.ouvrir(FenetreSAV{0, instance});
    else if (!(m_vues.creerDocument && m_vues.creerDocument(onglet)))
        ouvrirCreation(registre, onglet, instance);
}

void BarreOutilsGestion::ouvrirCreation(RegistreFenetres &registre, const QString &onglet,
                                        const QUuid &instance)
{
    // The settlement tabs are told apart in two steps: both names start with "Réglements", the
    // exact name opens the receipts window and "Réglements Achats" the payments one. Those two are
    // opened by name alone, so the instance is not used for them.
    if (onglet == u"Répertoire"_s)
        registre.ouvrir(FenetreNouvelleFicheRepertoire{instance, std::nullopt});
    else if (onglet == u"Produits"_s)
        registre.ouvrir(FenetreProduit{0, instance});
    else if (onglet.startsWith(u"Réglements"_s))
        registre.ouvrir(onglet == u"Réglements"_s ? u"reglements"_s : u"paiements"_s);
    else
        // Without the document store, the new document's window opens on its table.
        registre.ouvrir(FenetreDevis{0, instance, onglet});
}

void BarreOutilsGestion::reduire()
{
    // The directory's rows are held by GestionState, which can narrow them itself; the other lists
    // are asked through a notification.
    if (m_gestion.ongletActif() == u"Répertoire"_s)
        m_gestion.reduireASelection();
    else
        Notifications::shared().poster(Notifications::reduireSelection);
}

void BarreOutilsGestion::chercherChamp(const QString &libelle)
{
    // Only the directory gets a criterion; on the other tabs the choice of a field just moves the
    // focus to the search.
    if (m_gestion.ongletActif() == u"Répertoire"_s) {
        CritereListe c;
        c.id = QUuid::createUuid();
        c.champ = libelle;
        c.genre = CritereListe::Genre::texte;
        c.operateur = CritereListe::Operateur::commencePar;
        QList<CritereListe> criteres = m_gestion.criteresListe().value(u"Répertoire"_s);
        // Added after the criteria already there, with no value set yet. Choosing the same field
        // twice gives two criteria, told apart by their id.
        criteres.append(c);
        m_gestion.definirCriteres(u"Répertoire"_s, criteres);
    }
    m_gestion.demanderFocusRecherche();
}

std::optional<QString> BarreOutilsGestion::choixImpression(const QString &table,
                                                           const Popups &popups, qint64 societe)
{
    const auto &modeles = ModeleService::shared();
    // With templates loaded for company 3 and company 5 in use, the service is not asked: a first
    // server model named "Facture" gives "📄 Facture", and an empty list gives no choice, which
    // greys the print buttons.
    if (modeles.societeChargee() == societe)
        return modeles.titreParDefaut(table, popups);
    // Another company's templates are never offered: the server's models alone.
    if (!popups.impressionsWP.isEmpty())
        return u"📄 "_s + popups.impressionsWP.first();
    return std::nullopt;
}

std::optional<QString> BarreOutilsGestion::modeleImpressionParDefaut() const
{
    return choixImpression(ColonneSpec::tablesServeur().value(m_gestion.ongletActif()),
                           popupsOnglet(), numeroSociete());
}

QStringList BarreOutilsGestion::modelesApp() const
{
    const auto &modeles = ModeleService::shared();
    // Until the service has loaded the company in use, no template is listed. actualiser() then
    // counts zero, and the count changes when modelesChange brings the right ones.
    if (modeles.societeChargee() != numeroSociete())
        return {};
    QStringList noms;
    for (const QString &nom :
         modeles.modelesDeTable(ColonneSpec::tablesServeur().value(m_gestion.ongletActif())))
        noms.append(u"🎨 "_s + nom);
    return noms;
}

QList<EtatSpec> BarreOutilsGestion::etatsDeTable(const QList<EtatSpec> &etats,
                                                 const QString &table)
{
    QList<EtatSpec> r;
    for (const EtatSpec &e : etats)
        if (e.base == table)
            r.append(e);
    // As a file browser orders names: case ignored, runs of digits by their value.
    QCollator ordre{QLocale(QLocale::French, QLocale::France)};
    // Numeric mode puts "Etat 2" before "Etat 10", which a plain comparison of characters would
    // reverse.
    ordre.setNumericMode(true);
    ordre.setCaseSensitivity(Qt::CaseInsensitive);
    // Names that differ only by case compare as equal; the stable sort leaves those in the order
    // they were received.
    std::stable_sort(r.begin(), r.end(), [&ordre](const EtatSpec &a, const EtatSpec &b) {
        return ordre.compare(a.nom, b.nom) < 0;
    });
    return r;
}

QList<EtatSpec> BarreOutilsGestion::etatsOnglet() const
{
    // The reports are kept with the number of their company, so those of the previous one are left
    // out here without having to be cleared on a change.
    if (!m_etats || m_etats->first != numeroSociete())
        return {};
    return etatsDeTable(m_etats->second, tablePopups(m_gestion.ongletActif()));
}

// One selected row or none means the whole list; from two on, only the selected rows are kept, in
// display order. With 5, 3, 8 shown, the selection {8, 5} gives 5, 8 and the selection {3} gives
// 5, 3, 8. A selected row that is no longer shown is left out.
QList<qint64> BarreOutilsGestion::idsEtat(const QList<qint64> &affiches,
                                          const QSet<qint64> &selection)
{
    if (selection.size() <= 1)
        return affiches;
    QList<qint64> ids;
    for (const qint64 id : affiches)
        if (selection.contains(id))
            ids.append(id);
    return ids;
}

void BarreOutilsGestion::ouvrirEtat(const EtatSpec &etat)
{
    const QString onglet = m_gestion.ongletActif();
    const bool repertoire = onglet == u"Répertoire"_s;
    QList<qint64> affiches;
    // The directory's rows are the search results themselves, while the other tabs only report the
    // ids they show. The list is taken at this moment and handed to the window as it is.
    if (repertoire) {
        affiches.reserve(m_gestion.resultats().size());
        for (const Contact &c : m_gestion.resultats())
            affiches.append(c.id);
    } else {
        affiches = m_gestion.idsAffiches().value(onglet);
    }
    const auto &selections = m_gestion.selections();
    const QList<qint64> ids =
        idsEtat(affiches, repertoire ? selections.repertoire : selections.liste);
    // Only the name given to the window changes for this tab; the table still comes from the
    // report's own base.
    const QString nomOnglet = onglet == u"Détail"_s ? u"Détail facturé"_s : onglet;
    RegistreFenetres::shared().ouvrir(
        FenetreEtat{QUuid::createUuid(), etat.base, nomOnglet, ids, etat.id});
}

// --- Sort

QList<BarreOutilsGestion::ColonneTri> BarreOutilsGestion::colonnesTri() const
{
    const QString onglet = m_gestion.ongletActif();
    QList<ColonneTri> r;
    if (onglet == u"Répertoire"_s) {
        // Key and title are two things: "Code Postal" is what the sort receives and "CP" what the
        // menu shows. Six fixed columns come first, followed by those of the sub-fields in use.
        r = {{u"Nom"_s, u"Société ou Nom et prénom"_s}, {u"Code Postal"_s, u"CP"_s},
             {u"Ville"_s, u"Ville"_s},                  {u"T-Téléphone"_s, u"Téléphone"_s},
             {u"T-Mobile"_s, u"Mobile"_s},              {u"T-eMail"_s, u"eMail"_s}};
        for (const ColonneSpec &c :
             ColonnesRepertoire::colonnes(m_gestion.sousChamps().value(u"Répertoire"_s)))
            r.append({c.cle, c.titre});
        return r;
    }
    const QString table = ColonneSpec::tablesServeur().value(onglet);
    const auto [propres, autres] =
        ColonneSpec::colonnes(onglet, m_gestion.sousChamps().value(table));
    // The tab's own columns come before the others, and the menu keeps that order.
    for (const QList<ColonneSpec> *liste : {&propres, &autres})
        for (const ColonneSpec &c : *liste)
            r.append({c.cle, c.titre});
    return r;
}

std::optional<BarreOutilsGestion::TriCourant> BarreOutilsGestion::triCourant() const
{
    const QString onglet = m_gestion.ongletActif();
    if (onglet == u"Répertoire"_s) {
        // Of the directory's sort only the first key is reported, so the menu marks a single
        // column.
        if (m_gestion.tri().isEmpty())
            return std::nullopt;
        const TriContact &t = m_gestion.tri().first();
        return TriCourant{t.cle, t.order == TriContact::Ordre::decroissant};
    }
    const auto &demande = m_gestion.triDemande();
    // The last request is shared by all the tabs. One made on Devis must not be taken for the sort
    // of Factures, so a request from another tab counts as no sort.
    if (!demande || demande->onglet != onglet)
        return std::nullopt;
    return TriCourant{demande->cle, demande->descendant};
}

void BarreOutilsGestion::trier(const QString &cle)
{
    const auto courant = triCourant();
    // The same key again turns the order round, and a new key starts ascending: choosing "Ville"
    // three times in a row gives ascending, descending, ascending.
    const bool descendant = courant && courant->cle == cle ? !courant->descendant : false;
    const QString onglet = m_gestion.ongletActif();
    if (onglet == u"Répertoire"_s) {
        // The directory's search sorts again at once on its new key.
        m_gestion.setTri({TriContact{
            cle, descendant ? TriContact::Ordre::decroissant : TriContact::Ordre::croissant}});
        return;
    }
    // One counter for every tab: the same key asked again is still a new request.
    const auto &avant = m_gestion.triDemande();
    // The new number is worked out from the old request before that one is replaced; the very
    // first request gets number 1.
    m_gestion.setTriDemande(
        GestionState::TriDemande{onglet, cle, descendant, (avant ? avant->numero : 0) + 1});
}

void BarreOutilsGestion::inverserTri()
{
    // Asking trier() for the key already in use is what reverses it. With no sort on this tab the
    // click does nothing.
    if (const auto courant = triCourant())
        trier(courant->cle);
}

void BarreOutilsGestion::remplirMenuTri(QMenu &menu, const QStringList &modeles)
{
    if (!modeles.isEmpty()) {
        MenuModeles{u"de tri"_s, modeles,
                    [this](const QString &n) { choisirModele(n, u"tri"_s); }}
            .remplir(menu);
        menu.addSeparator();
    }
    const auto courant = triCourant();
    for (const ColonneTri &c : colonnesTri()) {
        QAction *a = menu.addAction(texteMenu(c.titre), this, [this, cle = c.cle] { trier(cle); });
        // The entry shows the title only, so the key is kept as its data for whoever needs to know
        // which column it stands for.
        a->setData(c.cle);
        if (courant && courant->cle == c.cle)
            a->setIcon(Icones::icone(courant->descendant ? u"chevron.down"_s : u"chevron.up"_s));
    }
}

void BarreOutilsGestion::imprimerParDefaut(const QString &genre)
{
    // The default is looked up again at the click; when there is none, nothing is posted.
    if (const auto modele = modeleImpressionParDefaut())
        Notifications::shared().posterImpression(genre, *modele, false);
}

void BarreOutilsGestion::choisirModele(const QString &nom, const QString &genre)
{
    // The choice is stored first because the next call receives only the window to work in, not
    // the template.
    m_gestion.setModeleChoisi(GestionState::ModeleChoisi{genre, nom});
    m_gestion.traiterModeleChoisi(window());
}

// The order counts: the wanted type and tab are recorded before the window is opened, so they are
// already there while it is being built; the two notifications follow, for a window that was open
// before. Without a type, the tab is asked for with no type in particular.
void BarreOutilsGestion::ouvrirParametrage(std::optional<int> type)
{
    DemandesFenetres::demanderType(type);
    DemandesFenetres::demanderOnglet(u"Paramétrage"_s);
    RegistreFenetres::shared().ouvrir(u"societe"_s);
    Notifications::shared().poster(Notifications::societeOnglet);
    Notifications::shared().poster(Notifications::parametrageType);
}

void BarreOutilsGestion::afficherChoixSociete(bool afficher)
{
    if (!afficher) {
        if (m_popupSociete)
            m_popupSociete->close();
        return;
    }
    // At most one chooser at a time, and none when no view was supplied for it.
    if (m_popupSociete || !m_vues.choixSociete)
        return;
    auto *popup = new QWidget(this, Qt::Popup);
    popup->setObjectName(u"popupChoixSociete"_s);
    // The popup destroys itself when it closes, whether by a click outside, by the choice of a
    // company or by this method called with false.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto *l = new QVBoxLayout(popup);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_vues.choixSociete(popup));
    popup->resize(320, 420);
    QWidget *ancre = m_contenus.value(u"societe"_s);
    // The popup is centred under the company button. It has to be resized first, as its width is
    // used: with the button's centre at x 500 on the screen, a popup 320 wide starts at 340.
    const QPoint bas = ancre->mapToGlobal(QPoint(ancre->width() / 2, ancre->height()));
    popup->move(bas.x() - popup->width() / 2, bas.y());
    // The chooser closes itself once a company is chosen.
    connect(&m_auth, &AuthViewModel::societeChange, popup, &QWidget::close);
    m_popupSociete = popup;
    popup->show();
}

void BarreOutilsGestion::remplirMenuSociete(QMenu &menu)
{
    menu.addAction(u"Fiche Société…"_s, this,
                   [] { RegistreFenetres::shared().ouvrir(u"societe"_s); });
    const auto site = urlSite();
    QAction *backOffice = menu.addAction(u"Ouvrir le back-office…"_s, this, [this] {
        // The address is read again when the entry is chosen; the state set below only reflects
        // the moment the menu was filled.
        if (const auto url = urlSite())
            ouvrirUrl(urlBackOffice(*url));
    });
    backOffice->setEnabled(site.has_value());
    menu.addSeparator();
    const auto &types = m_gestion.typesParametrage();
    // While no document type is known, a single general entry is offered; otherwise each type has
    // its own entry, which carries the type's code.
    if (types.isEmpty())
        menu.addAction(u"Paramétrage…"_s, this, [this] { ouvrirParametrage(); });
    for (const TypesParametrage::TypeDoc &t : types)
        menu.addAction(texteMenu(t.nom), this, [this, code = t.code] { ouvrirParametrage(code); });
    // With a single company there is nothing to change to, so the entry is left out.
    if (m_auth.societesDisponibles().size() >= 2)
        menu.addAction(u"Changer de société…"_s, this, [this] { afficherChoixSociete(true); })
            ->setObjectName(u"changerSociete"_s);
}

void BarreOutilsGestion::remplirMenuDeconnexion(QMenu &menu)
{
    menu.addAction(u"Se déconnecter"_s, this, [this] { deconnecter(); })
        ->setObjectName(u"seDeconnecter"_s);
    menu.addAction(u"Autre connexion…"_s, this, [this] { autreConnexion(); })
        ->setObjectName(u"autreConnexion"_s);
    const QList<EntreeConnexion> entrees = AuthViewModel::entrees(m_auth.connexions());
    if (entrees.isEmpty())
        return;
    menu.addSeparator();
    const auto choisie = m_auth.entreeChoisie();
    const auto societe = m_auth.societe();
    for (const EntreeConnexion &e : entrees) {
        const bool memeConnexion = choisie && choisie->connexion.cle() == e.connexion.cle();
        // An entry without a company matches only when no company is in use; one with a company
        // matches on its id. Both this and the connection's key must agree, so another company of
        // the same connection can still be chosen.
        const bool memeSociete = e.societe ? societe && societe->id == e.societe->id : !societe;
        const bool courante = memeConnexion && memeSociete;
        QAction *a = menu.addAction(texteMenu(e.titre()));
        if (courante) {
            // The current entry stays in the list with a tick, but cannot be chosen.
            a->setIcon(Icones::icone(u"checkmark"_s));
            a->setEnabled(false);
        }
        connect(a, &QAction::triggered, this,
                [this, e]() -> QCoro::Task<> { co_await m_auth.changerConnexion(e); });
    }
}

QCoro::Task<> BarreOutilsGestion::deconnecter()
{
    QPointer<AuthViewModel> auth(&m_auth);
    co_await auth->deconnecter();
}

QCoro::Task<> BarreOutilsGestion::autreConnexion()
{
    // After the wait only this local pointer is used. Reading m_auth would go through the toolbar,
    // which may be gone once the user is signed out, and the pointer becomes null if the model
    // itself has been destroyed.
    QPointer<AuthViewModel> auth(&m_auth);
    co_await auth->deconnecter();
    if (auth)
        auth->choisir(std::nullopt);
}

// --- Site

std::optional<QUrl> BarreOutilsGestion::urlSite(
    std::optional<qint64> societe, const std::optional<std::pair<qint64, QUrl>> &siteCharge,
    const QString &siteSociete9)
{
    // The sources are tried in order: the site read from the company's record, then the setting
    // for company 9, then the address of a demonstration company. With no company there is no
    // site.
    if (!societe)
        return std::nullopt;
    // The loaded site carries the number of its company, so after a change the previous company's
    // site is passed over, though it is still stored.
    if (siteCharge && siteCharge->first == *societe)
        return siteCharge->second;
    if (*societe == 9) {
        // Strict parsing rejects a malformed address instead of repairing it. The setting must
        // also use https; anything else gives no site, without trying the demonstration companies.
        const QUrl url(siteSociete9, QUrl::StrictMode);
        if (!siteSociete9.isEmpty() && url.isValid() && url.scheme() == u"https"_s)
            return url;
        return std::nullopt;
    }
    if (const auto demo = SocieteDemo::depuisId(int(*societe)))
        return demo->urlBackOffice();
    return std::nullopt;
}

std::optional<QUrl> BarreOutilsGestion::urlSite() const
{
    const auto s = m_auth.societe();
    return urlSite(s ? std::optional(s->id) : std::nullopt, m_siteCharge,
                   Reglages::texte(cleSiteSociete9));
}

std::optional<QUrl> BarreOutilsGestion::siteDepuisDomaine(const QString &domaine)
{
    const QString d = domaine.trimmed();
    if (d.isEmpty())
        return std::nullopt;
    const QUrl url(u"https://"_s + d, QUrl::StrictMode);
    // The host must be the whole text. A domain followed by a port or a path parses well, but its
    // host is then shorter than what was entered, and it is refused.
    if (!url.isValid() || url.host() != d)
        return std::nullopt;
    return url;
}

QUrl BarreOutilsGestion::urlBackOffice(const QUrl &site)
{
    QUrl url = site;
    QString chemin = url.path();
    // Adds the missing slash so the two parts always join the same way: an empty path gives
    // "/admin/index", while "/boutique" and "/boutique/" both give "/boutique/admin/index".
    if (!chemin.endsWith(u'/'))
        chemin += u'/';
    url.setPath(chemin + u"admin/index"_s);
    return url;
}

QCoro::Task<> BarreOutilsGestion::chargerSite()
{
    const auto societe = m_auth.societe();
    const std::optional<qint64> numero = societe ? std::optional(societe->id) : std::nullopt;
    // A change signal for the company already asked for does not start a second read. The number
    // is stored before the read, so a read that fails is not started again for the same company
    // either.
    if (numero == m_societeSite && numero)
        co_return;
    m_societeSite = numero;
    // Taken before the test for a company, so that losing the company also counts as a new start.
    // Each run tests its own token after its waits, before applying anything.
    auto jeton = m_tacheSite.demarrer();
    if (!numero)
        co_return;
    // The toolbar and the state may each be destroyed during the waits, so both are held by
    // guarded pointers.
    QPointer<BarreOutilsGestion> moi(this);
    QPointer<GestionState> gestion(&m_gestion);
    // The previous company's types go at once; until the new ones are in, the company menu offers
    // its general entry.
    m_gestion.setTypesParametrage({});
    // Asked alongside the record; both are applied once both are in.
    QCoro::Task<QList<TypesParametrage::TypeDoc>> types = typesSansErreur(*numero);
    std::optional<ReponseSite> reponse;
    // Held in named locals, which stay alive in the coroutine's frame for the whole wait.
    const APIEndpoint point = APIEndpoint::societe();
    const QString action = u"lire"_s;
    try {
        reponse = co_await lectureAction<ReponseSite>(point, *numero, action);
    } catch (const APIError &) {
        // Without the record the site stays unknown; nothing is said.
    }
    // Awaited whether or not the record could be read, so the types are still applied when the
    // site is unknown.
    const QList<TypesParametrage::TypeDoc> typesLus = co_await std::move(types);
    // Has to come before any use of a member, m_auth included, since the toolbar may no longer
    // exist.
    if (!moi || !jeton || !gestion)
        co_return;
    // The company in use may have changed during the waits; results for another one are dropped.
    const auto maintenant = m_auth.societe();
    if (!maintenant || maintenant->id != *numero)
        co_return;
    if (reponse && reponse->societe)
        if (const auto url = siteDepuisDomaine(reponse->societe->texte(u"Domaine"_s))) {
            // Stored before the refresh, which reads it through urlSite() to enable the site
            // button. When the record gives no usable domain, neither the refresh nor the signal
            // takes place.
            m_siteCharge = std::pair{*numero, *url};
            actualiser();
            Q_EMIT siteChange();
        }
    m_gestion.setTypesParametrage(typesLus);
}

QCoro::Task<> BarreOutilsGestion::chargerModeles()
{
    const auto societe = m_auth.societe();
    auto jeton = m_tacheModeles.demarrer();
    if (!societe)
        co_return;
    // The number is fixed before the first wait, so both reads and the stored result concern the
    // same company even if another is chosen meanwhile.
    const qint64 numero = societe->id;
    QPointer<BarreOutilsGestion> moi(this);
    // Each service keeps its own list; a failure leaves the menus without that kind.
    co_await ModeleService::shared().charger(numero, false);
    // Tested after each wait, as the toolbar can go or a newer run can begin during either one.
    if (!moi || !jeton)
        co_return;
    QList<EtatSpec> etats;
    try {
        etats = co_await EtatService::shared().chargerListe(numero);
    } catch (const APIError &) {
        // The stored reports stay as they were. If they belong to another company, the number kept
        // with them already leaves them out of the menus.
        co_return;
    }
    if (!moi || !jeton)
        co_return;
    // No test of the company in use is needed here: actualiser() and etatsOnglet() compare this
    // number with the current one before using the list.
    m_etats = std::pair{numero, etats};
    actualiser();
}

#include "moc_BarreOutilsGestion.cpp"
