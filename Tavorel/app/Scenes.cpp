/*
 * Declares the application's windows to the registry: for each key or value type, a title, a size
 * and a factory that runs later, when the window is wanted. The factories copy the context's
 * pointers, fill the window's environment with them, build the window and dress it. The pointers
 * are not owned here, so what they point to must still exist when a factory runs. Windows reach
 * one another by passing a value to the shared registry. Where a window cannot do without a
 * dependency that is null, its declaration is made with an empty factory.
 */
#include "app/Scenes.h"

#include "app/AProposView.h"
#include "agenda/AgendaWindow.h"
#include "agenda/SAVWindow.h"
#include "agenda/RetoursView.h"
#include "session/ApparenceApplication.h"
#include "session/AuthViewModel.h"
#include "app/NouveautesFenetre.h"
#include "assistant/AssistantWindow.h"
#include "banque/BanqueWindow.h"
#include "banque/TresorerieWindow.h"
#include "commun/FenetresValeurs.h"
#include "compta/CompteWindow.h"
#include "compta/EcritureWindow.h"
#include "commun/RegistreFenetres.h"
#include "documents/DevisWindow.h"
#include "editeur/ModeleWindow.h"
#include "gestion/OrigineFiche.h"
#include "lignes/ConversionView.h"
#include "lignes/LignesEtat.h"
#include "lignes/LignesView.h"
#include "etats/EtatWindow.h"
#include "etats/ExportEtat.h"
#include "films/FilmWindow.h"
#include "fiche/FicheWindow.h"
#include "fiche/NouvelleFicheRepertoireWindow.h"
#include "infos/EncadreInfos.h"
#include "infos/InfosEdition.h"
#include "infos/ParcClientView.h"
#include "lignes/LigneDevisFenetre.h"
#include "listes/Suppression.h"
#include "repertoire/RepertoireViewModel.h"
#include "listes/EnsemblesView.h"
#include "modeles/ModeleRendu.h"
#include "parametrage/FicheModeleMail.h"
#include "parametrage/ParametrageWindow.h"
#include "produits/CatalogueProduits.h"
#include "produits/ChoixProduit.h"
#include "produits/FenetreProduitVue.h"
#include "reglements/EncaissementWindow.h"
#include "reglements/RappelsWindow.h"
#include "reglements/ReglementFicheWindow.h"
#include "reglements/ReglementWindow.h"
#include "remises/RemiseVue.h"
#include "remises/TransportVue.h"
#include "repertoire/RemplacerView.h"
#include "session/GestionState.h"
#include "societe/AutomatismeWindow.h"
#include "societe/GroupeWindow.h"
#include "societe/SocieteWindow.h"
#include "stats/StatistiquesWindow.h"
#include "stats/TableauBordWindow.h"

#include "AuthService.h"
#include "UtilisateurEnregistre.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

// The day of the management window's clock, for a window that offers days or years around it.
std::function<QDate()> jourGestion(GestionState *gestion)
{
    // Without a management state the function returned is itself empty; calling it would throw, so
    // the receiver has to test it first.
    if (!gestion)
        return {};
    // The day is asked for at each call, so a window left open follows a change of day. If the
    // management state is destroyed before the window, the machine's date takes over.
    return [g = QPointer<GestionState>(gestion)] {
        return g ? g->aujourdhui() : QDate::currentDate();
    };
}

// The information fields of a document, while its window lasts (the tasks hold no lambda).
QCoro::Task<> chargerInfos(QPointer<InfosEdition> infos, qint64 societe, qint64 id)
{
    // A coroutine keeps copies of its parameters until it ends, while a lambda's captures stay in
    // the lambda object and die with it. Hence a named function that takes the pointer by value.
    // If the model has already gone, the task ends at once and nothing is loaded.
    if (infos)
        co_await infos->charger(societe, id);
}

QCoro::Task<> enregistrerInfos(QPointer<InfosEdition> infos)
{
    // The same holds for saving: with the model gone the task completes without doing anything,
    // and the caller sees no difference.
    if (infos)
        co_await infos->enregistrer();
}

// The quick add's product field of a lines table: the company's shared catalogue, loaded when
// the field is made and followed while it lasts.
QWidget *choixProduitRapide(LignesEtat &etat, std::function<void(LigneBrute)> choisir,
                            QWidget *parent)
{
    // Read once, when the field is made: the field keeps this company for its whole life, and the
    // catalogue signals are filtered on it below.
    const qint64 societe = etat.document().origine().societe();
    auto *choix = new ChoixProduit(etat.monnaie(), parent);
    choix->setSociete(societe);
    choix->setHorsCatalogueExclus(true);
    // The field is the document's quick-add reference: after an add it is emptied and takes
    // the focus again for the next product.
    QPointer<LignesEtat> suivi(&etat);
    // Each change of the text is copied into the document's state. The guarded pointer is needed
    // because the state may be destroyed before the field.
    QObject::connect(choix, &ChoixProduit::referenceChange, choix, [suivi](const QString &r) {
        if (suivi)
            suivi->referenceRapide = r;
    });
    // The last focus number seen, which must survive from one signal to the next. It sits behind a
    // shared pointer because a lambda that is not mutable cannot change its own captures.
    auto focus = std::make_shared<int>(etat.focusReference());
    QObject::connect(&etat, &LignesEtat::activiteChange, choix, [choix, suivi, focus] {
        // activiteChange also comes without a new focus request, and acting on it then would
        // disturb the typing. If 3 was the last number seen, a signal with 3 is ignored and one
        // with 4 resets the field, once.
        if (!suivi || suivi->focusReference() == *focus)
            return;
        *focus = suivi->focusReference();
        // Takes the text back from the state, so whatever the document put there, empty after an
        // add, replaces what was typed.
        choix->setReference(suivi->referenceRapide);
        // Once the bar, disabled while the document reloaded, is enabled again.
        QTimer::singleShot(0, choix, &ChoixProduit::reprendreFocus);
    });
    CatalogueProduits &catalogues = CatalogueProduits::shared();
    // Shows what the shared catalogue holds already. Later content arrives through the signal,
    // which is connected before charger is called so that an immediate answer is not missed.
    choix->setCatalogue(catalogues.catalogue(societe));
    QObject::connect(&catalogues, &CatalogueProduits::catalogueChange, choix,
                     [choix, societe](qint64 s) {
                         // The signal names the company whose catalogue changed. Without this test
                         // a field of company 2 would start offering the products of company 5.
                         if (s == societe)
                             choix->setCatalogue(CatalogueProduits::shared().catalogue(s));
                     });
    // The field is the receiver here as in the connections above, so they all end with it and the
    // captured `choix` is never used after its destruction.
    QObject::connect(choix, &ChoixProduit::produitChoisi, choix,
                     [choisir = std::move(choisir)](const LigneBrute &p) { choisir(p); });
    // A document with no company yet, with an id of 0 or less, asks for no load.
    if (societe > 0)
        catalogues.charger(societe);
    return choix;
}

// Every window but the About window wears the application's appearance.
RegistreFenetres::Fabrique habille(std::function<QWidget *()> fabrique)
{
    // Fits factories without an argument only; those that receive a value call appliquer
    // themselves before returning their window. The inner factory must return a real widget, which
    // is passed on unchanged.
    return [f = std::move(fabrique)] {
        QWidget *w = f();
        ApparenceApplication::appliquer(w);
        return w;
    };
}

} // namespace

// The stored user goes with the stored cookie; the keychain is not asked here, it may prompt.
QSize tailleInitialeGestion()
{
    (void)AuthService::shared();
    // A stored user suggests that the session will resume, so the window starts at 1440 by 900;
    // without one it starts at 560 by 740.
    return utilisateurEnregistre() ? QSize(1440, 900) : QSize(560, 740);
}

void declarerScenes(RegistreFenetres &r, const ContexteScenes &c)
{
    auto *auth = c.auth;
    // Short form for windows known by a key, setting the first three fields of the description and
    // leaving the others at their defaults. It captures by reference because it is called only
    // during this function; the factories run later and must capture copies.
    const auto id = [&](const char *cle, const QString &titre, QSize taille,
                        RegistreFenetres::Fabrique f = {}, bool minimum = false) {
        DescriptionScene d{titre, taille, minimum};
        r.declarer(QString::fromLatin1(cle), d, std::move(f));
    };

    // This factory comes ready-made from the context. The size is settled now, at declaration, not
    // when the window opens.
    r.declarer(QStringLiteral("gestion"),
               {QStringLiteral("Gestion"), tailleInitialeGestion(), true}, c.fenetreGestion);
    // Both factories for contact sheets copy this. The pointers are taken as they are at this
    // moment, so a directory created afterwards would not reach them.
    const EnvironnementFiche fiche{auth, c.gestion, c.repertoire};
    const bool avecRepertoire = c.repertoire != nullptr;
    // The window type is declared either way, so its title and size are known even when no
    // directory is there to build it.
    r.declarerGroupe<FenetreNouvelleFicheRepertoire>(
        {QStringLiteral("Nouvelle fiche"), QSize(1340, 960)},
        avecRepertoire ? RegistreFenetres::FabriqueValeur<FenetreNouvelleFicheRepertoire>(
                             [fiche](const FenetreNouvelleFicheRepertoire &v) -> QWidget * {
                                 QWidget *w = new NouvelleFicheRepertoireWindow(v, fiche);
                                 ApparenceApplication::appliquer(w);
                                 return w;
                             })
                       : RegistreFenetres::FabriqueValeur<FenetreNouvelleFicheRepertoire>());
    // Does not go through `id`, which cannot set the fifth field of the description used here.
    r.declarer(QStringLiteral("retours"),
               {QStringLiteral("Retours"), QSize(640, 720), true, false, true}, habille([auth] {
                   RetoursView::Environnement e;
                   e.etat.auth = auth;
                   return new RetoursView(std::move(e));
               }));
    // A default QSize is invalid in Qt, so the description carries no usable size for this window;
    // the preferences and the About window are declared in the same way.
    id("nouveautes", QStringLiteral("Nouveautés"), QSize(),
       habille([auth] { return new NouveautesFenetre(auth); }), true);
    // Declared directly for two reasons: it sets the description's fourth field, and it must stay
    // out of habille.
    r.declarer(QStringLiteral("apropos"), {QStringLiteral("À propos de Tavorel"), QSize(), false, true},
               [] { return new AProposView; });
    // The updater's functions are copied into the factory, so it does not depend on the context
    // still existing when the window opens.
    id("preferences", QStringLiteral("Préférences"), QSize(),
       habille([m = c.miseAJour] { return new PreferencesView(m); }));
    r.declarerGroupe<FenetreFicheContact>(
        {QStringLiteral("Fiche"), QSize(1340, 960)},
        avecRepertoire ? RegistreFenetres::FabriqueValeur<FenetreFicheContact>(
                             [fiche](const FenetreFicheContact &v) -> QWidget * {
                                 QWidget *w = new FicheWindow(fiche, v.contactId);
                                 ApparenceApplication::appliquer(w);
                                 return w;
                             })
                       : RegistreFenetres::FabriqueValeur<FenetreFicheContact>());
    // The condition is read at declaration, but the factory runs after this function has returned.
    // It therefore captures a copy of the context, `c` being only a reference.
    r.declarerGroupe<FenetreDevis>(
        {QStringLiteral("Devis"), QSize(1240, 860)},
        c.devisFenetres ? RegistreFenetres::FabriqueValeur<FenetreDevis>([c](const FenetreDevis &f) {
            DevisSaisie::Environnement e;
            e.auth = c.auth;
            e.gestion = c.gestion;
            e.store = c.devisFenetres;
            e.lignes = c.lignesDevisFenetres;
            e.synchroniserRepertoire = c.resynchroniserRepertoire;
            // The document's information fields: one edit model, loaded and saved by the
            // document's state, shown in the window's info box; it goes with the window.
            auto *edition = new InfosEdition(ModeleVente::depuisTable(f.table).table);
            // The functions below hold this guarded pointer instead of `edition`, so one that is
            // still kept after the model's destruction finds null and does nothing.
            const QPointer<InfosEdition> infos(edition);
            // The argument is ignored, since the table was already chosen from `f.table` when the
            // model was made.
            e.infos = [infos](const QString &) {
                InfosDocument d;
                d.charger = [infos](qint64 societe, qint64 id) {
                    return chargerInfos(infos, societe, id);
                };
                // A model that has gone counts as unmodified, and below it gives no data, which
                // differs from giving an empty record.
                d.estModifie = [infos] { return infos && infos->estModifie(); };
                d.enregistrer = [infos] { return enregistrerInfos(infos); };
                d.donnees = [infos] {
                    return infos ? infos->donnees() : std::optional<LigneBrute>();
                };
                return d;
            };
            DevisWindow::Vues vues;
            vues.repertoire = c.repertoire;
            // The box is built when the window asks for it, on the same model that the document
            // loads and saves; what is typed in it is therefore what gets saved.
            vues.infos = [infos](DevisSaisie &) -> QWidget * {
                return infos ? new EncadreInfos(infos, EncadreInfos::Options{}) : nullptr;
            };
            vues.lignes = [](DevisSaisie &saisie) -> QWidget * {
                LignesView::Environnement le;
                le.choixProduit = &choixProduitRapide;
                // The view is built first with the product field alone, because the deletion
                // question needs the view as its parent.
                auto *vue = new LignesView(saisie, le);
                QPointer<LignesView> v(vue);
                le.etat.confirmerSuppression = [v]() -> QCoro::Task<bool> {
                    co_return co_await Suppression::confirmer(1, QStringLiteral("ligne"), v);
                };
                le.etat.ouvrirFenetreLigne = [](const FenetreLigneDevis &f) {
                    RegistreFenetres::shared().ouvrir(f);
                };
                // Hands over the state's functions completed since the view was built; until this
                // call the view's state has not received them.
                vue->etat().definirEnvironnement(le.etat);
                return vue;
            };
            // A document coming out of the conversion is opened as a FenetreDevis, so it passes
            // through this same factory and gets its own model and functions.
            vues.conversion = [](DevisSaisie &saisie, QWidget *fenetre) {
                ConversionView::ouvrirPour(saisie, fenetre, [](const FenetreDevis &d) {
                    RegistreFenetres::shared().ouvrir(d);
                });
            };
            QWidget *w = new DevisWindow(f, std::move(e), std::move(vues));
            // The window could not own the model earlier, as it is built from functions that
            // already refer to it. As a child, the model is deleted by the base class's
            // destructor, after DevisWindow's own members, so it still exists while those are
            // destroyed.
            edition->setParent(w);
            ApparenceApplication::appliquer(w);
            return w;
        })
                          : RegistreFenetres::FabriqueValeur<FenetreDevis>());
    r.declarerGroupe<FenetreParc>({QStringLiteral("Parc"), QSize(960, 680)},
                                  [auth](const FenetreParc &v) -> QWidget * {
                                      QWidget *w = new ParcClientView(v, auth);
                                      ApparenceApplication::appliquer(w);
                                      return w;
                                  });
    r.declarerGroupe<FenetreModele>(
        {QStringLiteral("Modèle"), QSize(1400, 900)}, [auth](const FenetreModele &f) -> QWidget * {
            auto env = ModeleEdition::Environnement::depuis(auth);
            // The window does not exist yet when its environment is filled, so the question is
            // attached to whichever window is active at the moment it is asked. The report window
            // below does the same.
            env.confirmerSuppression = [](QString libelle) {
                return Suppression::confirmer(1, libelle, QApplication::activeWindow());
            };
            auto *w = new ModeleWindow(f, std::move(env));
            ApparenceApplication::appliquer(w);
            return w;
        });
    r.declarerGroupe<FenetreEtat>(
        {QStringLiteral("État"), QSize(1320, 840)}, [auth](const FenetreEtat &f) -> QWidget * {
            auto env = EtatSaisie::Environnement::depuis(auth);
            env.confirmerSuppression = [](QString libelle) {
                return Suppression::confirmer(1, libelle, QApplication::activeWindow());
            };
            auto *w = new EtatWindow(f, std::move(env));
            ApparenceApplication::appliquer(w);
            return w;
        });
    id("statistiques", QStringLiteral("Statistiques de gestion"), QSize(1240, 820),
       habille([auth] { return new StatistiquesWindow(auth); }));
    // Makes the factory for either direction of payment: false for money received, true for
    // payments to suppliers. `achats` is captured by value because the factory runs long after
    // this call has ended.
    const auto saisieReglements = [auth, rep = c.repertoire](bool achats) {
        return habille([auth, rep, achats] {
            SaisieReglements::Environnement e;
            e.auth = auth;
            e.repertoire = rep;
            return new ReglementWindow(achats, e);
        });
    };
    id("reglements", QStringLiteral("Réception de réglements"), QSize(980, 760),
       saisieReglements(false));
    id("paiements", QStringLiteral("Paiements fournisseurs"), QSize(980, 700),
       saisieReglements(true));
    id("encaissement", QStringLiteral("Encaissement"), QSize(1060, 680), habille([auth] {
           EtatEncaissement::Environnement e;
           e.auth = auth;
           // The slip drawn by a local template, or by a stored report with the reports' writer.
           e.rendu = &ModeleRendu::pdfFiche;
           e.exporter = [](const EtatSpec &etat, const DonneesEtat &donnees, const QString &societe,
                           const FormatMonnaie &monnaie, const QString &sousTitre) {
               // Each visible column keeps its index in the full list, not its rank among those
               // kept. With columns 0, 1 and 2 and the second one hidden, the export receives 0
               // and 2, which still point to the right entries of `etat.colonnes`.
               QList<EtatLignes::Colonne> colonnes;
               for (qsizetype i = 0; i < etat.colonnes.size(); ++i)
                   if (etat.colonnes[i].visible)
                       colonnes.append({i, etat.colonnes[i]});
               const ExportEtat::Contenu contenu{etat, colonnes, donnees, societe, monnaie, sousTitre};
               // When no PDF could be made the result is an empty byte array, so the receiver has
               // to read empty as no document.
               return ExportEtat::pdf(contenu).value_or(QByteArray());
           };
           return new EncaissementWindow(e);
       }));
    id("rappels", QStringLiteral("Rappels de factures"), QSize(900, 680), habille([auth] {
           EtatRappels::Environnement e;
           e.auth = auth;
           return new RappelsWindow(e);
       }));
    id("tableau-bord", QStringLiteral("Tableau de bord"), QSize(800, 640),
       habille([auth, rep = c.repertoire] { return new TableauBordWindow(auth, rep); }));
    id("banque", QStringLiteral("Banque"), QSize(1320, 780), habille([auth, g = c.gestion] {
           EtatBanque::Environnement e;
           e.auth = auth;
           // Runs when the window opens, so the management state must still exist then; from that
           // point the function returned follows its destruction.
           e.aujourdhui = jourGestion(g);
           return new BanqueWindow(e);
       }));
    id("societe", QStringLiteral("Société"), QSize(1100, 720), habille([auth, g = c.gestion] {
           SocieteWindow::Environnement e;
           e.auth = auth;
           e.parametrage = [auth, g](QWidget *parent) -> QWidget * {
               // The settings page needs a view model. Without one the caller gets null instead of
               // a page and must allow for it.
               if (!auth)
                   return nullptr;
               EtatParametrage::Environnement p;
               p.auth = auth;
               p.gestion = g;
               return new ParametrageWindow(std::move(p), parent);
           };
           // The factories for groups and automatisms are declared further down. The order does no
           // harm, since this function runs only when an open window calls it.
           e.ouvrirGroupe = [](const FenetreGroupe &f) { RegistreFenetres::shared().ouvrir(f); };
           e.ouvrirAutomatisme = [](const FenetreAutomatisme &f) {
               RegistreFenetres::shared().ouvrir(f);
           };
           return new SocieteWindow(std::move(e));
       }));
    // The replacement works on the contacts held by the management state, so without that state
    // there is nothing to build.
    id("remplacer", QStringLiteral("Rechercher et remplacer"), QSize(900, 720),
       c.gestion ? habille([auth, g = c.gestion, s = c.synchroniserRepertoire] {
           RemplacerEtat::Environnement e;
           e.gestion = g;
           e.auth = auth;
           // The ids are collected at each call, so they are those of the results held at that
           // moment, not when the window opened.
           e.idsRepertoire = [g] {
               QList<qint64> ids;
               for (const Contact &contact : g->resultats())
                   ids.append(contact.id);
               return ids;
           };
           e.synchroniserRepertoire = s;
           return new RemplacerView(std::move(e));
       })
                 : RegistreFenetres::Fabrique(),
       true);
    id("ia", QStringLiteral("Assistant IA"), QSize(900, 760),
       habille([auth] { return new AssistantWindow(*auth); }));
    id("tresorerie", QStringLiteral("Trésorerie"), QSize(1440, 800), habille([auth, g = c.gestion] {
           return new TresorerieWindow(auth, nullptr, jourGestion(g));
       }));
    // EnsemblesView takes the management state by reference, so its absence has to be settled
    // here, before anything dereferences it.
    id("ensembles", QStringLiteral("Sélections mémorisées"), QSize(460, 440),
       c.gestion ? habille([auth, g = c.gestion] { return new EnsemblesView(*g, auth); })
                 : RegistreFenetres::Fabrique(),
       true);
    // The fields are named so that hauteurContenu can be set while those not mentioned keep their
    // defaults.
    r.declarerGroupe<FenetreFilm>(
        {.titre = QStringLiteral("Film"), .taille = QSize(1100, 900), .hauteurContenu = true},
        [auth, g = c.gestion](const FenetreFilm &v) -> QWidget * {
            EtatFilm::Environnement e;
            e.auth = auth;
            e.gestion = g;
            QWidget *w = new FilmWindow(v, e);
            ApparenceApplication::appliquer(w);
            return w;
        });
    r.declarerGroupe<FenetreEcriture>(
        {QStringLiteral("Écriture"), QSize(1400, 640)},
        [auth, g = c.gestion](const FenetreEcriture &v) -> QWidget * {
            EtatEcriture::Environnement e;
            e.auth = auth;
            e.gestion = g;
            // Entries open accounts and accounts open entries, each by passing a value to the
            // registry, so neither factory needs to know the other.
            e.ouvrirCompte = [](const FenetreCompte &f) { RegistreFenetres::shared().ouvrir(f); };
            QWidget *w = new EcritureWindow(v, e);
            ApparenceApplication::appliquer(w);
            return w;
        });
    r.declarerGroupe<FenetreCompte>(
        {QStringLiteral("Compte"), QSize(1000, 680)},
        [auth, g = c.gestion, rep = c.repertoire](const FenetreCompte &v) -> QWidget * {
            EtatCompte::Environnement e;
            e.auth = auth;
            e.gestion = g;
            e.ouvrirEcriture = [](const FenetreEcriture &f) { RegistreFenetres::shared().ouvrir(f); };
            QWidget *w = new CompteWindow(v, e, rep);
            ApparenceApplication::appliquer(w);
            return w;
        });
    r.declarerGroupe<FenetreRemise>(
        {QStringLiteral("Remise"), QSize(860, 760)},
        [auth, g = c.gestion, rep = c.repertoire](const FenetreRemise &f) -> QWidget * {
            // The values are given by position: session, management, directory. The order must
            // match what RemiseVue declares, and TransportVue below is filled in the same way.
            auto *w = new RemiseVue(f, {auth, g, rep});
            ApparenceApplication::appliquer(w);
            return w;
        });
    // Both open at their content's size (their forms need more than a plain record window).
    r.declarerGroupe<FenetreGroupe>(
        {QStringLiteral("Groupe"), QSize(900, 580)},
        [auth, rep = c.repertoire](const FenetreGroupe &f) -> QWidget * {
            GroupeWindow::Environnement e;
            e.auth = auth;
            e.repertoire = rep;
            // Opens the contact's sheet by its id alone. That window type has an empty factory
            // when there is no directory.
            e.ouvrirFiche = [](qint64 id) { RegistreFenetres::shared().ouvrir(FenetreFicheContact{id}); };
            auto *w = new GroupeWindow(f, std::move(e));
            ApparenceApplication::appliquer(w);
            return w;
        });
    r.declarerGroupe<FenetreAutomatisme>(
        {QStringLiteral("Automatisme"), QSize(760, 640)},
        [auth](const FenetreAutomatisme &f) -> QWidget * {
            auto *w = new AutomatismeWindow(f, auth);
            ApparenceApplication::appliquer(w);
            return w;
        });
    r.declarerGroupe<FenetreAgenda>(
        {QStringLiteral("Agenda"), QSize(620, 560)},
        [auth, g = c.gestion, rep = c.repertoire](const FenetreAgenda &f) -> QWidget * {
            AgendaEtat::Environnement e;
            e.auth = auth;
            e.gestion = g;
            e.repertoire = rep;
            auto *w = new AgendaWindow(f, std::move(e));
            ApparenceApplication::appliquer(w);
            return w;
        });
    r.declarerGroupe<FenetreTransport>(
        {QStringLiteral("Transport"), QSize(620, 520)},
        [auth, g = c.gestion, rep = c.repertoire](const FenetreTransport &f) -> QWidget * {
            auto *w = new TransportVue(f, {auth, g, rep});
            ApparenceApplication::appliquer(w);
            return w;
        });
    r.declarerGroupe<FenetreSAV>(
        {QStringLiteral("SAV"), QSize(780, 760)},
        [auth, g = c.gestion, rep = c.repertoire](const FenetreSAV &f) -> QWidget * {
            SAVEtat::Environnement e;
            e.auth = auth;
            e.gestion = g;
            e.repertoire = rep;
            auto *w = new SAVWindow(f, std::move(e));
            ApparenceApplication::appliquer(w);
            return w;
        });
    // FicheModeleMail takes the view model by reference, so without one there is an empty factory
    // instead of a null dereference on opening.
    r.declarerGroupe<FenetreModeleMail>(
        {QStringLiteral("Modèle d’e-mail"), QSize(880, 740)},
        auth ? RegistreFenetres::FabriqueValeur<FenetreModeleMail>(
                   [auth](const FenetreModeleMail &f) -> QWidget * {
                       QWidget *w = new FicheModeleMail(f, *auth);
                       ApparenceApplication::appliquer(w);
                       return w;
                   })
             : RegistreFenetres::FabriqueValeur<FenetreModeleMail>());
    r.declarerGroupe<FenetreReglement>(
        {QStringLiteral("Réglement"), QSize(900, 720)},
        [auth, g = c.gestion](const FenetreReglement &v) -> QWidget * {
            EtatReglementFiche::Environnement e;
            e.auth = auth;
            e.gestion = g;
            ReglementFicheWindow::Vues vues;
            // The documents of a payment open in the quote window, whose factory exists only if
            // the context has the store for it.
            vues.ouvrirPiece = [](const FenetreDevis &d) { RegistreFenetres::shared().ouvrir(d); };
            auto *w = new ReglementFicheWindow(v, e, vues);
            ApparenceApplication::appliquer(w);
            return w;
        });
    r.declarerGroupe<FenetreProduit>(
        {QStringLiteral("Produit"), QSize(1120, 1050)},
        [auth, g = c.gestion, rep = c.repertoire](const FenetreProduit &f) -> QWidget * {
            ProduitWindow::Environnement e;
            e.auth = auth;
            e.gestion = g;
            e.repertoire = rep;
            auto *w = new FenetreProduitVue(f, std::move(e));
            ApparenceApplication::appliquer(w);
            return w;
        });
    // Stays empty unless the context has the store of the line windows, which LigneDevisFenetre
    // takes by reference. Declaring it beforehand lets one call at the end serve both cases.
    RegistreFenetres::FabriqueValeur<FenetreLigneDevis> ligne;
    if (c.lignesDevisFenetres)
        ligne = [store = c.lignesDevisFenetres](const FenetreLigneDevis &v) -> QWidget * {
            auto *w = new LigneDevisFenetre(v, *store);
            // Set on the finished window, because this function is a public member of it and not
            // part of an environment.
            w->ouvrirProduit = [](qint64 id) {
                // Only the product's id is known here, so the second field is left without a
                // value.
                RegistreFenetres::shared().ouvrir(FenetreProduit{id, std::nullopt});
            };
            ApparenceApplication::appliquer(w);
            return w;
        };
    // Called whether or not a factory was made: the type is known to the registry in both cases,
    // and an empty `ligne` means only that no window can be built for it.
    r.declarerGroupe<FenetreLigneDevis>({QStringLiteral("Ligne de devis"), QSize(900, 480), true},
                                        std::move(ligne));
}
