/*
 * Runs each way of sending two records to the trash through a change of company and checks what
 * the server received and what the user is told. init() logs in, settles on company 3 and builds
 * the shared session and management state. routes() then maps a name to the lambdas that open a
 * view and make the deletion gesture, and corbeilles() looks its row's route up by that name. The
 * switch comes either while the confirmation is open or while the first request is under way.
 * cleanup() waits for the writes and the thread pool before it drops the shared state.
 */
#include "BancApp.h"
#include "BoiteMessage.h"
#include "EnvironnementEssai.h"

#include "fiche/SousListeView.h"
#include "gestion/EnregistrementsEnVol.h"
#include "infos/BoutonsListe.h"
#include "listes/ChampsParTable.h"
#include "onglets/ListeOngletView.h"
#include "repertoire/ListeRepertoire.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"
#include "societe/ListeSociete.h"
#include "societe/SocieteEtat.h"

#include "CacheStore.h"
#include "SessionCourante.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QTableView>
#include <QThreadPool>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace tst_CorbeillesOrigine_ns {

using namespace Qt::StringLiterals;

namespace {

const QString factures = u"Factures"_s;

// What a case keeps alive: the view the user acts in and the state behind it.
struct Vue
{
    std::unique_ptr<QWidget> fenetre;
    // Filled only by membres(), whose list works on a separate state object; the other views leave
    // it null.
    std::unique_ptr<QObject> etat;
};

// One road to the server's trash: how the view of company 3 is made ready with two records,
// the user's gesture that moves both to the trash, and their codes in the order they go.
struct Route
{
    // Gives back a Vue with a null `fenetre` when the view does not get ready, which corbeilles()
    // checks before it goes on.
    std::function<Vue()> ouvrir;
    // Must return with the question still open, since corbeilles() answers the box itself
    // afterwards.
    std::function<void(QWidget *)> supprimer;
    // The order matters: in a run cut by the switch, the first code is expected as moved and the
    // second as not moved.
    QStringList codes;
};

// Triggers the entry of `menu` whose text starts with "Supprimer".
void choisirSupprimer(QMenu *menu)
{
    for (QAction *a : menu->actions())
        if (a->text().startsWith(u"Supprimer"_s)) {
            a->trigger();
            return;
        }
    // QFAIL leaves only this helper: the failure is recorded, but the calling case goes on to wait
    // for its question.
    QFAIL("pas d'entrée Supprimer");
}

} // namespace

// Every road to the trash of the application (the directory, the tab lists, the company's member
// lists, the panels of a record window), each with a switch of company while its question is
// open and a switch during its run: nothing leaves under the other company, the run is a write
// quitting waits for, and what was moved and what was not is said.
class tst_CorbeillesOrigine : public QObject
{
    Q_OBJECT

    BancApp banc;
    // Views receive `auth` and `gestion` as raw pointers. A case keeps its Vue in a local
    // variable, so the view is gone before cleanup() resets them.
    std::unique_ptr<AuthViewModel> auth;
    std::unique_ptr<GestionState> gestion;

    // The code comes from the id, so 101 gives "C101", the form the directory's route expects in
    // the report.
    static Contact contact(qint64 id, const QString &nom)
    {
        return Contact(id, u"C%1"_s.arg(id), nom, {}, {}, u"3 rue du Lac"_s, u"74000"_s,
                       u"Annecy"_s, {}, {}, {}, u"Client"_s, true, 0, {}, {});
    }

    Vue repertoire()
    {
        gestion->setOngletActif(u"Répertoire"_s);
        gestion->chargerContacts(
            {contact(101, u"Boulangerie Martin"_s), contact(102, u"Garage des Alpes"_s)});
        if (!essai::attendreQue([this] { return !gestion->rechercheEnCours(); }, 5000))
            return {};
        ListeRepertoire::Environnement e;
        e.gestion = gestion.get();
        e.auth = auth.get();
        // These callbacks stand in for the synchronisation: a snapshot is there, nothing runs,
        // nothing failed, and both coroutines end at once without touching the list.
        e.snapshotPresent = [] { return true; };
        e.synchronisationEnCours = [] { return false; };
        e.erreurSynchronisation = [] { return std::optional<QString>(); };
        // Stays at 3 even after changerDeSociete(), so the interruption the case expects cannot
        // come from this callback.
        e.societe = [] { return std::optional<qint64>(3); };
        e.synchroniser = []() -> QCoro::Task<> { co_return; };
        e.retirer = [](QSet<qint64>) -> QCoro::Task<> { co_return; };
        Vue v;
        // The list sits in a plain host widget that owns it through the layout, which is why this
        // route finds it with findChild while the others cast the window itself.
        v.fenetre = std::make_unique<QWidget>();
        (new QVBoxLayout(v.fenetre.get()))->addWidget(new ListeRepertoire(e));
        v.fenetre->resize(800, 400);
        v.fenetre->show();
        return v;
    }

    Vue onglet()
    {
        // The filters are changed on a copy and handed back whole, so the other tabs' entries
        // stay; Factures gets default filters.
        GestionState::FiltresParOnglet f = gestion->filtresParOnglet();
        f.insert(factures, FiltresListe{});
        gestion->definirFiltresParOnglet(f);
        gestion->setOngletActif(factures);
        ListeOngletView::Environnement e;
        e.etat.gestion = gestion.get();
        e.etat.auth = auth.get();
        // A fixed day keeps the list independent of the date the test runs on.
        e.etat.aujourdhui = [] { return QDate(2026, 12, 16); };
        Vue v;
        auto *liste = new ListeOngletView(factures, e);
        // Owned before the wait, so the list is also freed when it does not get ready in time.
        v.fenetre.reset(liste);
        liste->resize(1100, 600);
        liste->show();
        const bool pret = essai::attendreQue(
            [liste] {
                return liste->etat()->snapshot() && !liste->etat()->chargement() &&
                       liste->etat()->trieesPresentes();
            },
            10000);
        // Vue holds unique_ptrs and cannot be copied: without std::move, this conditional would
        // not compile.
        return pret ? std::move(v) : Vue{};
    }

    Vue membres(SocieteEtat::Membre membre)
    {
        SocieteEtat::Environnement e;
        e.auth = auth.get();
        auto etat = std::make_unique<SocieteEtat>(e);
        if (!essai::attendre(etat->charger()).reussi())
            return {};
        Vue v;
        auto *liste = new ListeSociete(*etat, membre);
        v.fenetre.reset(liste);
        // Moving the pointer leaves the state at the same address, so the reference given to the
        // list stays valid.
        v.etat = std::move(etat);
        liste->resize(600, 400);
        liste->show();
        return v;
    }

    Vue adresses()
    {
        // A second address of the contact: the run has two records.
        QJsonObject fiches = banc.serveur.etat(u"fiches"_s).toObject();
        // toArray() returns a separate value: the longer array has to go back into `fiches`, and
        // `fiches` back to the server, before the view reads it.
        QJsonArray lignes = fiches.value(u"Adresses"_s).toArray();
        lignes.append(QJsonObject{{u"Id"_s, 602}, {u"Code"_s, u"AD602"_s},
                                  {u"Id Repertoire"_s, 101}, {u"Nom"_s, u"Entrepôt"_s}});
        fiches.insert(u"Adresses"_s, lignes);
        banc.serveur.definir(u"fiches"_s, fiches);
        // The view keeps the origin it is given here, so the session must still be in company 3
        // when it opens.
        const std::optional<Origine> origine = SessionCourante::shared().origine();
        if (!origine || origine->societe != 3)
            return {};
        Vue v;
        auto *vue = new SousListeView(*origine, 101, u"adresses"_s, u"Adresses"_s);
        v.fenetre.reset(vue);
        vue->resize(800, 400);
        vue->show();
        if (!essai::attendreQue([vue] { return vue->lignes().size() == 2; }, 10000))
            return {};
        return v;
    }

    // Only builds lambdas and must not touch `auth` or `gestion` directly: corbeilles_data() calls
    // it before init() has created them for the case.
    QMap<QString, Route> routes()
    {
        QMap<QString, Route> r;
        r.insert(u"répertoire"_s,
                 {[this] { return repertoire(); },
                  [](QWidget *w) {
                      auto *liste = w->findChild<ListeRepertoire *>();
                      std::unique_ptr<QMenu> m(liste->menu({101, 102}, nullptr));
                      choisirSupprimer(m.get());
                  },
                  {u"C101"_s, u"C102"_s}});
        r.insert(u"onglet Factures"_s,
                 {[this] { return onglet(); },
                  [](QWidget *w) {
                      auto *liste = qobject_cast<ListeOngletView *>(w);
                      std::unique_ptr<QMenu> m(liste->menu({801, 802}, w));
                      choisirSupprimer(m.get());
                  },
                  {u"F00801"_s, u"F00802"_s}});
        // Builds the route of a member list. `sansCode` is the id of the row to leave out: groups
        // skip 63 and send 61 and 62, while 0 is passed where no row is to be left out.
        const auto membre = [this](SocieteEtat::Membre m, QStringList codes, qint64 sansCode) {
            return Route{[this, m] { return membres(m); },
                         [sansCode](QWidget *w) {
                             auto *liste = qobject_cast<ListeSociete *>(w);
                             // Rows are added one by one with Select, which keeps those already
                             // chosen; a flag that clears first would leave only the last.
                             QAbstractItemView *vue = liste->vue();
                             // Every row but the one without a code (it could not be sent).
                             for (int i = 0; i < liste->modele()->rowCount(); ++i)
                                 if (liste->modele()->lignes().at(i).id() != sansCode)
                                     vue->selectionModel()->select(
                                         liste->modele()->index(i, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
                             liste->boutons()->supprimer();
                         },
                         codes};
        };
        r.insert(u"groupes de la société"_s,
                 membre(SocieteEtat::Membre::groupes, {u"GR61"_s, u"GR62"_s}, 63));
        r.insert(u"automatismes de la société"_s,
                 membre(SocieteEtat::Membre::automatismes, {u"AU81"_s, u"AU82"_s}, 0));
        r.insert(u"adresses d'une fiche"_s, {[this] { return adresses(); },
                                             [](QWidget *w) {
                                                 auto *vue = qobject_cast<SousListeView *>(w);
                                                 vue->table()->selectAll();
                                                 vue->boutons()->supprimer();
                                             },
                                             {u"AD601"_s, u"AD602"_s}});
        return r;
    }

    // The trash requests the server received.
    qsizetype envoisCorbeille() const
    {
        // Counts from the last effacerJournal(), which corbeilles() calls once the view is ready.
        return banc.requetes(u"enregistrer"_s, u"supprimer"_s).size();
    }

    // Copies the current company and changes only id and name, so the session moves from 3 to 5
    // without a new login.
    void changerDeSociete()
    {
        UtilisateurSession::Societe autre = *auth->societe();
        autre.id = 5;
        autre.nom = u"Durand Négoce"_s;
        auth->choisirSociete(autre);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        // Emptied before the login, so no table cached by an earlier case feeds this one.
        CacheStore::shared().tables().effacerDossier();
        auth = std::make_unique<AuthViewModel>();
        auth->setIdentifiant(BancApp::marie);
        auth->setMotDePasse(BancApp::passeMarie);
        QVERIFY(essai::attendre(auth->connecter()).reussi());
        auth->choisirSociete(auth->utilisateur()->societes.first());
        // The routes rely on company 3, so a different first company stops the case here.
        QCOMPARE(auth->societe()->id, 3);
        gestion = std::make_unique<GestionState>();
        gestion->setChampsOnglet(&champsDeLOnglet);
    }
    void cleanup()
    {
        // A case that failed midway can leave its question open; unanswered, it would keep the
        // action pending and the wait below would time out.
        while (QMessageBox *b = essai::boiteOuverte())
            b->reject();
        QTRY_VERIFY(!EnregistrementsEnVol::shared().occupe());
        QThreadPool::globalInstance()->waitForDone();
        gestion.reset();
        auth.reset();
    }

    // Five routes give eleven rows: four with the question open, five during the run, and two
    // during the run with the view destroyed.
    void corbeilles_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("pendantLaQuestion");
        // The view is made again with the switch, as the management window makes its lists.
        QTest::addColumn<bool>("vueRefaite");
        const QStringList noms = routes().keys();
        // A record window's panel asks under the window's origin, taken when it opened: its
        // question is the record-window table's case (tst_ParcoursOrigine), its run is here.
        const QString panneau = u"adresses d'une fiche"_s;
        for (const QString &n : noms)
            if (n != panneau)
                QTest::newRow(qPrintable(n + u" / question ouverte"_s)) << n << true << false;
        for (const QString &n : noms)
            QTest::newRow(qPrintable(n + u" / pendant l'envoi"_s)) << n << false << false;
        for (const QString &n : {u"répertoire"_s, u"onglet Factures"_s})
            QTest::newRow(qPrintable(n + u" / pendant l'envoi, vue refaite"_s))
                << n << false << true;
    }
    void corbeilles()
    {
        QFETCH(QString, route);
        QFETCH(bool, pendantLaQuestion);
        QFETCH(bool, vueRefaite);
        const Route r = routes().value(route);
        Vue vue = r.ouvrir();
        QVERIFY(vue.fenetre);
        banc.serveur.effacerJournal();
        // The delay leaves time to switch between the arrival of the first request and its answer;
        // with the question open, no request is expected, so none is slowed.
        if (!pendantLaQuestion) {
            // The first record's answer comes late: the company changes while it travels.
            Panne lente;
            lente.point = u"enregistrer"_s;
            lente.action = u"supprimer"_s;
            lente.delaiMs = essai::delaiEchelle(1000);
            banc.serveur.panne(lente);
        }
        r.supprimer(vue.fenetre.get());
        QTRY_VERIFY(essai::boiteOuverte());
        QVERIFY(essai::boiteOuverte()->text().startsWith(u"Supprimer 2 "_s));
        // Quitting now waits for the action, its question included.
        QVERIFY(EnregistrementsEnVol::shared().occupe());
        if (pendantLaQuestion) {
            changerDeSociete();
            essai::repondre(u"Supprimer"_s);
        } else {
            essai::repondre(u"Supprimer"_s);
            // Switching before this request arrives would test the other case: one request must
            // already be out, and the second not yet sent.
            QTRY_COMPARE(envoisCorbeille(), 1);
            QVERIFY(EnregistrementsEnVol::shared().occupe());
            changerDeSociete();
            // Destroys the view while its run is still waiting for an answer; the report must
            // appear all the same.
            if (vueRefaite)
                vue = {};
        }
        const QString motif = u"la session est passée à une autre société."_s;
        // The confirmation may still be showing, so the wait is for a box that gives the reason,
        // not for just any box.
        QTRY_VERIFY(essai::boiteOuverte() &&
                    essai::boiteOuverte()->informativeText().contains(motif));
        // Copied before the answer closes the box.
        const QString rapport = essai::boiteOuverte()->informativeText();
        if (!pendantLaQuestion) {
            QCOMPARE(essai::boiteOuverte()->text(), u"Suppression interrompue"_s);
            // For the directory, the report must hold "1 fiche passée à la corbeille : C101" and,
            // below, "1 fiche non supprimée : C102".
            QVERIFY2(rapport.contains(u"1 fiche passée à la corbeille : "_s + r.codes.at(0)),
                     qPrintable(rapport));
            QVERIFY2(rapport.contains(u"1 fiche non supprimée : "_s + r.codes.at(1)),
                     qPrintable(rapport));
        }
        essai::repondre(u"OK"_s);
        // The requests are counted only once the action has ended, so a second one sent late would
        // still show in the total.
        QTRY_VERIFY(!EnregistrementsEnVol::shared().occupe());
        // Nothing went once the session had left company 3.
        QCOMPARE(envoisCorbeille(), pendantLaQuestion ? 0 : 1);
    }
};

} // namespace tst_CorbeillesOrigine_ns

using tst_CorbeillesOrigine_ns::tst_CorbeillesOrigine;

TAVOREL_ESSAI_MAIN_IHM(tst_CorbeillesOrigine)
#include "tst_CorbeillesOrigine.moc"
