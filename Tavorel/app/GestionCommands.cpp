/*
 * Builds the application's menus once, shares them among the windows that ask for them, and keeps
 * their labels and enabled states in step with the session, the front window and the active tab.
 * The constructor creates the actions, connects the sources of change to actualiser() and calls it
 * a first time; actualiser() also rebuilds the activity menu when the user's tabs change. A chosen
 * action opens a window through the registry, runs a closure published by the front window, or
 * goes through nouveau(), which tries several ways of creating in a fixed order. The rules on tabs
 * are static functions that depend only on their arguments, used both to enable an item and to
 * carry it out.
 */
#include "app/GestionCommands.h"

#include "app/Sortie.h"
#include "session/AuthViewModel.h"
#include "session/DemandesFenetres.h"
#include "commun/FenetresValeurs.h"
#include "commun/Notifications.h"
#include "commun/RegistreFenetres.h"
#include "commun/TexteMenu.h"
#include "commun/ValeursFocalisees.h"
#include "gestion/BarreOutilsGestion.h"
#include "gestion/ControleurFermetureFiche.h"
#include "session/GestionState.h"

#include "TacheDetachee.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

// The callbacks are still empty while this runs and are assigned by the owner afterwards, so each
// use tests them first. The three references are kept: their objects must outlive this one.
GestionCommands::GestionCommands(AuthViewModel &auth, GestionState &gestion,
                                 RegistreFenetres &fenetres, QObject *parent)
    : QObject(parent), m_auth(auth), m_gestion(gestion), m_fenetres(fenetres)
{
    // Installed on the application, the filter sees the Show event of each window displayed from
    // now on. A window already visible gets the commands only at its next Show.
    qApp->installEventFilter(this);
    // Application menu.
    auto *app = new QMenu(QStringLiteral("&Tavorel"));
    // Actions created without a command have no key and stay out of m_actions, so the event filter
    // does not add them to the windows.
    m_apropos = creer(QStringLiteral("À propos de Tavorel"), std::nullopt);
    m_nouveautes = creer(QStringLiteral("Nouveautés…"), std::nullopt);
    auto *retours = creer(QStringLiteral("Retours et demandes…"), Commande::retours);
    m_misesAJour = creer(QStringLiteral("Rechercher les mises à jour…"), std::nullopt);
    auto *preferences = creer(QStringLiteral("Préférences…"), Commande::preferences);
    // The menu role matters on macOS, where Qt moves such items to the application menu.
    preferences->setMenuRole(QAction::PreferencesRole);
    auto *parametrage = creer(QStringLiteral("Paramétrage…"), Commande::parametrage);
    m_societe = creer(QStringLiteral("Société…"), std::nullopt);
    auto *quitter = creer(QStringLiteral("Quitter Tavorel"), Commande::quitter);
    quitter->setMenuRole(QAction::QuitRole);
    app->addActions({m_apropos, m_nouveautes, retours, m_misesAJour});
    app->addSeparator();
    app->addActions({preferences, parametrage, m_societe});
    app->addSeparator();
    app->addAction(quitter);

    connect(m_apropos, &QAction::triggered, this, [this] { m_fenetres.ouvrir(QStringLiteral("apropos")); });
    connect(m_nouveautes, &QAction::triggered, this,
            [this] { m_fenetres.ouvrir(QStringLiteral("nouveautes")); });
    connect(retours, &QAction::triggered, this, [this] { m_fenetres.ouvrir(QStringLiteral("retours")); });
    connect(m_misesAJour, &QAction::triggered, this, [this] {
        // Tested when the item is chosen, because the callback is assigned after construction.
        // Without it the item does nothing.
        if (rechercherMisesAJour)
            rechercherMisesAJour();
    });
    connect(preferences, &QAction::triggered, this,
            [this] { m_fenetres.ouvrir(QStringLiteral("preferences")); });
    connect(parametrage, &QAction::triggered, this, [this] {
        // The company window opens on (or switches to) its settings tab.
        DemandesFenetres::demanderOnglet(QStringLiteral("Paramétrage"));
        m_fenetres.ouvrir(QStringLiteral("societe"));
        Notifications::shared().poster(Notifications::societeOnglet);
    });
    connect(m_societe, &QAction::triggered, this, [this] { m_fenetres.ouvrir(QStringLiteral("societe")); });
    // Queued: the quit closes the windows, the one whose menu or key started it too.
    connect(quitter, &QAction::triggered, this, [] { Sortie::quitter(); },
            Qt::QueuedConnection);

    // File menu.
    auto *fichier = new QMenu(QStringLiteral("&Fichier"));
    auto *nouveauItem = creer(QStringLiteral("Nouveau"), Commande::nouveau);
    m_deconnexion = creer(QStringLiteral("Déconnexion"), std::nullopt);
    auto *fermer = creer(QStringLiteral("Fermer"), Commande::fermer);
    auto *enregistrer = creer(QStringLiteral("Enregistrer"), Commande::enregistrer);
    auto *apercu = creer(QStringLiteral("Aperçu"), Commande::apercu);
    auto *imprimer = creer(QStringLiteral("Imprimer…"), Commande::imprimer);
    auto *mail = creer(QStringLiteral("Envoyer par e-mail…"), Commande::mail);
    fichier->addAction(nouveauItem);
    fichier->addSeparator();
    fichier->addAction(m_deconnexion);
    fichier->addSeparator();
    fichier->addActions({fermer, enregistrer});
    fichier->addSeparator();
    fichier->addActions({apercu, imprimer, mail});

    connect(nouveauItem, &QAction::triggered, this, &GestionCommands::nouveau);
    // Logging out is asynchronous: the menu action returns at once, and the items follow through
    // the session's signals.
    connect(m_deconnexion, &QAction::triggered, this,
            [this] { lancerDetache(m_auth.deconnecter()); });
    connect(fermer, &QAction::triggered, this, [] {
        // The key is the application's: while a list of choices is open (a combo box's, a
        // menu), Escape is that list's and closes it only.
        if (QWidget *liste = QApplication::activePopupWidget()) {
            // Stops after closing the popup, so one key press closes one thing: the list first,
            // the window at the next press.
            liste->close();
            return;
        }
        // Any window but the management window closes as its close button would: a record
        // window through its guard (it still asks, and an open product suggestion list closes
        // first), any other (About, the release notes, the preferences…) at once.
        QWidget *f = ValeursFocalisees::fenetreCle();
        // Repeats the condition that disables the item, read at the time of the key press, since
        // the front window may have changed since the last refresh.
        if (!f || ValeursFocalisees::fenetreActive() == FenetreActive::gestion)
            return;
        // Only windows that have a guard get the Escape handling; for the others the lookup gives
        // null and a plain close request is sent.
        if (auto *garde = ControleurFermetureFiche::de(f))
            garde->toucheEchap();
        else
            f->close();
    });
    // Each processing item reads the window's actions again when chosen.
    const auto traitement = [](std::function<void()> ActionsTraitement::*membre) {
        // One function serves the four items: it receives which field of the processing structure
        // to run. For "Enregistrer" the field is `enregistrer`, and it runs only if the window in
        // front has published it at that moment.
        return [membre] {
            const auto t = ValeursFocalisees::traitements();
            if (t && (*t).*membre)
                ((*t).*membre)();
        };
    };
    connect(enregistrer, &QAction::triggered, this, traitement(&ActionsTraitement::enregistrer));
    connect(apercu, &QAction::triggered, this, traitement(&ActionsTraitement::apercu));
    connect(imprimer, &QAction::triggered, this, traitement(&ActionsTraitement::imprimer));
    connect(mail, &QAction::triggered, this, traitement(&ActionsTraitement::mail));

    // Activity menu: rebuilt with the user's tabs.
    m_menuActivite = new QMenu(QStringLiteral("&Activité"));

    // Window menu.
    auto *fenetre = new QMenu(QStringLiteral("F&enêtre"));
    auto *gestionItem = creer(QStringLiteral("Gestion"), Commande::gestion);
    auto *assistant = creer(QStringLiteral("Assistant IA"), Commande::assistant);
    fenetre->addActions({gestionItem, assistant});
    connect(gestionItem, &QAction::triggered, this, [this] { m_fenetres.ouvrir(QStringLiteral("gestion")); });
    connect(assistant, &QAction::triggered, this, [this] { m_fenetres.ouvrir(QStringLiteral("ia")); });

    // This list owns the menus: they have no parent, and adding them to a menu bar does not hand
    // them over. The destructor frees them.
    m_menus = {app, fichier, m_menuActivite, fenetre};
    for (auto *m : std::as_const(m_menus)) {
        m->setParent(nullptr);
        // Refreshing just before a menu opens catches what no signal connected here reports, such
        // as the visibility of the main window's toolbar, on which the "Nouveau" item may depend.
        connect(m, &QMenu::aboutToShow, this, &GestionCommands::actualiser);
    }

    connect(&ValeursFocalisees::shared(), &ValeursFocalisees::change, this, &GestionCommands::actualiser);
    connect(&m_auth, &AuthViewModel::isAuthenticatedChange, this, &GestionCommands::actualiser);
    connect(&m_auth, &AuthViewModel::societeChange, this, &GestionCommands::actualiser);
    connect(&m_auth, &AuthViewModel::utilisateurChange, this, &GestionCommands::actualiser);
    connect(&m_gestion, &GestionState::ongletActifChange, this, &GestionCommands::actualiser);
    // Must stay last: it dereferences the actions found in m_actions and the activity menu without
    // testing them, so all of them have to exist.
    actualiser();
}

GestionCommands::~GestionCommands()
{
    // Deleting the activity menu also deletes its tab actions, which are its children. The other
    // actions are children of this object and go after this body, with QObject's destructor.
    qDeleteAll(m_menus);
}

// An application shortcut works while one of its action's widgets can take input: held by the
// menu bar alone, every command's key went dead in every window while a sheet was open over the
// management window (its release notes, a question). Each window that shows, other than a modal
// one (a question keeps its keys to itself), carries the commands too.
bool GestionCommands::eventFilter(QObject *objet, QEvent *event)
{
    // The widget test comes before the cast, because the filter receives events for objects of all
    // kinds.
    if (event->type() == QEvent::Show && objet->isWidgetType()) {
        auto *w = static_cast<QWidget *>(objet);
        const Qt::WindowType type = w->windowType();
        const char *marque = "tl.commandesApplication";
        // The window type is compared exactly, so popups, tool windows and tooltips are left out.
        // A window that was modal when shown is not marked, so it is examined again if it is shown
        // later without being modal.
        if (w->isWindow() && (type == Qt::Window || type == Qt::Dialog) &&
            w->windowModality() == Qt::NonModal && !w->property(marque).toBool()) {
            // The mark is kept on the window itself: a window hidden and shown again is not given
            // the actions twice, and the mark disappears with it.
            w->setProperty(marque, true);
            w->addActions(m_actions.values());
        }
    }
    // The event is only observed: returning false lets it reach its object.
    return false;
}

QAction *GestionCommands::creer(const QString &titre, std::optional<Commande> commande)
{
    auto *a = new QAction(titre, this);
    // One action serves every window: its key works wherever the user is.
    a->setShortcutContext(Qt::ApplicationShortcut);
    // Each command must be used for a single action: inserting the same key again would replace
    // the first action, which would then no longer be refreshed or carried by the windows.
    if (commande) {
        a->setShortcut(Raccourcis::sequence(*commande));
        m_actions.insert(*commande, a);
    }
    return a;
}

// Tabs on which "Nouveau" can create through this class. "Agenda" has a label in libelleNouveau()
// but is not listed here, so there the item is enabled only by a window's own action or by the
// toolbar.
const QStringList &GestionCommands::ongletsCreables()
{
    static const QStringList l = {
        QStringLiteral("Répertoire"), QStringLiteral("Devis"),          QStringLiteral("Commandes"),
        QStringLiteral("Livraisons"), QStringLiteral("Factures"),       QStringLiteral("Achats"),
        QStringLiteral("Produits"),   QStringLiteral("Films"),          QStringLiteral("Comptabilité"),
        QStringLiteral("Plan comptable"), QStringLiteral("Réglements"), QStringLiteral("Réglements Achats")};
    return l;
}

// A subset of the creatable tabs, limited to one creation at a time. A name added here must be in
// ongletsCreables() too, or peutCreer() refuses it before reading this list.
const QStringList &GestionCommands::ongletsDocuments()
{
    static const QStringList l = {QStringLiteral("Devis"), QStringLiteral("Commandes"),
                                  QStringLiteral("Livraisons"), QStringLiteral("Factures"),
                                  QStringLiteral("Achats")};
    return l;
}

QString GestionCommands::libelleNouveau(const QString &onglet)
{
    static const QHash<QString, QString> titres = {
        {QStringLiteral("Répertoire"), QStringLiteral("Nouveau répertoire")},
        {QStringLiteral("Devis"), QStringLiteral("Nouveau devis")},
        {QStringLiteral("Commandes"), QStringLiteral("Nouvelle commande")},
        {QStringLiteral("Factures"), QStringLiteral("Nouvelle facture")},
        {QStringLiteral("Livraisons"), QStringLiteral("Nouvelle livraison")},
        {QStringLiteral("Réglements"), QStringLiteral("Nouveau réglement")},
        {QStringLiteral("Réglements Achats"), QStringLiteral("Nouveau paiement fournisseur")},
        {QStringLiteral("Achats"), QStringLiteral("Nouvel achat")},
        {QStringLiteral("Produits"), QStringLiteral("Nouveau produit")},
        {QStringLiteral("Films"), QStringLiteral("Nouveau film")},
        {QStringLiteral("Comptabilité"), QStringLiteral("Nouvelle écriture")},
        {QStringLiteral("Plan comptable"), QStringLiteral("Nouveau compte")},
        {QStringLiteral("Agenda"), QStringLiteral("Nouvel événement")},
    };
    // A tab without an entry gets the plain "Nouveau".
    return titres.value(onglet, QStringLiteral("Nouveau"));
}

bool GestionCommands::peutCreer(bool authentifie, const QString &onglet, bool societeChoisie,
                                int creationsEnCours)
{
    // The user must be logged in, the tab creatable and a company chosen, whatever the kind of
    // record.
    if (!authentifie || !ongletsCreables().contains(onglet) || !societeChoisie)
        return false;
    // Only document tabs look at the count: with one creation running, "Devis" is refused while
    // "Produits" is still accepted.
    if (ongletsDocuments().contains(onglet))
        return creationsEnCours == 0;
    return true;
}

// Puts the tabs in menu order. From Liens, Produits, Répertoire, Devis, Achats, Formation, the
// loop keeps Répertoire and Devis; Produits goes in before Devis, then Achats and Liens are added
// at the end in the fixed order of the special list. The result is Répertoire, Produits, Devis,
// Achats, Liens.
QStringList GestionCommands::ongletsVisibles(const QStringList &onglets)
{
    static const QStringList speciaux = {QStringLiteral("Achats"), QStringLiteral("Comptabilité"),
                                         QStringLiteral("Plan comptable"),
                                         QStringLiteral("Rédactionnels"), QStringLiteral("Liens")};
    const QString produits = QStringLiteral("Produits");
    QStringList r;
    // Ordinary tabs keep the order of the user's list. "Formation" is dropped for good, while the
    // products and the special tabs are set aside and placed below.
    for (const auto &o : onglets)
        if (o != QLatin1String("Formation") && o != produits && !speciaux.contains(o))
            r.append(o);
    if (onglets.contains(produits)) {
        const auto i = r.indexOf(QStringLiteral("Devis"));
        // indexOf() gives -1 when there is no "Devis" tab, and the products then go to the end of
        // the ordinary tabs, still ahead of the special ones.
        r.insert(i < 0 ? r.size() : i, produits);
    }
    for (const auto &s : speciaux)
        if (onglets.contains(s))
            r.append(s);
    return r;
}

QStringList GestionCommands::ongletsActivite(const std::optional<QStringList> &ongletsUtilisateur)
{
    // The directory alone is the fallback when no user is known. A known user whose list is empty
    // does not get it: value_or() replaces only an absent list.
    return ongletsVisibles(ongletsUtilisateur.value_or(QStringList{QStringLiteral("Répertoire")}));
}

QString GestionCommands::titreOnglet(const QString &onglet)
{
    // Changes only the displayed text. The tab's identity, used for the key and for
    // setOngletActif(), remains "Détail".
    return onglet == QStringView(u"Détail") ? QStringLiteral("Détail facturé") : onglet;
}

void GestionCommands::installer(QMainWindow *fenetre)
{
    auto *barre = fenetre->menuBar();
    // Each window's bar shows the same menu objects, so one refresh updates all of them.
    for (auto *m : std::as_const(m_menus))
        barre->addMenu(m);
}

QList<QAction *> GestionCommands::actionsActivite() const
{
    return m_menuActivite->actions();
}

void GestionCommands::reconstruireActivite()
{
    const auto onglets = ongletsActivite(
        m_auth.utilisateur() ? std::optional(m_auth.utilisateur()->onglets) : std::nullopt);
    // This runs at each refresh, including when a menu opens, so an unchanged list must not
    // replace the actions. The second test lets an empty menu be filled whatever was stored.
    if (onglets == m_ongletsActivite && !m_menuActivite->actions().isEmpty())
        return;
    m_ongletsActivite = onglets;
    // QMenu::clear() already deletes the actions it owns; remove them and delete them later
    // instead, since this runs from signals that an action of the menu may have started.
    const auto anciennes = m_menuActivite->actions();
    for (QAction *a : anciennes) {
        // Once removed from the menu, its only widget, the old action can no longer answer its
        // key, so it does not compete with the new action before it is deleted.
        m_menuActivite->removeAction(a);
        a->deleteLater();
    }
    for (const auto &onglet : onglets) {
        auto *a = new QAction(texteMenu(titreOnglet(onglet)), m_menuActivite);
        // Keeps the raw tab name, since the visible text may differ from it.
        a->setData(onglet);
        a->setShortcutContext(Qt::ApplicationShortcut);
        // Only the tabs that have a command get a key; the others are reached through the menu.
        if (const auto c = Raccourcis::pourOnglet(onglet))
            a->setShortcut(Raccourcis::sequence(*c));
        // The name is captured by value, so the action does not depend on the list it was built
        // from.
        connect(a, &QAction::triggered, this, [this, onglet] { m_gestion.setOngletActif(onglet); });
        m_menuActivite->addAction(a);
    }
}

void GestionCommands::actualiser()
{
    const bool authentifie = m_auth.isAuthenticated();
    // A window may publish its own "Nouveau". It then decides both the label and the state, and
    // the active tab of the management window is ignored.
    const auto local = ValeursFocalisees::nouveauLocal();
    auto *nouveauItem = m_actions.value(Commande::nouveau);
    if (local) {
        nouveauItem->setText(texteMenu(local->libelle));
        nouveauItem->setEnabled(local->actif);
    } else {
        const QString onglet = m_gestion.ongletActif();
        nouveauItem->setText(texteMenu(libelleNouveau(onglet)));
        // Two independent ways enable the item: the rules on the active tab, or the main window's
        // toolbar being able to create. nouveau() tries the same two, the toolbar first.
        nouveauItem->setEnabled(
            peutCreer(authentifie, onglet, m_auth.societe().has_value(),
                      creationsEnCours ? creationsEnCours() : 0) ||
            (creationDansLaGestion && creationDansLaGestion()));
    }
    m_deconnexion->setEnabled(authentifie);
    m_actions.value(Commande::fermer)
        ->setEnabled(ValeursFocalisees::fenetreActive() != FenetreActive::gestion);
    const auto t = ValeursFocalisees::traitements();
    // A processing item is enabled only when the front window has published that very action: a
    // window offering printing but not mail enables one and not the other.
    m_actions.value(Commande::enregistrer)->setEnabled(t && t->enregistrer);
    m_actions.value(Commande::apercu)->setEnabled(t && t->apercu);
    m_actions.value(Commande::imprimer)->setEnabled(t && t->imprimer);
    m_actions.value(Commande::mail)->setEnabled(t && t->mail);

    // The rebuild precedes the loop below, so that newly created tab actions receive their enabled
    // state in the same pass.
    reconstruireActivite();
    for (auto *a : m_menuActivite->actions())
        a->setEnabled(authentifie);
}

void GestionCommands::nouveau()
{
    if (const auto local = ValeursFocalisees::nouveauLocal()) {
        // A published action ends the command even when it is inactive: the key must not create a
        // record on the management window's tab while another window answers for "Nouveau".
        if (local->actif && local->action)
            local->action();
        return;
    }
    if (creerDansLaGestion && creerDansLaGestion())
        return;
    // Tested separately from the rules below, which can then be given true for the company.
    if (!m_auth.societe())
        return;
    const QString onglet = m_gestion.ongletActif();
    // The rules are checked again when the command runs, because the count or the active tab may
    // have changed since the item was last refreshed.
    if (!peutCreer(m_auth.isAuthenticated(), onglet, true, creationsEnCours ? creationsEnCours() : 0))
        return;
    // New records all carry the id 0, so a fresh identifier tells apart two creation windows
    // opened one after the other.
    const QUuid instance = QUuid::createUuid();
    if (onglet == QLatin1String("Films")) {
        m_fenetres.ouvrir(FenetreFilm{0, instance});
    } else if (onglet == QStringView(u"Comptabilité")) {
        // The new entry starts on the journal selected in accounting, unless that value contains a
        // bar: "VE" is passed on, "VE|AC" becomes an empty string.
        const QString journal = m_gestion.compta().journal;
        m_fenetres.ouvrir(FenetreEcriture{
            0, journal.contains(QLatin1Char('|')) ? QString() : journal, instance});
    } else if (onglet == QLatin1String("Plan comptable")) {
        m_fenetres.ouvrir(FenetreCompte{0, instance});
    } else if (!(creerDocument && creerDocument(onglet))) {
        // Reached for the remaining tabs when creerDocument is unset or has returned false. The
        // condition itself starts the creation, so a true result means it has been taken care of
        // and no window is opened here.
        BarreOutilsGestion::ouvrirCreation(m_fenetres, onglet, instance);
    }
}

#include "moc_GestionCommands.cpp"
