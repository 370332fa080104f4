/*
 * Checks that a record window stays tied to the company and user it was opened under, by moving
 * the session while the window is open. Three things are read: the refusal signalled by
 * OrigineFiche, the banner in the window, and the test server's request log. fenetres() builds a
 * table of recipes, which tableDesFenetres runs once with a change of company and once with a
 * change of user. The application is kept between cases, so init() puts session and server data
 * back and cleanup() deletes record windows. The other tests follow a quote from refusal to save,
 * the people shown by three windows, and the bank window, which goes with the session.
 */
#include "EnvironnementEssai.h"
#include "ParcoursApp.h"

#include "agenda/AgendaWindow.h"
#include "agenda/RetoursView.h"
#include "agenda/SAVWindow.h"
#include "app/Demarrage.h"
#include "app/TavorelApp.h"
#include "banque/BanqueWindow.h"
#include "banque/TresorerieWindow.h"
#include "commun/DossierPrive.h"
#include "commun/FenetresValeurs.h"
#include "commun/RegistreFenetres.h"
#include "compta/CompteWindow.h"
#include "compta/EcritureWindow.h"
#include "documents/DevisSaisie.h"
#include "documents/DevisWindow.h"
#include "editeur/ModeleWindow.h"
#include "etats/EtatWindow.h"
#include "fiche/FicheEdition.h"
#include "fiche/FicheWindow.h"
#include "fiche/NouvelleFicheRepertoireWindow.h"
#include "films/FilmWindow.h"
#include "gestion/BarreOutilsGestion.h"
#include "gestion/OrigineFiche.h"
#include "lignes/LigneDevisEditeur.h"
#include "lignes/LigneDevisFenetre.h"
#include "lignes/LignesView.h"
#include "parametrage/FicheModeleMail.h"
#include "parametrage/ParametrageWindow.h"
#include "produits/FenetreProduitVue.h"
#include "produits/ProduitWindow.h"
#include "produits/TarifsAchats.h"
#include "reglements/EncaissementWindow.h"
#include "reglements/RappelsWindow.h"
#include "reglements/ReglementFicheWindow.h"
#include "reglements/ReglementWindow.h"
#include "remises/RemiseVue.h"
#include "remises/RemiseWindow.h"
#include "remises/TransportVue.h"
#include "remises/TransportWindow.h"
#include "repertoire/ChoixClient.h"
#include "repertoire/RemplacerEtat.h"
#include "repertoire/RemplacerView.h"
#include "repertoire/RepertoireViewModel.h"
#include "session/AuthViewModel.h"
#include "session/DemandesFenetres.h"
#include "societe/AutomatismeWindow.h"
#include "societe/GroupeWindow.h"
#include "societe/SocieteMacView.h"
#include "societe/SocieteWindow.h"

#include "BancApp.h"
#include "CaptureFenetre.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>

#include <algorithm>
#include <functional>
#include <memory>

using essai::enfant;
using namespace Qt::StringLiterals;

namespace {

// Whether a request names company `societe`, in its form or in its address.
bool nommeSociete(const RequeteRecue &q, qint64 societe)
{
    // Form fields and address parameters are text, so the id is compared as text, and as a whole:
    // 3 does not match 13 or 35.
    const QString n = QString::number(societe);
    return q.champ(u"societe"_s) == n || q.parametre(u"societe"_s) == n;
}

// One kind of record window in the company-switch table: how the application opens one of
// company 3 and gets it ready, the user's action that would send, and the endpoints it sends to.
struct Fenetre
{
    std::function<QWidget *()> ouvrir; // the window once ready; none on failure
    // Receives the widget that `ouvrir` returned and casts it back, so both halves of an entry
    // must name the same class.
    std::function<QCoro::Task<>(QWidget *)> agir;
    // After the switch, one request to any of these fails the case, whatever company it names. An
    // empty list, as for "société", leaves the refusal, the banner and the search for requests
    // naming company 3 to do the checking.
    QStringList points;
};

using Fenetres = QMap<QString, Fenetre>;

// Casts the registry's widget to its real class, then polls `pret` for up to 10 s. A null widget
// or another class gives null before `pret` is called, so the predicates may use their argument
// without testing it. A timeout gives null too, which the test reports as a window that did not
// open.
template <typename W> W *attendreFenetre(QWidget *w, const std::function<bool(W *)> &pret)
{
    auto *f = qobject_cast<W *>(w);
    if (!f || !essai::attendreQue([&] { return pret(f); }, 10000))
        return nullptr;
    return f;
}

// Every kind of record window; a window written later joins the table with one entry here.
Fenetres fenetres()
{
    // The keys become the test row names. QMap sorts them, so rows run in key order and not in the
    // order written here, and a repeated key would replace the earlier entry: hence suffixes such
    // as "produit, média" when one window has several actions.
    Fenetres f;
    const QString reglements = u"tl/bloc/app|reglements"_s;
    // Quotes and purchases share one window class and differ by table and id. Both are captured by
    // value because the opener runs long after this function has returned.
    const auto document = [](const QString &table, qint64 id) {
        return Fenetre{
            [table, id]() -> QWidget * {
                return attendreFenetre<DevisWindow>(
                    RegistreFenetres::shared().ouvrir(FenetreDevis{id, std::nullopt, table}),
                    [](DevisWindow *w) { return w->saisie().reponse().has_value(); });
            },
            [](QWidget *w) -> QCoro::Task<> {
                auto *d = qobject_cast<DevisWindow *>(w);
                // The title is changed after the switch, so the save has an edit to send and a
                // missing request cannot be explained by an unchanged record.
                d->saisie().modifier([](EnteteDevis &e) { e.titre = u"Changé ailleurs"_s; });
                co_await d->saisie().enregistrer(false);
            },
            {u"enregistrer"_s, u"tl/bloc/app|devis-maj"_s, u"tl/bloc/app|page"_s,
             u"tl/bloc/app|brouillon-valider"_s}};
    };
    f.insert(u"devis"_s, document(u"Devis"_s, 801));
    f.insert(u"achat"_s, document(u"Achats"_s, 741));
    f.insert(u"ligne de devis"_s,
             {[]() -> QWidget * {
                  // A line window is reached through its quote: quote 801 opens first, then its
                  // LignesView opens the first local line. The quote must therefore have at least
                  // one line in the fixtures, and it stays open behind the line window during the
                  // case.
                  auto *d = attendreFenetre<DevisWindow>(
                      RegistreFenetres::shared().ouvrir(FenetreDevis{801, std::nullopt, u"Devis"_s}),
                      [](DevisWindow *w) { return w->saisie().reponse().has_value(); });
                  auto *lignes = d ? d->findChild<LignesView *>() : nullptr;
                  if (!lignes)
                      return nullptr;
                  lignes->etat().ouvrirLigne(d->saisie().lignesLocales().first());
                  const QList<QWidget *> ouvertes =
                      RegistreFenetres::shared().fenetres<FenetreLigneDevis>();
                  if (ouvertes.isEmpty())
                      return nullptr;
                  // The last window in the registry's list is taken as the one just opened, which
                  // holds as long as no line window remains from an earlier case; cleanup()
                  // deletes them.
                  return attendreFenetre<LigneDevisFenetre>(
                      ouvertes.last(), [](LigneDevisFenetre *w) {
                          // The editor can be null while the window is still preparing, so it is
                          // tested before being used.
                          return w->editeur() && w->editeur()->disponible();
                      });
              },
              [](QWidget *w) -> QCoro::Task<> {
                  auto *l = qobject_cast<LigneDevisFenetre *>(w);
                  l->editeur()->modifier(LigneDevisEditeur::Champ::intervenant, u"Changé ailleurs"_s);
                  co_await l->editeur()->enregistrer(false);
              },
              {u"tl/bloc/app|page"_s, u"tl/bloc/app|brouillon-valider"_s}});

    const QString compta = u"tl/bloc/app|compta"_s;
    f.insert(u"compte"_s,
             {[]() -> QWidget * {
                  return attendreFenetre<CompteWindow>(
                      RegistreFenetres::shared().ouvrir(FenetreCompte{12, std::nullopt}),
                      [](CompteWindow *w) { return w->etat().disponible(); });
              },
              [](QWidget *w) -> QCoro::Task<> {
                  auto &etat = qobject_cast<CompteWindow *>(w)->etat();
                  // The state is changed by taking its value, editing the local copy and handing
                  // it back with setV(); without that last call the save would not see the edit.
                  // The payment, automatism, agenda and after-sales entries work the same way.
                  CompteSaisie v = etat.v();
                  v.libelle = u"Changé ailleurs"_s;
                  etat.setV(v);
                  co_await etat.enregistrer(false);
              },
              {compta}});
    f.insert(u"écriture"_s,
             {[]() -> QWidget * {
                  return attendreFenetre<EcritureWindow>(
                      RegistreFenetres::shared().ouvrir(FenetreEcriture{812, QString(), std::nullopt}),
                      [](EcritureWindow *w) { return !w->etat().chargement(); });
              },
              [](QWidget *w) -> QCoro::Task<> {
                  auto &etat = qobject_cast<EcritureWindow *>(w)->etat();
                  // The line is addressed by its id, taken from the first one, so entry 812 must
                  // have at least one line in the fixtures.
                  etat.modifierLigne(etat.lignes().first().id,
                                     [](LigneSaisie &l) { l.libelle = u"Changé ailleurs"_s; });
                  co_await etat.enregistrer(false);
              },
              {compta}});

    f.insert(u"film"_s,
             {[]() -> QWidget * {
                  return attendreFenetre<FilmWindow>(
                      RegistreFenetres::shared().ouvrir(FenetreFilm{2, std::nullopt}),
                      [](FilmWindow *w) { return w->etat().film().has_value(); });
              },
              [](QWidget *w) -> QCoro::Task<> {
                  auto &etat = qobject_cast<FilmWindow *>(w)->etat();
                  etat.modifier([](FilmSaisie &v) { v.statut = u"Changé ailleurs"_s; });
                  co_await etat.enregistrer(false);
              },
              {u"tl/bloc/app|film"_s}});

    // One opener for two rows: saving and deleting go through different methods of the state, and
    // each has to refuse on its own. The lambda returns the concrete pointer, which std::function
    // converts to QWidget.
    const auto ficheReglement = [] {
        return attendreFenetre<ReglementFicheWindow>(
            RegistreFenetres::shared().ouvrir(FenetreReglement{41}),
            [](ReglementFicheWindow *w) { return w->etat().courantAffiche(); });
    };
    f.insert(u"fiche de réglement, enregistrer"_s,
             {ficheReglement,
              [](QWidget *w) -> QCoro::Task<> {
                  auto &etat = qobject_cast<ReglementFicheWindow *>(w)->etat();
                  ReglementSaisie v = etat.v();
                  v.commentaires = u"Changé ailleurs"_s;
                  etat.setV(v);
                  co_await etat.enregistrer(false);
              },
              {reglements}});
    f.insert(u"fiche de réglement, supprimer"_s,
             {ficheReglement,
              [](QWidget *w) -> QCoro::Task<> {
                  // No edit is needed here: deleting an unchanged record is already something to
                  // send. Two endpoints are watched for it, against one for the save.
                  co_await qobject_cast<ReglementFicheWindow *>(w)->etat().supprimer();
              },
              {reglements, u"enregistrer"_s}});
    f.insert(u"saisie de réglements"_s,
             {[]() -> QWidget * {
                  auto *w = attendreFenetre<ReglementWindow>(
                      RegistreFenetres::shared().ouvrir(u"reglements"_s),
                      [](ReglementWindow *w) { return w->saisie().listes().has_value(); });
                  if (!w)
                      return nullptr;
                  // The window opens with no third party chosen. Contact 203 is set, its pieces
                  // are awaited, and the first invoice is ticked, so that the later save has
                  // something to settle. When the contact has no invoice the opening fails,
                  // instead of letting an empty entry pass for a refused one.
                  Contact tiers;
                  tiers.id = 203;
                  tiers.nom = u"Garage Lenoir"_s;
                  w->saisie().choisirTiers(tiers);
                  if (!essai::attendreQue([w] { return w->saisie().piecesCourantes(); }, 10000) ||
                      w->saisie().factures().isEmpty())
                      return nullptr;
                  w->saisie().cocher(w->saisie().factures().first().cle, true);
                  return w;
              },
              [](QWidget *w) -> QCoro::Task<> {
                  co_await qobject_cast<ReglementWindow *>(w)->saisie().enregistrer(false);
              },
              {reglements}});
    f.insert(u"remise en banque"_s,
             {[]() -> QWidget * {
                  auto *w = attendreFenetre<EncaissementWindow>(
                      RegistreFenetres::shared().ouvrir(u"encaissement"_s),
                      [](EncaissementWindow *w) {
                          // The list must have arrived and no operation may be running before a
                          // payment is ticked.
                          return w->etat().liste().has_value() && !w->etat().enCours();
                      });
                  if (!w)
                      return nullptr;
                  // Printing is switched off so that the action comes down to the deposit itself.
                  // Payment 7 has to be in the list loaded for company 3.
                  w->etat().setImprimer(false);
                  w->etat().cocher(7, true);
                  return w;
              },
              [](QWidget *w) -> QCoro::Task<> {
                  co_await qobject_cast<EncaissementWindow *>(w)->etat().encaisser(false);
              },
              {u"tl/bloc/app|encaissement"_s}});
    f.insert(u"état"_s,
             {[]() -> QWidget * {
                  auto *w = attendreFenetre<EtatWindow>(
                      RegistreFenetres::shared().ouvrir(FenetreEtat{
                          QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {}, std::nullopt}),
                      [](EtatWindow *w) { return w->saisie().arbre().estChargee(u"Factures"_s); });
                  // The column can be toggled only once the fields of "Factures" are loaded, which
                  // the wait above guarantees; a window that did not open is passed on as null.
                  if (w)
                      w->saisie().basculerColonne({u"Numéro"_s}, u"texte"_s);
                  return w;
              },
              [](QWidget *w) -> QCoro::Task<> {
                  co_await qobject_cast<EtatWindow *>(w)->saisie().enregistrer(false, false);
              },
              {u"tl/bloc/app|etat"_s}});
    f.insert(u"modèle"_s,
             {[]() -> QWidget * {
                  return attendreFenetre<ModeleWindow>(
                      RegistreFenetres::shared().ouvrir(
                          FenetreModele{QUuid::createUuid(), u"Factures"_s, std::nullopt, false}),
                      [](ModeleWindow *w) {
                          // Being ready is not enough: the edition must also have a record id
                          // above 0 and have received either its data or an error. Accepting the
                          // error as an end keeps the wait from running to its 10 s limit when the
                          // data cannot be loaded.
                          const ModeleEdition &e = w->edition();
                          return e.pret() && e.ficheId() > 0 && (e.donnees() || e.erreur());
                      });
              },
              [](QWidget *w) -> QCoro::Task<> {
                  ModeleEdition &e = qobject_cast<ModeleWindow *>(w)->edition();
                  e.modifier([](ModeleDoc &m) { m.nom = u"Changé ailleurs"_s; });
                  co_await e.enregistrer(false, false);
              },
              {u"tl/bloc/app|etat"_s}});
    f.insert(u"rappels"_s,
             {[]() -> QWidget * {
                  auto *w = attendreFenetre<RappelsWindow>(
                      RegistreFenetres::shared().ouvrir(u"rappels"_s),
                      [](RappelsWindow *w) { return !w->etat().actifs().isEmpty(); });
                  if (!w)
                      return nullptr;
                  // The search runs here, while the session is still in company 3, so that the
                  // later action works on reminders found before the switch. A failed search
                  // counts as a failed opening.
                  auto r = essai::attendre(w->etat().rechercher());
                  return r.reussi() ? w : nullptr;
              },
              [](QWidget *w) -> QCoro::Task<> {
                  co_await qobject_cast<RappelsWindow *>(w)->etat().imprimerEtTraiter();
              },
              {u"tl/bloc/app|rappels"_s}});
    // Makes an opener for a given product and instance. The UUID of the draft entry is created
    // when fenetres() runs, not at each opening as in the entries that call createUuid() inside
    // their lambda. The company row and the user row therefore open the same value, and cleanup()
    // has to delete the first window before the second row asks for it.
    const auto produit = [](std::optional<QUuid> instance, qint64 id) {
        return [instance, id]() -> QWidget * {
            return attendreFenetre<FenetreProduitVue>(
                RegistreFenetres::shared().ouvrir(FenetreProduit{id, instance}),
                [](FenetreProduitVue *w) {
                    // Loading can finish without an answer, so both are required; a failed load
                    // then ends as a timeout and a null window.
                    return w->etat().chargementFini && w->etat().reponse.has_value();
                });
        };
    };
    const QString page = u"tl/bloc/app|page"_s;
    f.insert(u"produit, enregistrer"_s,
             {produit(std::nullopt, 210),
              [](QWidget *w) -> QCoro::Task<> {
                  ProduitWindow &e = qobject_cast<FenetreProduitVue *>(w)->etat();
                  e.ecrire(u"Désignation"_s, u"Changé ailleurs"_s);
                  co_await e.enregistrer(false);
              },
              {page, u"tl/bloc/app|brouillon-valider"_s}});
    f.insert(u"produit, brouillon rendu"_s,
             {produit(QUuid::createUuid(), 0),
              [](QWidget *w) -> QCoro::Task<> {
                  qobject_cast<FenetreProduitVue *>(w)->etat().fermer(false);
                  // fermer() gives nothing to await here; co_return alone makes this lambda a
                  // coroutine, as the type of `agir` requires.
                  co_return;
              },
              {u"tl/bloc/app|brouillon-liberer"_s, u"tl/bloc/app|brouillon-abandonner"_s}});
    f.insert(u"produit, média"_s,
             {produit(std::nullopt, 210),
              [](QWidget *w) -> QCoro::Task<> {
                  ProduitWindow &e = qobject_cast<FenetreProduitVue *>(w)->etat();
                  // envoyerFichiers() takes paths, so a file is written first, at the moment of
                  // the action. Its content is only 20 letters "a", not an image: the refusal must
                  // come before the content matters. The file is closed before it is handed over,
                  // so its bytes are written out.
                  const QString fichier = DossierPrive::chemin() + u"/vue.png"_s;
                  QFile f(fichier);
                  if (f.open(QIODevice::WriteOnly))
                      f.write(QByteArray(20, 'a'));
                  f.close();
                  e.envoyerFichiers({fichier});
                  co_return;
              },
              {u"tl/bloc/app|produit-media"_s}});
    f.insert(u"produit, tarif fournisseur"_s,
             {produit(std::nullopt, 210),
              [](QWidget *w) -> QCoro::Task<> {
                  // The edition is built by hand for product 210 and the supplier is passed in the
                  // values map, so the save is called directly on tarifsAchats() with no dialog
                  // opened.
                  const TarifsAchats::Edition edition{QUuid::createUuid(), QString(), {}, QString(), 210, 1};
                  const QMap<QString, QString> valeurs{{u"Id Fournisseur"_s, u"101"_s}};
                  co_await qobject_cast<FenetreProduitVue *>(w)->tarifsAchats()->enregistrer(
                      edition, valeurs);
              },
              {u"enregistrer"_s}});
    const QStringList pointsFiche{u"enregistrer"_s, u"tl/bloc/app|fiche-infos"_s,
                                  u"tl/bloc/app|infos"_s, u"tl/bloc/app|brouillon-valider"_s};
    // Shared by the contact record and the new contact, whose window contains the same
    // FicheWindow. `ville` is a plain member, so writing it tells nobody: notifier() has to
    // follow. When the window shows no contact, value_or() passes an empty one.
    const auto enregistrerFiche = [](FicheWindow *w) -> QCoro::Task<> {
        w->edition()->ville = u"Changé ailleurs"_s;
        w->edition()->notifier();
        const Contact contact = w->contactAffiche().value_or(Contact());
        co_await w->enregistrer(contact, false);
    };
    f.insert(u"fiche de contact"_s,
             {[]() -> QWidget * {
                  return attendreFenetre<FicheWindow>(
                      RegistreFenetres::shared().ouvrir(FenetreFicheContact{101}),
                      [](FicheWindow *w) { return w->detail().has_value(); });
              },
              [enregistrerFiche](QWidget *w) -> QCoro::Task<> {
                  // A coroutine lambda reads its captures from the lambda object, not from its own
                  // frame. That object must outlive the suspension: it sits in the Fenetre the
                  // test holds in a local variable until essai::attendre() returns.
                  co_await enregistrerFiche(qobject_cast<FicheWindow *>(w));
              },
              pointsFiche});
    f.insert(u"nouvelle fiche"_s,
             {[]() -> QWidget * {
                  // The outer window is ready once its inner record exists; the action then works
                  // on that inner FicheWindow, not on the window the registry returned.
                  return attendreFenetre<NouvelleFicheRepertoireWindow>(
                      RegistreFenetres::shared().ouvrir(
                          FenetreNouvelleFicheRepertoire{QUuid::createUuid(), std::nullopt}),
                      [](NouvelleFicheRepertoireWindow *w) { return w->fiche() != nullptr; });
              },
              [enregistrerFiche](QWidget *w) -> QCoro::Task<> {
                  co_await enregistrerFiche(
                      qobject_cast<NouvelleFicheRepertoireWindow *>(w)->fiche());
              },
              pointsFiche});
    // The company window keeps the company it was loaded for while it holds edits.
    f.insert(u"société"_s,
             {[]() -> QWidget * {
                  auto *w = attendreFenetre<SocieteWindow>(
                      RegistreFenetres::shared().ouvrir(u"societe"_s),
                      [](SocieteWindow *s) { return !s->etat().chargement(); });
                  // The field is edited here, before the switch, and not in `agir`: without a
                  // waiting edit, this window would not hold on to company 3, and there would be
                  // no refusal to observe.
                  if (w)
                      w->etat().definirChamp(u"Nom"_s, u"Changé ailleurs"_s);
                  return w;
              },
              [](QWidget *w) -> QCoro::Task<> {
                  co_await qobject_cast<SocieteWindow *>(w)->etat().enregistrer();
              },
              {}});
    // Builds the raw row that the group and automatism windows open from. The result is
    // dereferenced at once, so the JSON given must be one that depuisJSON() accepts.
    const auto ligne = [](const char *json) {
        return *LigneBrute::depuisJSON(QJsonDocument::fromJson(json).object());
    };
    f.insert(u"groupe"_s,
             {[ligne]() -> QWidget * {
                  auto *w = attendreFenetre<GroupeWindow>(
                      RegistreFenetres::shared().ouvrir(FenetreGroupe{
                          ligne(R"({"Id": 61, "Code": "GR61", "Nom": "Commerciaux"})"),
                          QUuid::createUuid()}),
                      [](GroupeWindow *g) { return g->etat().id() == 61; });
                  return w;
              },
              [](QWidget *w) -> QCoro::Task<> {
                  auto &etat = qobject_cast<GroupeWindow *>(w)->etat();
                  etat.setNom(u"Changé ailleurs"_s);
                  co_await etat.enregistrer(false);
              },
              {u"enregistrer"_s}});
    f.insert(u"remise"_s,
             {[]() -> QWidget * {
                  return attendreFenetre<RemiseVue>(
                      RegistreFenetres::shared().ouvrir(FenetreRemise{901, std::nullopt}),
                      [](RemiseVue *r) { return r->etat().pret(); });
              },
              [](QWidget *w) -> QCoro::Task<> {
                  auto &etat = qobject_cast<RemiseVue *>(w)->etat();
                  etat.modifier([](RemiseSaisie &v) { v.libelle = u"Changée ailleurs"_s; });
                  co_await etat.enregistrer(false);
              },
              {u"enregistrer"_s}});
    f.insert(u"transport"_s,
             {[]() -> QWidget * {
                  // Id 0 goes with a fresh UUID, unlike the discount above, which is opened by its
                  // id 901 alone. The label set after the switch gives the save some content.
                  return attendreFenetre<TransportVue>(
                      RegistreFenetres::shared().ouvrir(FenetreTransport{0, QUuid::createUuid()}),
                      [](TransportVue *t) { return t->etat().pret(); });
              },
              [](QWidget *w) -> QCoro::Task<> {
                  auto &etat = qobject_cast<TransportVue *>(w)->etat();
                  etat.modifier([](TransportSaisie &v) { v.libelle = u"Messagerie"_s; });
                  co_await etat.enregistrer(false);
              },
              {u"enregistrer"_s}});
    f.insert(u"automatisme"_s,
             {[ligne]() -> QWidget * {
                  return attendreFenetre<AutomatismeWindow>(
                      RegistreFenetres::shared().ouvrir(FenetreAutomatisme{
                          ligne(R"({"Id": 81, "Code": "AU81", "Titre": "Relances"})"),
                          QUuid::createUuid()}),
                      [](AutomatismeWindow *a) { return !a->etat().code().isEmpty(); });
              },
              [](QWidget *w) -> QCoro::Task<> {
                  auto &etat = qobject_cast<AutomatismeWindow *>(w)->etat();
                  AutomatismeEtat::Saisie v = etat.v();
                  v.titre = u"Changé ailleurs"_s;
                  etat.setV(v);
                  co_await etat.enregistrer(false);
              },
              {u"enregistrer"_s}});
    f.insert(u"agenda"_s,
             {[]() -> QWidget * {
                  return attendreFenetre<AgendaWindow>(
                      RegistreFenetres::shared().ouvrir(FenetreAgenda{701, std::nullopt, std::nullopt}),
                      [](AgendaWindow *a) { return a->etat().pret(); });
              },
              [](QWidget *w) -> QCoro::Task<> {
                  auto &etat = qobject_cast<AgendaWindow *>(w)->etat();
                  AgendaSaisie v = etat.v();
                  v.commentaires = u"Changé ailleurs"_s;
                  etat.setV(v);
                  co_await etat.enregistrer(false);
              },
              {u"enregistrer"_s}});
    f.insert(u"sav"_s,
             {[]() -> QWidget * {
                  return attendreFenetre<SAVWindow>(
                      RegistreFenetres::shared().ouvrir(FenetreSAV{801, std::nullopt}),
                      [](SAVWindow *a) { return a->etat().pret(); });
              },
              [](QWidget *w) -> QCoro::Task<> {
                  auto &etat = qobject_cast<SAVWindow *>(w)->etat();
                  SAVSaisie v = etat.v();
                  v.observations = u"Changé ailleurs"_s;
                  etat.setV(v);
                  co_await etat.enregistrer(false);
              },
              {u"enregistrer"_s}});
    f.insert(u"trésorerie"_s,
             {[]() -> QWidget * {
                  return attendreFenetre<TresorerieWindow>(
                      RegistreFenetres::shared().ouvrir(u"tresorerie"_s),
                      [](TresorerieWindow *w) { return w->etat().tableau().has_value(); });
              },
              [](QWidget *w) -> QCoro::Task<> {
                  EtatTresorerie &e = qobject_cast<TresorerieWindow *>(w)->etat();
                  // The balance is typed after the switch, on a table loaded for company 3: saving
                  // it must not write into the company the session has moved to.
                  e.setSolde(u"10"_s);
                  (void)co_await e.enregistrerSolde();
              },
              {u"tl/bloc/app|banque"_s}});
    f.insert(u"remplacer"_s,
             {[]() -> QWidget * {
                  auto *v = qobject_cast<RemplacerView *>(
                      RegistreFenetres::shared().ouvrir(u"remplacer"_s));
                  // Everything up to the preview is done in company 3: prepare, choose the field
                  // and both texts, compute. Only the replacement itself is left for after the
                  // switch, so a preview made on one company's records must not be carried out on
                  // another's. If preparing or previewing fails, the case stops at the opening.
                  if (!v || !essai::attendre(v->etat().preparer()).reussi())
                      return nullptr;
                  v->etat().setChamp(u"Ville"_s);
                  v->etat().setChercher(u"Lyon"_s);
                  v->etat().setRemplacer(u"Paris"_s);
                  return essai::attendre(v->etat().calculerApercu()).reussi() ? v : nullptr;
              },
              [](QWidget *w) -> QCoro::Task<> {
                  co_await qobject_cast<RemplacerView *>(w)->etat().executerRemplacement();
              },
              {u"tl/bloc/app|remplacer"_s}});
    f.insert(u"paramétrage"_s,
             {[]() -> QWidget * {
                  // The tab is requested before the window is opened, so that the company window
                  // comes up with its settings view, the one sought just below.
                  DemandesFenetres::demanderOnglet(u"Paramétrage"_s);
                  auto *w = qobject_cast<SocieteWindow *>(RegistreFenetres::shared().ouvrir(u"societe"_s));
                  ParametrageWindow *v = nullptr;
                  if (!w || !essai::attendreQue([&] {
                          // Looked up again at each poll, because the view may not exist yet on
                          // the first ones; the cast gives null until then and the condition stays
                          // false.
                          v = qobject_cast<ParametrageWindow *>(w->vueParametrage());
                          return v && v->etat().ligne(u"P6A"_s).has_value();
                      }, 10000))
                      return nullptr;
                  v->etat().setSelection(u"P6A"_s);
                  // Selecting the row is not enough to write: the grid must first report that it
                  // can be edited. The cell is then changed before the switch, leaving an edit
                  // waiting when the session moves.
                  if (!essai::attendreQue([v] { return v->etat().grilleEditable(); }, 10000))
                      return nullptr;
                  v->etat().grille().ecrire(0, 1, u"15"_s);
                  // The view and the window around it keep their company while the edit waits.
                  return v;
              },
              [](QWidget *w) -> QCoro::Task<> {
                  auto *v = qobject_cast<ParametrageWindow *>(w);
                  // This call returns nothing to await, so the shared save queue is awaited
                  // instead. Without it the test could read the refusals before the save had been
                  // tried.
                  v->etat().enregistrerGrilleSiModifiee();
                  co_await FileEnregistrements::shared().attendre();
              },
              {u"tl/bloc/app|parametrage"_s}});
    f.insert(u"retours"_s,
             {[]() -> QWidget * {
                  auto *w = attendreFenetre<RetoursView>(
                      RegistreFenetres::shared().ouvrir(u"retours"_s),
                      [](RetoursView *v) { return !v->etat().demandes().isEmpty(); });
                  // The text is entered before the switch and sent after it, so the case covers a
                  // draft begun under company 3.
                  if (w)
                      w->etat().setSaisie(u"Changé ailleurs"_s);
                  return w;
              },
              [](QWidget *w) -> QCoro::Task<> {
                  co_await qobject_cast<RetoursView *>(w)->etat().envoyerSaisie();
              },
              {u"tl/bloc/app|retours"_s}});
    f.insert(u"modèle d'e-mail"_s,
             {[]() -> QWidget * {
                  return attendreFenetre<FicheModeleMail>(
                      RegistreFenetres::shared().ouvrir(FenetreModeleMail{u"M1"_s, 3, true, {}}),
                      [](FicheModeleMail *w) { return w->etat().mail().has_value(); });
              },
              [](QWidget *w) -> QCoro::Task<> {
                  EtatModeleMail &e = qobject_cast<FicheModeleMail *>(w)->etat();
                  // Dereferencing is allowed because the opener returned only once mail() had a
                  // value. The copy is edited, then given back with setMail().
                  MailParam m = *e.mail();
                  m.objet = u"Changé ailleurs"_s;
                  e.setMail(m);
                  co_await e.enregistrer();
              },
              {u"tl/bloc/app|parametrage"_s}});
    return f;
}

// A request of a document's save or of its header's recompute.
bool enregistre(const RequeteRecue &q)
{
    // The same four endpoints as in the document recipe of fenetres(); a new way of saving a
    // document has to be added in both places.
    return q.point == u"tl/bloc/app|page"_s || q.point == u"tl/bloc/app|devis-maj"_s ||
           q.point == u"enregistrer"_s || q.point == u"tl/bloc/app|brouillon-valider"_s;
}

} // namespace

// Lets QTest keep a Fenetre in a data column and QFETCH read it back. The macro specialises a Qt
// template, so it has to stand outside the anonymous namespace that holds the struct.
Q_DECLARE_METATYPE(Fenetre)

// A record window keeps to the company it was opened in: once the user has switched company from
// the toolbar, its save sends nothing and says why; back in its company, it saves.
class tst_ParcoursOrigine : public QObject
{
    Q_OBJECT

    BancApp banc;
    // Null before the first case and after a failed one; init() takes that as the order to start a
    // new application.
    std::unique_ptr<essai::Application> app;

    // The company item's menu, "Changer de société…", then a double click on the company of the
    // chooser's row `rang`.
    void changerDeSociete(int rang, qint64 attendue)
    {
        // `rang` is a row of the chooser and `attendue` the id the session must reach: in the
        // calls below, row 0 is company 3 and row 1 is company 5.
        auto *barre = app->fenetre->findChild<BarreOutilsGestion *>();
        QVERIFY(barre && barre->isVisible());
        QMenu menu;
        // The menu is filled but not shown: triggering its action is enough, and no popup has to
        // be closed afterwards.
        barre->remplirMenuSociete(menu);
        QAction *changer = menu.findChild<QAction *>(u"changerSociete"_s);
        QVERIFY(changer);
        changer->trigger();
        QTRY_VERIFY(barre->choixSociete() && barre->choixSociete()->isVisible());
        auto *choix = barre->choixSociete()->findChild<SocieteMacView *>();
        auto *societes = enfant<QListWidget>(choix, "societes");
        // The list may fill after the chooser appears, and both companies must be there before a
        // row's rectangle is read.
        QTRY_COMPARE(societes->count(), 2);
        const QPoint centre = societes->visualItemRect(societes->item(rang)).center();
        QTest::mouseClick(societes->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(societes->viewport(), Qt::LeftButton, {}, centre);
        QTRY_COMPARE(app->demarrage->application().authVM().societe()->id, attendue);
        // The chooser must be gone before returning: a later call waits for choixSociete() to be
        // visible and would otherwise accept the old one.
        QTRY_VERIFY(!barre->choixSociete());
    }

    static bool activer(QWidget *w)
    {
        // The offscreen platform can leave a tool window of the document active.
        QApplication::setActiveWindow(w);
        w->activateWindow();
        // Qt matches a window's shortcuts only while that window is active, so Ctrl+S would be
        // lost without this wait. The result is false when the window does not become active in
        // time, and callers check it.
        return QTest::qWaitForWindowActive(w);
    }

    // Marie back in company 3 once a case moved the session (another company, another user).
    void revenirChezMarie()
    {
        // The user is restored before the company, since a company is chosen within a login. Each
        // part is skipped when already right: after a case that only went to company 5, Marie is
        // still logged in and choisirSociete() alone brings her back. The final waits let the
        // management screen return before the next case looks for its toolbar.
        AuthViewModel &auth = app->demarrage->application().authVM();
        if (!auth.isAuthenticated() || auth.identifiant() != BancApp::marie) {
            QVERIFY(essai::attendre(auth.deconnecter()).reussi());
            auth.setIdentifiant(BancApp::marie);
            auth.setMotDePasse(BancApp::passeMarie);
            QVERIFY(essai::attendre(auth.connecter()).reussi());
            QTRY_VERIFY(auth.isAuthenticated());
        }
        if (!auth.societe() || auth.societe()->id != 3)
            auth.choisirSociete({3, u"Atelier Durand"_s});
        QTRY_COMPARE_WITH_TIMEOUT(essai::racine(app->fenetre.get())->ecran(),
                                  GestionRootView::Ecran::gestion, 15000);
        QTRY_VERIFY(app->fenetre->findChild<GestionView *>());
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }

    // The application starts once and stays between cases: each case finds Marie in company 3
    // with no record window open and the server's data as its fixtures say. After a failure it
    // starts again, so one broken case does not spill into the next.
    void init()
    {
        // Taken for the first case and after a failed one. The full reset comes before the start,
        // so the new application logs in to clean data; the partial reset further down is for an
        // application already running.
        if (!app) {
            banc.remettreAZero();
            app = std::make_unique<essai::Application>();
            essai::lancerDansLaGestion(*app);
            return;
        }
        // The sessions are server data too: the application's own is kept.
        const QJsonValue sessions = banc.serveur.etat(u"sessions"_s);
        // Order matters: the sessions are read first, the reset puts the fixtures back, then the
        // sessions are written again. Without the last step the server would no longer know the
        // login that the running application still uses.
        banc.serveur.reinitialiser();
        banc.serveur.definir(u"sessions"_s, sessions);
        essai::client::oublierLectures();
        revenirChezMarie();
    }

    void cleanup()
    {
        // Windows are deleted, not closed: many cases leave an unsaved edit on purpose, and
        // closing could ask about it or be refused. Deleting also takes the child widgets at once.
        // A window left in the registry could be brought forward by the next opening of the same
        // value, with its old edit and origin. Line windows go before the quotes they were opened
        // from.
        for (QWidget *w : RegistreFenetres::shared().fenetres<FenetreLigneDevis>())
            delete w;
        for (QWidget *w : RegistreFenetres::shared().fenetres<FenetreProduit>())
            delete w;
        for (QWidget *w : RegistreFenetres::shared().fenetres<FenetreFicheContact>())
            delete w;
        for (QWidget *w : RegistreFenetres::shared().fenetres<FenetreNouvelleFicheRepertoire>())
            delete w;
        // These windows are registered under a name, not a value, so there is one lookup for each.
        // Deleting a null pointer does nothing. The settings view goes with the "societe" window
        // that contains it.
        delete RegistreFenetres::shared().fenetre(u"remplacer"_s);
        delete RegistreFenetres::shared().fenetre(u"retours"_s);
        delete RegistreFenetres::shared().fenetre(u"societe"_s);
        for (QWidget *w : RegistreFenetres::shared().fenetres<FenetreGroupe>())
            delete w;
        for (QWidget *w : RegistreFenetres::shared().fenetres<FenetreAutomatisme>())
            delete w;
        for (QWidget *w : RegistreFenetres::shared().fenetres<FenetreRemise>())
            delete w;
        for (QWidget *w : RegistreFenetres::shared().fenetres<FenetreTransport>())
            delete w;
        for (QWidget *w : RegistreFenetres::shared().fenetres<FenetreAgenda>())
            delete w;
        for (QWidget *w : RegistreFenetres::shared().fenetres<FenetreSAV>())
            delete w;
        for (QWidget *w : RegistreFenetres::shared().fenetres<FenetreDevis>())
            delete w;
        for (QWidget *w : RegistreFenetres::shared().fenetres<FenetreReglement>())
            delete w;
        for (QWidget *w : RegistreFenetres::shared().fenetres<FenetreEtat>())
            delete w;
        for (QWidget *w : RegistreFenetres::shared().fenetres<FenetreCompte>())
            delete w;
        for (QWidget *w : RegistreFenetres::shared().fenetres<FenetreEcriture>())
            delete w;
        for (QWidget *w : RegistreFenetres::shared().fenetres<FenetreModeleMail>())
            delete w;
        for (const QString &id : {u"reglements"_s, u"encaissement"_s, u"rappels"_s, u"banque"_s,
                                  u"tresorerie"_s})
            delete RegistreFenetres::shared().fenetre(id);
        // Dropping the application here is what makes init() start afresh for the next case.
        if (QTest::currentTestFailed())
            app.reset();
    }

    void cleanupTestCase() { app.reset(); }

    // Every kind of record window, opened in company 3: once the session has left it (another
    // company; another user of the same company), acting sends nothing under company 3 and the
    // window says why.
    void tableDesFenetres_data()
    {
        QTest::addColumn<Fenetre>("fenetre");
        QTest::addColumn<bool>("autreUtilisateur");
        // The table is built once and each recipe is copied into two rows, so its lambdas may run
        // twice in one session and must not count on being called for the first time.
        const Fenetres f = fenetres();
        // The company switches first: Marie stays logged in between them, and only the other
        // user's cases log her in again.
        for (auto it = f.cbegin(); it != f.cend(); ++it)
            QTest::newRow(qPrintable(it.key() + u" / société 5"_s)) << *it << false;
        // In these rows the session comes back to company 3 under another user, so a window
        // comparing only company ids would wrongly go on sending.
        for (auto it = f.cbegin(); it != f.cend(); ++it)
            QTest::newRow(qPrintable(it.key() + u" / autre utilisateur"_s)) << *it << true;
    }
    void tableDesFenetres()
    {
        QFETCH(Fenetre, fenetre);
        QFETCH(bool, autreUtilisateur);
        AuthViewModel &auth = app->demarrage->application().authVM();
        // Held in a QPointer because the switch or the action might destroy the window; it is
        // checked again after each of them.
        QPointer<QWidget> w = fenetre.ouvrir();
        QVERIFY(w);
        auto *origine = w->findChild<OrigineFiche *>();
        QVERIFY(origine);
        // The origin must already be company 3 here, or the refusal checked later would prove
        // nothing about the switch.
        QCOMPARE(origine->societe(), qint64(3));
        if (autreUtilisateur) {
            QVERIFY(essai::attendre(auth.deconnecter()).reussi());
            auth.setIdentifiant(BancApp::julie);
            auth.setMotDePasse(BancApp::passeJulie);
            QVERIFY(essai::attendre(auth.connecter()).reussi());
            QTRY_VERIFY(auth.isAuthenticated());
            auth.choisirSociete({3, u"Atelier Durand"_s});
        } else {
            auth.choisirSociete({5, u"Durand Négoce"_s});
        }
        QVERIFY(w);
        // The origin is invalid in both variants, including the one where the session's company is
        // again 3: the user is part of it.
        QVERIFY(!origine->valide());
        // Cleared after the switch, so that the requests which loaded the window under company 3
        // are not counted against it.
        banc.serveur.effacerJournal();
        // A window may hold several (a new contact and the record inside it): any one refuses.
        QStringList refus;
        QObject ecoute; // the connections end with this test
        // Connected before the action, since a refusal may be emitted while it runs.
        for (OrigineFiche *o : w->findChildren<OrigineFiche *>())
            connect(o, &OrigineFiche::refus, &ecoute,
                    [&refus](const QString &m) { refus.append(m); });
        (void)essai::attendre(fenetre.agir(w));
        QVERIFY(!refus.isEmpty());
        QVERIFY(w);
        // isVisibleTo() tells whether the label would show if its window did, so a window that is
        // itself hidden does not fail the check. One visible banner is enough, because a nested
        // record brings its own.
        const QList<QLabel *> bandeaux = w->findChildren<QLabel *>(u"origineFiche"_s);
        QVERIFY(!bandeaux.isEmpty());
        QVERIFY(std::any_of(bandeaux.cbegin(), bandeaux.cend(),
                            [](QLabel *l) { return l->isVisibleTo(l->window()); }));
        for (const RequeteRecue &q : banc.serveur.journal()) {
            // Matched by endpoint alone: for the film window, one "film" request fails the case
            // even if it names company 5, as that would save the record into the wrong company.
            QVERIFY2(!fenetre.points.contains(q.point), qPrintable(q.point));
            // Under company 5 nothing at all goes to company 3 (under Julie, company 3's lists
            // load, rightly).
            QVERIFY2(autreUtilisateur || !nommeSociete(q, 3), qPrintable(q.point));
        }
    }

    // The full round for one quote: refused in company 5, then saved with the same keys once back
    // in company 3. The window stays open throughout, so the second Ctrl+S sends the title typed
    // before the refusal, with no retyping.
    void devisApresChangementDeSociete()
    {
        // A quote of company 3, opened as its list opens it.
        QPointer<DevisWindow> w = qobject_cast<DevisWindow *>(
            RegistreFenetres::shared().ouvrir(FenetreDevis{801, std::nullopt, u"Devis"_s}));
        QVERIFY(w);
        QTRY_VERIFY_WITH_TIMEOUT(w->saisie().reponse().has_value(), 10000);
        QCOMPARE(w->saisie().societe(), qint64(3));
        auto *bandeau = w->findChild<QLabel *>(u"origineFiche"_s);
        QVERIFY(bandeau);
        // isHidden() reads the label's own state, whatever that of its window, so the check does
        // not depend on the window being shown yet.
        QVERIFY(bandeau->isHidden());

        // Company 5 from the toolbar: the quote stays, and says it no longer sends.
        changerDeSociete(1, 5);
        banc.serveur.effacerJournal();
        QVERIFY(w);
        QTRY_VERIFY(!bandeau->isHidden());
        QVERIFY(bandeau->text().contains(u"la session est passée à une autre société"_s));

        // A field changed, then Ctrl+S: refused, the typed text kept, nothing sent for it.
        QSignalSpy refus(&w->saisie().origine(), &OrigineFiche::refus);
        QVERIFY(activer(w));
        auto *titre = w->findChild<QLineEdit *>(u"titre"_s);
        QVERIFY(titre);
        // Selecting everything first makes the typed text replace the old title, which the exact
        // comparison below needs.
        titre->selectAll();
        QTest::keyClicks(titre, u"Luminaires du hall"_s);
        QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(!refus.isEmpty());
        QVERIFY(w && w->isVisible());
        QCOMPARE(titre->text(), u"Luminaires du hall"_s);
        // The record must still count as modified: had the refusal marked it as saved, the second
        // Ctrl+S would have nothing to send.
        QVERIFY(w->saisie().estModifie());
        QVERIFY(!essai::capturer(w, u"parcours-origine-refus"_s).isEmpty());
        // Loads sent before the switch may still be logged now: what counts is that nothing of
        // the record's save left.
        for (const RequeteRecue &q : banc.serveur.journal())
            QVERIFY2(!enregistre(q), qPrintable(q.point));

        // Back in company 3: the same Ctrl+S saves the typed title and closes.
        changerDeSociete(0, 3);
        QTRY_VERIFY(bandeau->isHidden());
        QVERIFY(activer(w));
        QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
        // A successful save closes the window and destroys it, which the QPointer shows by turning
        // null. `titre` and `bandeau` belong to the window and must not be used from here on.
        QTRY_VERIFY_WITH_TIMEOUT(!w, 10000);
        bool envoye = false;
        // The log still holds the requests made since the first switch, so a single one has to
        // meet all three conditions: a save endpoint, company 3 and the new title.
        for (const RequeteRecue &q : banc.serveur.journal())
            envoye = envoye || (enregistre(q) && nommeSociete(q, 3) &&
                                q.champ(u"Titre"_s) == u"Luminaires du hall"_s);
        QVERIFY(envoye);
    }

    // A record window left in company 3 shows its own company's people once the shared
    // directory has followed the session to company 5: the agenda's contact, the after-sales
    // customer, the discount's customer picker.
    void personnesApresChangementDeSociete_data()
    {
        QTest::addColumn<QString>("fenetre");
        QTest::newRow("agenda") << u"agenda"_s;
        QTest::newRow("sav") << u"sav"_s;
        QTest::newRow("remise") << u"remise"_s;
    }
    void personnesApresChangementDeSociete()
    {
        QFETCH(QString, fenetre);
        RepertoireViewModel &repertoire = app->demarrage->application().repertoireVM();
        // The directory must hold company 3's people before a window opens; otherwise the first
        // reading could be empty and there would be nothing to compare.
        QTRY_VERIFY_WITH_TIMEOUT(repertoire.societeId() == 3 && repertoire.snapshot(), 10000);
        // Each branch sets `lire` to read one name the way its window finds it, and the same
        // function runs before and after the switch. It captures the window's raw pointer, which
        // holds because the window is deleted only in cleanup().
        std::function<QString()> lire;
        QWidget *w = nullptr;
        if (fenetre == u"agenda"_s) {
            auto *a = attendreFenetre<AgendaWindow>(
                RegistreFenetres::shared().ouvrir(FenetreAgenda{701, std::nullopt, std::nullopt}),
                [](AgendaWindow *a) { return a->etat().pret(); });
            w = a;
            lire = [a] { return a->etat().titre(); };
        } else if (fenetre == u"sav"_s) {
            auto *a = attendreFenetre<SAVWindow>(
                RegistreFenetres::shared().ouvrir(FenetreSAV{801, std::nullopt}),
                [](SAVWindow *a) { return a->etat().pret(); });
            w = a;
            lire = [a] { return a->etat().nomContact(a->etat().v().idClient); };
        } else {
            auto *r = attendreFenetre<RemiseVue>(
                RegistreFenetres::shared().ouvrir(FenetreRemise{901, std::nullopt}),
                [](RemiseVue *r) { return r->etat().pret(); });
            w = r;
            lire = [r] {
                // The picker is searched anew at each call, so the second reading is a real search
                // made after the directory has moved, not a leftover result. No picker or no
                // suggestion gives an empty string, which the first check rejects.
                auto *choix = r->findChild<ChoixClient *>();
                if (!choix)
                    return QString();
                choix->rechercher(u"Boulangerie"_s);
                const QList<Contact> p = choix->propositionsCourantes();
                return p.isEmpty() ? QString() : p.first().nom;
            };
        }
        QVERIFY(w);
        const QString avant = lire();
        // "Agenda " with nothing after it is the title without a contact. Rejecting it, like an
        // empty name, keeps the last comparison from succeeding between two readings that found
        // nobody.
        QVERIFY2(!avant.isEmpty() && avant != u"Agenda "_s, qPrintable(avant));
        app->demarrage->application().authVM().choisirSociete({5, u"Durand Négoce"_s});
        // Waits until the directory has really changed company and finished syncing. Read earlier,
        // the names would match simply because company 3's people were still loaded.
        QTRY_VERIFY_WITH_TIMEOUT(repertoire.societeId() == 5 && !repertoire.isSyncing(), 10000);
        QCOMPARE(lire(), avant);
    }

    // The bank window follows the session instead: in company 5 from the toolbar it reads
    // company 5's movements, under its name, and asks nothing more of company 3.
    void banqueApresChangementDeSociete()
    {
        QPointer<BanqueWindow> w =
            qobject_cast<BanqueWindow *>(RegistreFenetres::shared().ouvrir(u"banque"_s));
        QVERIFY(w);
        // The local name reads the other way round from the state's: etat().charge() must be
        // false, meaning no load is running, and an answer must be present.
        const auto charge = [&w] { return !w->etat().charge() && w->etat().reponse(); };
        QTRY_VERIFY_WITH_TIMEOUT(charge(), 10000);
        // The period is opened to all dates so that company 3 shows more than one movement; the
        // single movement expected in company 5 then cannot be mistaken for the old list.
        w->etat().setPeriode(PeriodeListe::toutes());
        QTRY_VERIFY_WITH_TIMEOUT(charge() && w->etat().mouvements().size() > 1, 10000);
        // Cleared before the switch, unlike in the other tests: the requests that the switch
        // itself sets off are the ones examined here.
        banc.serveur.effacerJournal();

        changerDeSociete(1, 5);
        QVERIFY(w);
        // The title is awaited first, because charge() could still be true of company 3's answer
        // right after the switch.
        QTRY_VERIFY(w->windowTitle().contains(u"Durand Négoce"_s));
        QTRY_VERIFY_WITH_TIMEOUT(charge(), 10000);
        QCOMPARE(w->etat().mouvements().size(), 1);
        QCOMPARE(w->etat().mouvements().first().libelle, u"VIR NEGOCE"_s);
        const QList<RequeteRecue> envois = banc.requetes(u"tl/bloc/app|banque"_s);
        // With no request logged, the loop below would pass without checking anything.
        QVERIFY(!envois.isEmpty());
        for (const RequeteRecue &q : envois)
            QVERIFY2(nommeSociete(q, 5) && !nommeSociete(q, 3), qPrintable(q.champ(u"action"_s)));
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ParcoursOrigine)
#include "tst_ParcoursOrigine.moc"
