/*
 * Builds the objects that last as long as the application, joins them through callbacks and
 * signals, and assembles the main window when it is asked for. The constructor creates the session
 * side first, then the management state, then the menu commands that refer to both, and declares
 * the windows with creerFenetreGestion() as the main one's factory. That factory nests further
 * ones: the server gate builds the root view, which is handed factories for the login form, the
 * management view and the demonstration. The directory model, the session and the management state
 * are shared by all these pieces, so most callbacks read them at the time of the call instead of
 * keeping values.
 */
#include "compta/RechercheCompta.h"
#include "compta/RecherchePlanComptable.h"
#include "app/Demarrage.h"

#include "session/ApparenceApplication.h"
#include "session/AuthViewModel.h"
#include "app/ControleurMiseAJour.h"
#include "app/FenetreGestion.h"
#include "app/GestionCommands.h"
#include "app/GestionDemonstration.h"
#include "app/LoginMacView.h"
#include "session/Preferences.h"
#include "app/Scenes.h"
#include "app/Sortie.h"
#include "app/TavorelApp.h"
#include "app/VerificationServeur.h"
#include "app/VueVerificationServeur.h"
#include "commun/RegistreFenetres.h"
#include "commun/ValeursFocalisees.h"
#include "documents/CreationDocument.h"
#include "documents/DevisFenetreStore.h"
#include "gestion/BarreOutilsGestion.h"
#include "gestion/GestionRootView.h"
#include "gestion/GestionView.h"
#include "impression/EnvoiMailView.h"
#include "impression/ImpressionGroupee.h"
#include "listes/ChampsParTable.h"
#include "listes/ListeService.h"
#include "modeles/ModeleRendu.h"
#include "onglets/ListeOngletView.h"
#include "onglets/ListePaniers.h"
#include "repertoire/ListeRepertoire.h"
#include "repertoire/RepertoireViewModel.h"
#include "repertoire/StatutsClients.h"
#include "session/GestionState.h"
#include "societe/SocieteMacView.h"

#include "EtatService.h"
#include "ModeleService.h"
#include "TacheDetachee.h"

#include <QApplication>
#include <QPointer>

namespace {
// A synchronisation asked by work that may outlive the shell (a replace undone after its
// window closed): nothing happens once the directory's model is gone.
QCoro::Task<> synchroniserSiPresent(QPointer<RepertoireViewModel> repertoire, bool complet)
{
    // The weak pointer is a by-value parameter, so it lives in the coroutine's own frame. Nothing
    // suspends between this test and the call below, so the model cannot vanish in between on its
    // own thread.
    if (!repertoire)
        co_return;
    QCoro::Task<> s = repertoire->synchroniser(complet);
    co_await std::move(s);
}

// The selection of a tab list printed or previewed by grouped printing.
void imprimerSelection(AuthViewModel &auth, const QString &table,
                       const QList<EtatListeOnglet::FicheImpression> &fiches,
                       const QString &genre, const QString &modele, QWidget *parent)
{
    // Without a company in use, or with an empty selection, the request ends silently: no task is
    // started and no message is shown.
    const auto &societe = auth.societe();
    if (!societe || fiches.isEmpty())
        return;
    // The list's record type and the printing one are distinct, so each record is rebuilt by
    // position: code, number, name, id. A change in the order of either structure's fields must be
    // followed here.
    QList<ImpressionGroupee::Fiche> selection;
    for (const auto &f : fiches)
        selection.append({f.code, f.numero, f.nom, f.id});
    const ImpressionGroupee::Demande demande{genre, modele};
    lancerDetache(ImpressionGroupee::imprimerSelection(demande, societe->id, table,
                                                       std::move(selection), parent));
}

// The mail sheet on records of a tab list: recipients proposed by the server, else read from
// the directory.
void envoyerMail(AuthViewModel &auth, QPointer<RepertoireViewModel> repertoire,
                 const QString &table, const QString &modele,
                 const QList<EnvoiMail::Document> &documents, QWidget *parent)
{
    // No sheet opens without a company or without at least one document.
    const auto &societe = auth.societe();
    if (!societe || documents.isEmpty())
        return;
    EnvoiMail envoi;
    envoi.table = table;
    envoi.modele = modele;
    envoi.documents = documents;
    QList<Contact> contacts;
    // Contacts are lent only when the directory holds the company in use. With the session on
    // company 5 and the directory still on company 3, the list stays empty, so one company's
    // contacts are not offered for another's mail.
    if (repertoire && repertoire->societeId() == societe->id && repertoire->snapshot())
        contacts = repertoire->snapshot()->contacts;
    EnvoiMailView::ouvrir(std::move(envoi), societe->id, std::move(contacts), {}, parent);
}
} // namespace

Demarrage::Demarrage(QObject *parent)
    : QObject(parent), m_app(std::make_unique<TavorelApp>()),
      m_gestion(std::make_unique<GestionState>())
{
    auto &registre = RegistreFenetres::shared();
    // The commands keep references to the session and to the management state, so both must exist
    // first. Destruction runs the other way by the order of the members: m_commandes goes before
    // m_gestion, and m_gestion before m_app.
    m_commandes = std::make_unique<GestionCommands>(m_app->authVM(), *m_gestion, registre);
    m_commandes->rechercherMisesAJour = [this] { m_app->miseAJour().checkForUpdates(); };
    m_gestion->suivre(m_app->authVM());
    m_gestion->setChampsOnglet(&champsDeLOnglet);
    // Local templates print server records: their queries leave out fields the table lacks.
    ModeleService::shared().setChampsConnus([](const QString &table) {
        // Only the field names are handed over; the other properties of a column stay behind.
        QStringList noms;
        for (const ChampTable &c : champsParTable().value(table))
            noms.append(c.nom);
        return noms;
    });
    ImpressionGroupee::environnement().rendu = &ModeleRendu::pdfFiche;

    // The windows' declarations receive what they need as pointers and closures. The plain
    // pointers are to objects reached through m_app or m_gestion, so the declared windows must not
    // use them once this object is destroyed.
    ContexteScenes c;
    c.auth = &m_app->authVM();
    c.gestion = m_gestion.get();
    auto *maj = &m_app->miseAJour();
    c.miseAJour.verifierAuto = [maj] { return maj->automaticallyChecksForUpdates(); };
    c.miseAJour.setVerifierAuto = [maj](bool v) { maj->setAutomaticallyChecksForUpdates(v); };
    c.miseAJour.installerAuto = [maj] { return maj->automaticallyDownloadsUpdates(); };
    c.miseAJour.setInstallerAuto = [maj](bool v) { maj->setAutomaticallyDownloadsUpdates(v); };
    c.miseAJour.rechercher = [maj] { maj->checkForUpdates(); };
    // The main window is built when this is called, not here. creerFenetreGestion() copies
    // m_commandes->creerDocument, which is assigned further down, so the factory must not run
    // before this constructor has finished.
    c.fenetreGestion = [this] { return creerFenetreGestion(); };
    RepertoireViewModel *const repertoire = &m_app->repertoireVM();
    // The two closures differ only by the flag passed on: false for the ordinary synchronisation,
    // true for the complete one. The weak pointer covers a call made after the model is gone.
    c.synchroniserRepertoire = [r = QPointer(repertoire)] { return synchroniserSiPresent(r, false); };
    c.resynchroniserRepertoire = [r = QPointer(repertoire)] { return synchroniserSiPresent(r, true); };
    c.devisFenetres = &m_app->devisFenetres();
    c.lignesDevisFenetres = &m_app->lignesDevisFenetres();
    c.repertoire = repertoire;
    declarerScenes(registre, c);
    // The report designer's sub-fields come from the list service's field request.
    EtatService::shared().sousChampsServeur = [](qint64 societe, QString table) {
        return ListeService::shared().champs(societe, table);
    };
    // New documents: one creation at a time, through the store, for "Nouveau" and Ajouter.
    DevisFenetreStore *const devis = &m_app->devisFenetres();
    // The commands' constructor has already refreshed the menus once, before this was set;
    // GestionCommands counts an empty callback as 0 creations.
    m_commandes->creationsEnCours = [devis] { return devis->nombreCreationsEnCours(); };
    // The company is read at each call, so a change of company needs no new wiring; 0 is passed
    // when there is none. GestionCommands::nouveau() takes a false result as "not handled" and
    // opens the creation window itself.
    m_commandes->creerDocument = [devis, auth = &m_app->authVM()](const QString &onglet) {
        return CreationDocument::lancer(*devis, auth->societe() ? auth->societe()->id : 0,
                                        RegistreFenetres::shared(), onglet);
    };
    // Document tabs accept a new creation only when the count is 0, so each change of the count
    // must re-evaluate the "Nouveau" item, at the start of a creation and at its end.
    connect(devis, &DevisFenetreStore::nombreCreationsEnCoursChange, m_commandes.get(),
            &GestionCommands::actualiser);

    // The management state searches the directory the model holds.
    GestionState *const gestion = m_gestion.get();
    // The management state is the connection's context: the closure holds it as a plain pointer,
    // and the connection ends with it.
    connect(repertoire, &RepertoireViewModel::snapshotChange, gestion, [repertoire, gestion] {
        const auto &snapshot = repertoire->snapshot();
        // A missing snapshot loads an empty list, which replaces the contacts of the previous one.
        gestion->chargerContacts(snapshot ? snapshot->contacts : QList<Contact>());
    });
}

// Defined here and not in the header, where the types held by the unique_ptr members are only
// forward-declared: destroying them needs their full definitions.
Demarrage::~Demarrage() = default;

QWidget *Demarrage::ouvrir()
{
    // The same key serves the Window menu's "Gestion" item, so both go through a single
    // declaration.
    return RegistreFenetres::shared().ouvrir(QStringLiteral("gestion"));
}

void Demarrage::brancherRepertoire(GestionRootView::Vues &vues, RepertoireViewModel &repertoire)
{
    // The closures below keep this pointer by value. The model must therefore outlive the copies
    // of `vues`, which the window's factories hold.
    RepertoireViewModel *const modele = &repertoire;
    vues.activerSociete = [modele](qint64 societe) {
        // The hook returns nothing, so the activation runs detached and the caller goes on before
        // it has finished.
        lancerDetache(modele->activerSociete(societe));
    };
    vues.reinitialiserRepertoire = [modele] { modele->reinitialiser(); };
    vues.suivreSessionPerdue = [modele](QObject *contexte, std::function<void()> perdue) {
        // `contexte` bounds the connection: once it is destroyed, `perdue` is no longer called. A
        // view built again brings its own context and adds its own connection.
        connect(modele, &RepertoireViewModel::sessionPerdueChange, contexte,
                [modele, perdue](bool estPerdue) {
                    if (!estPerdue)
                        return;
                    // The flag is lowered before the callback, so a later loss is a new change and
                    // can be told again. If lowering it emits the signal with false, the guard
                    // above returns: the sequence true, false still calls `perdue` once.
                    modele->setSessionPerdue(false);
                    perdue();
                });
    };
}

QWidget *Demarrage::creerFenetreGestion()
{
    // The closures below capture this reference by reference, which binds them to the session
    // object itself and not to the local name. They stay usable after the method returns, as long
    // as m_app lives.
    auto &auth = m_app->authVM();
    // Created without a parent and returned: the caller receives the window.
    auto *fenetre = new FenetreGestion;
    m_commandes->installer(fenetre);
    // Ctrl+N in the main window creates what its toolbar's Ajouter creates, when it can.
    // Also asked while the window goes (the menu bar re-reads its state): no downcast then.
    const auto barreCreation = [fenetre = QPointer<QWidget>(fenetre)] {
        // The toolbar is looked up at each use because the window has no content yet at this
        // point, and its content changes with the screen shown. A toolbar that is hidden or unable
        // to create counts as absent.
        auto *barre = fenetre ? fenetre->findChild<BarreOutilsGestion *>() : nullptr;
        return barre && barre->isVisible() && barre->creationPossible() ? barre : nullptr;
    };
    // The returned value tells GestionCommands::nouveau() whether the request was taken. With
    // false it goes on to its own way of creating.
    m_commandes->creerDansLaGestion = [barreCreation] {
        BarreOutilsGestion *barre = barreCreation();
        if (barre)
            barre->creer();
        return barre != nullptr;
    };
    // Uses the same test as the action above, so the menu item is not enabled by the toolbar in a
    // state where the toolbar would refuse.
    m_commandes->creationDansLaGestion = [barreCreation] { return barreCreation() != nullptr; };
    // The menu bar knows the main window is in front by this value.
    ValeursFenetre::de(fenetre)->publierFenetreActive(FenetreActive::gestion);

    // The window is its parent, so the check ends with the window. The gate built at the end of
    // this method refers to it.
    auto *verification = new VerificationServeur(auth, m_app->miseAJour(), fenetre);
    connect(verification, &VerificationServeur::quitterDemande, fenetre, [] { Sortie::quitter(); });

    GestionRootView::Vues vues;
    // The login form also receives the way into the demonstration, which the root view supplies
    // when it calls this factory.
    vues.connexion = [&auth](std::function<void(SocieteDemo)> ouvrirDemo) -> QWidget * {
        return new LoginMacView(Preferences::shared().couleurs(), &auth, std::move(ouvrirDemo));
    };
    // The domains' lists come with their own folders; until then their tabs say so.
    GestionView::Vues vuesGestion;
    RepertoireViewModel *const repertoire = &m_app->repertoireVM();
    GestionState *const gestion = m_gestion.get();
    // Makes a fresh environment at each call, for the directory list and for the merge sheet. Its
    // getters read the model when called, so what they return follows a synchronisation or a
    // change of company without rebuilding the list.
    const auto environnementRepertoire = [repertoire, gestion, &auth] {
        ListeRepertoire::Environnement e;
        e.gestion = gestion;
        e.auth = &auth;
        e.snapshotPresent = [repertoire] { return repertoire->snapshot().has_value(); };
        e.synchronisationEnCours = [repertoire] { return repertoire->isSyncing(); };
        e.erreurSynchronisation = [repertoire] { return repertoire->error(); };
        e.societe = [repertoire] { return repertoire->societeId(); };
        e.contactsRepertoire = [repertoire] {
            const auto &snapshot = repertoire->snapshot();
            return snapshot ? snapshot->contacts : QList<Contact>();
        };
        e.synchroniser = [r = QPointer(repertoire)] { return synchroniserSiPresent(r, false); };
        e.retirer = [repertoire](QSet<qint64> ids) { return repertoire->retirer(std::move(ids)); };
        e.statut = [](qint64 id) { return StatutsClients::shared().statut(id); };
        e.chargerStatuts = [&auth](qint64 societe) {
            // Without a known user, the statuses are asked for with an empty list of tabs.
            const auto &utilisateur = auth.utilisateur();
            lancerDetache(StatutsClients::shared().charger(
                societe, utilisateur ? utilisateur->onglets : QStringList()));
        };
        e.imprimer = [](const QString &genre, const QString &modele, qint64 societe,
                        const QList<Contact> &contacts, QWidget *parent) {
            QList<ImpressionGroupee::Fiche> fiches;
            // A contact has no document number and its record id is left at 0, so it is told apart
            // by its code: a contact C12 named Durand becomes {"C12", "", "Durand", 0}.
            for (const Contact &c : contacts)
                fiches.append({c.code, QString(), c.nom, 0});
            const ImpressionGroupee::Demande demande{genre, modele};
            lancerDetache(ImpressionGroupee::imprimerSelection(
                demande, societe, QStringLiteral("Répertoire"), std::move(fiches), parent));
        };
        return e;
    };
    vuesGestion.repertoire = [environnementRepertoire, repertoire]() -> QWidget * {
        auto *liste = new ListeRepertoire(environnementRepertoire());
        // The list is the receiver in each of these connections, so closing it removes them while
        // the shared status store and the model live on.
        connect(&StatutsClients::shared(), &StatutsClients::statutsChange, liste,
                &ListeRepertoire::statutsChange);
        // Its overlay and its company follow the directory's model.
        connect(repertoire, &RepertoireViewModel::snapshotChange, liste,
                &ListeRepertoire::actualiserEtat);
        connect(repertoire, &RepertoireViewModel::isSyncingChange, liste,
                &ListeRepertoire::actualiserEtat);
        connect(repertoire, &RepertoireViewModel::errorChange, liste,
                &ListeRepertoire::actualiserEtat);
        return liste;
    };
    // Gives an empty list of types once the model is gone.
    vuesGestion.recherche.typesContacts = [r = QPointer(repertoire)] {
        return r ? r->types() : QStringList();
    };
    // Every other tab with a column set: its own list; the directory lends its contacts' names.
    vuesGestion.liste = [repertoire, gestion, &auth](const QString &onglet) -> QWidget * {
        ListeOngletView::Environnement e;
        e.etat.gestion = gestion;
        e.etat.auth = &auth;
        e.etat.nomsRepertoire = [r = QPointer(repertoire)](qint64 societe) {
            // Names are lent only for the company asked for. If the list wants company 5 while the
            // directory holds 3, or has no snapshot yet, the map is empty and no name is matched
            // to a wrong id.
            if (!r || r->societeId() != societe || !r->snapshot())
                return QMap<qint64, QString>();
            return r->noms();
        };
        e.imprimer = [&auth](const QString &table,
                             const QList<EtatListeOnglet::FicheImpression> &fiches,
                             const QString &genre, const QString &modele, bool, QWidget *parent) {
            imprimerSelection(auth, table, fiches, genre, modele, parent);
        };
        e.mail = [&auth, r = QPointer(repertoire)](const QString &table, const QString &modele,
                                                   const QList<EnvoiMail::Document> &documents,
                                                   QWidget *parent) {
            envoyerMail(auth, r, table, modele, documents, parent);
        };
        auto *vue = new ListeOngletView(onglet, std::move(e));
        // New or renamed contacts reach the list's search with each synchronisation.
        auto synchro = std::make_shared<QDateTime>(
            repertoire->snapshot() ? repertoire->snapshot()->dateSynchro : QDateTime());
        // The last date seen lives in a shared value owned by this connection, so each list
        // compares against its own history.
        connect(repertoire, &RepertoireViewModel::snapshotChange, vue, [repertoire, vue, synchro] {
            const QDateTime date =
                repertoire->snapshot() ? repertoire->snapshot()->dateSynchro : QDateTime();
            // Snapshots can change without a new synchronisation. From 10:00 to 10:00 nothing is
            // done; from 10:00 to 10:05 the names are read again. Two missing snapshots give two
            // invalid dates, which compare equal and stop here too.
            if (date == *synchro)
                return;
            *synchro = date;
            vue->etat()->reprendreNomsContacts();
        });
        return vue;
    };
    vuesGestion.paniers = [&auth, gestion]() -> QWidget * { return new ListePaniers(auth, *gestion); };
    vuesGestion.recherche.rechercheCompta = [&auth, gestion](const QString &onglet) -> QWidget * {
        // The chart of accounts has its own search panel; any other tab name passed here gets the
        // general accounting one.
        if (onglet == QStringLiteral("Plan comptable"))
            return new RecherchePlanComptable(*gestion);
        return new RechercheCompta(*gestion, &auth);
    };
    vuesGestion.fusion = [environnementRepertoire](const QSet<qint64> &ids, QWidget *parent) {
        return ListeRepertoire::feuilleFusion(environnementRepertoire(), ids, parent);
    };
    // Read once, while the window is being built: definirSurveillance() called later does not
    // reach this window.
    vuesGestion.surveillance = m_surveillance.value_or(SurveillanceChangements::sourcesSysteme());
    vuesGestion.synchroniserRepertoire = [r = QPointer(repertoire)](bool complet) {
        return synchroniserSiPresent(r, complet);
    };
    vuesGestion.barre.choixSociete = [&auth](QWidget *parent) -> QWidget * {
        return new SocieteMacView(&auth, false, parent);
    };
    DevisFenetreStore *const devis = &m_app->devisFenetres();
    vuesGestion.barre.creationsEnCours = [devis] { return devis->nombreCreationsEnCours(); };
    // This is a copy of the callback assigned in the constructor, so the toolbar and the menu
    // create documents by the same path and share the same count.
    vuesGestion.barre.creerDocument = m_commandes->creerDocument;
    vuesGestion.barre.suivreCreations = [devis](QObject *contexte, std::function<void()> suivre) {
        // `contexte` ends the connection with the widget that follows the count.
        connect(devis, &DevisFenetreStore::nombreCreationsEnCoursChange, contexte,
                [suivre] { suivre(); });
    };
    // `vuesGestion` is captured by value because this runs after the method has returned, and may
    // run again to build another view. Whatever is to be put in it must be set before this line.
    vues.gestion = [this, &auth, vuesGestion, repertoire, gestion] {
        auto *vue = new GestionView(auth, *m_gestion, vuesGestion);
        // The status line under the directory: its counts, last synchronisation and error.
        const auto etat = [vue, repertoire, gestion] {
            EtatRepertoire e;
            const auto &snapshot = repertoire->snapshot();
            // The total counts the whole snapshot and the second figure the current search's
            // results: 120 contacts with a search matching 8 give 120 and 8. Without a snapshot
            // the total is 0 and the date stays unset.
            e.total = snapshot ? snapshot->contacts.size() : 0;
            e.affiches = gestion->resultats().size();
            if (snapshot)
                e.dateSynchro = snapshot->dateSynchro;
            e.erreur = repertoire->error().value_or(QString());
            e.synchronisation = repertoire->isSyncing();
            vue->definirEtatRepertoire(e);
        };
        connect(repertoire, &RepertoireViewModel::snapshotChange, vue, etat);
        connect(repertoire, &RepertoireViewModel::isSyncingChange, vue, etat);
        connect(repertoire, &RepertoireViewModel::errorChange, vue, etat);
        connect(gestion, &GestionState::resultatsChange, vue, etat);
        // Signals only tell of later changes, so a view built after a synchronisation needs this
        // first call to show its counts.
        etat();
        connect(repertoire, &RepertoireViewModel::typesChange, vue,
                [vue] { vue->zone()->actualiserTypes(); });
        return vue;
    };
    vues.choixSociete = [&auth] { return new SocieteMacView(&auth, true); };
    // Lets the root view say whether a close request quits the application or is refused, without
    // knowing the window's class.
    vues.fenetre = &FenetreGestion::suivreConnexion;
    // Must come before the gate below captures `vues` by value: a hook set after that copy would
    // not reach the root view.
    brancherRepertoire(vues, m_app->repertoireVM());
    // The window's subtitle: the company in use, or the demonstration's while it shows.
    auto sousTitreDemo = std::make_shared<QString>();
    const auto majSousTitre = [fenetre, &auth, sousTitreDemo] {
        // An empty demonstration subtitle means that no demonstration is showing. While it is set
        // it wins, so a change of company does not replace it.
        fenetre->setSousTitre(sousTitreDemo->isEmpty() ? auth.texteTitreSociete() : *sousTitreDemo);
    };
    connect(&auth, &AuthViewModel::societeChange, fenetre, majSousTitre);
    // Sets the subtitle for the company already in use, since the signal only covers later
    // changes.
    majSousTitre();
    vues.demonstration = [sousTitreDemo, majSousTitre](SocieteDemo societe,
                                                       std::function<void()> quitter) -> QWidget * {
        // The subtitle is stored before the refresh, which reads it.
        auto *demo = new GestionDemonstration(societe, std::move(quitter));
        *sousTitreDemo = demo->sousTitre();
        majSousTitre();
        return demo;
    };
    // The root view is built only when the gate calls this function, not with the window. The
    // closure holds its own copies of the factories and of the shared subtitle.
    auto *porte = new VueVerificationServeur(
        *verification, [this, &auth, vues, fenetre, sousTitreDemo, majSousTitre] {
            auto *racine = new GestionRootView(auth, *m_gestion, vues);
            connect(racine, &GestionRootView::ecranChange, fenetre,
                    [sousTitreDemo, majSousTitre](GestionRootView::Ecran ecran) {
                        // Leaving the demonstration restores the company's subtitle: with "X"
                        // stored, a change to another screen clears it and refreshes once, and the
                        // next change finds it empty and does nothing.
                        if (ecran != GestionRootView::Ecran::demonstration &&
                            !sousTitreDemo->isEmpty()) {
                            // Cleared before the refresh, which would otherwise show the
                            // demonstration's subtitle again.
                            sousTitreDemo->clear();
                            majSousTitre();
                        }
                    });
            // The updater's headers follow the login state while the content lives.
            m_app->suivreSession(racine);
            return racine;
        });
    // The main window takes ownership of the gate, and through it of the content the gate shows.
    fenetre->setCentralWidget(porte);
    ApparenceApplication::appliquer(porte);
    return fenetre;
}

#include "moc_Demarrage.cpp"
