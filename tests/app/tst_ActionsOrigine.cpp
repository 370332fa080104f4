/*
 * Runs a table of cases, each a window, an action halted midway and a change of company at that
 * point. The case opens its window on company 3 and starts the action, the session moves to
 * company 5, then the case answers whatever is still open. The journal of the test server tells
 * what left and under which company, and the window must then show company 5. The windows hold raw
 * pointers to the session objects, so they must die before cleanup resets those.
 */
#include "BancApp.h"
#include "BoiteMessage.h"
#include "EnvironnementEssai.h"

#include "banque/BanqueWindow.h"
#include "banque/ReglagesBanque.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/OrigineFiche.h"
#include "listes/ChampsParTable.h"
#include "onglets/EtatListeOnglet.h"
#include "onglets/ListeOngletView.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"
#include "societe/SocieteEtat.h"

#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThreadPool>

#include <functional>
#include <memory>

namespace tst_ActionsOrigine_ns {

using namespace Qt::StringLiterals;

namespace {

// The same string picks the endpoint to slow down and filters the journal, so the two cannot drift
// apart.
const QString pointBanque = u"tl/bloc/app|banque"_s;

// One action of a window that follows the session, and the point of it where the company
// changes: `ouvrir` makes the window ready on company 3, `commencer` starts the action up to that
// point, `finir` answers what is still open once the session has moved.
struct Cas
{
    // Gives null when the window could not get ready, which fails the row before anything is
    // started.
    std::function<std::unique_ptr<QWidget>()> ouvrir;
    std::function<void(QWidget *)> commencer;
    std::function<void(QWidget *)> finir;
    // The requests the action may send (endpoint and actions, none: any), all under company 3.
    QString point;
    QStringList actions;
    // How many of them left before the switch.
    int avant = 0;
    // What the window says about the action the switch stopped, and a part of that text (none
    // for an action that went whole before the switch).
    std::function<QString(QWidget *)> message;
    // Empty means that no message is expected, and the check is skipped.
    QString attendu = u"Action interrompue : la société a changé."_s;
    // The window followed the session once the action ended (`clore` ends what stays open).
    std::function<bool(QWidget *)> suivie;
    // Left unset when the action leaves nothing open; suivi tests it before the call.
    std::function<void()> clore;
};

// Finds the first visible top-level widget of type T, whatever its name when `nom` is empty, and
// null if there is none. Hidden ones are passed over because a closed dialog can stay in the list
// until it is deleted.
template <typename T> T *ouvert(const QString &nom = {})
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<T *>(w);
            d && d->isVisible() && (nom.isEmpty() || d->objectName() == nom))
            return d;
    return nullptr;
}

} // namespace

// Every window that follows the session into another company, each action of it that waits (a
// question or a dialog open, a run on its way) with a switch of company at that point: no
// request leaves under the new company with the former company's ids or codes, and what the
// switch stopped is said, never dropped silently.
class tst_ActionsOrigine : public QObject
{
    Q_OBJECT

    BancApp banc;
    // The state objects are rebuilt for each row by init and released by cleanup. Windows receive
    // these pointers without owning them.
    std::unique_ptr<AuthViewModel> auth;
    std::unique_ptr<GestionState> gestion;
    QTemporaryDir dossier;

    // Moves the session to company 5 by copying the current company and changing its id and name,
    // so the other fields stay those of company 3. A company must already be chosen, since the
    // optional value is read without a test.
    void changerDeSociete()
    {
        UtilisateurSession::Societe autre = *auth->societe();
        autre.id = 5;
        autre.nom = u"Durand Négoce"_s;
        auth->choisirSociete(autre);
    }

    // Opening with WriteOnly truncates, so a name used again by a later row holds just the new
    // content.
    QString fichier(const QString &nom, const QByteArray &contenu)
    {
        const QString chemin = dossier.filePath(nom);
        QFile f(chemin);
        if (f.open(QIODevice::WriteOnly))
            f.write(contenu);
        return chemin;
    }

    static QByteArray pdf()
    {
        return QByteArray("%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                          "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                          "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 10 10]>>endobj\n"
                          "trailer<</Root 1 0 R>>\n%%EOF\n");
    }

    // The bank window on company 3, its list loaded; company 5's one movement takes the id of
    // company 3's "M2", so that an id read after the switch would find it.
    std::unique_ptr<QWidget> banque()
    {
        // Qt's JSON classes are values: each level read here is a copy, and a change reaches the
        // server only once movement, list, company and whole state have been put back in turn.
        QJsonObject b = banc.serveur.etat(u"banque"_s).toObject();
        QJsonObject negoce = b.value(u"5"_s).toObject();
        QJsonArray mouvements = negoce.value(u"mouvements"_s).toArray();
        QJsonObject m = mouvements[0].toObject();
        m.insert(u"id"_s, 2);
        mouvements.replace(0, m);
        negoce.insert(u"mouvements"_s, mouvements);
        b.insert(u"5"_s, negoce);
        banc.serveur.definir(u"banque"_s, b);
        auto w = std::make_unique<BanqueWindow>(EtatBanque::Environnement{auth.get(), {}, {}, {}});
        w->etat().setPeriode(PeriodeListe::toutes());
        w->show();
        // Company 3 has six movements and company 5 has one, so the length of the list tells whose
        // rows are loaded. Waiting for the end of loading too keeps the first load from running
        // into the action.
        if (!essai::attendreQue(
                [&w] { return !w->etat().charge() && w->etat().mouvements().size() == 6; }, 10000))
            return {};
        return w;
    }

    // An unchecked cast, valid because it is used just in cases whose window comes from banque().
    static BanqueWindow *bq(QWidget *w) { return static_cast<BanqueWindow *>(w); }

    // Answers the open file dialog. A failed wait returns from this helper alone, so suivi has to
    // look at currentTestFailed afterwards.
    static void choisirFichiers(const QString &nom, const QStringList &chemins)
    {
        QFileDialog *d = nullptr;
        QTRY_VERIFY((d = ouvert<QFileDialog>(nom)));
        if (chemins.size() == 1) {
            // One file takes the real path through the dialog. QFileDialog makes accept()
            // protected, hence the call through QDialog, where it is public.
            d->selectFile(chemins.first());
            static_cast<QDialog *>(d)->accept();
            return;
        }
        // selectFile takes a single name, so for several files the signal is sent by hand and the
        // dialog then closed.
        Q_EMIT d->filesSelected(chemins);
        d->close();
    }

    // Builds the cases by name. suivi_data calls it before init has created the session, so the
    // code here may only prepare lambdas; they read `auth` and `gestion` when they run, not when
    // they are made.
    QMap<QString, Cas> cas()
    {
        QMap<QString, Cas> r;
        // All three conditions are needed: the origin may already be company 5 while its list is
        // still loading or the six old rows are still there.
        const auto banqueSuivie = [](QWidget *w) {
            const EtatBanque &e = bq(w)->etat();
            return e.origine().societe() == 5 && !e.charge() && e.mouvements().size() == 1;
        };
        const auto messageBanque = [](QWidget *w) {
            return bq(w)->etat().erreur().value_or(QString());
        };
        // Fills in what the bank cases share and returns the completed copy. A message set by the
        // case is kept, so it must be assigned before this call; `ouvrir`, `point` and `suivie`
        // are overwritten.
        const auto base = [&](Cas c) {
            c.ouvrir = [this] { return banque(); };
            c.point = pointBanque;
            if (!c.message)
                c.message = messageBanque;
            c.suivie = banqueSuivie;
            return c;
        };
        // Movement 2 exists in both companies, thanks to banque(), so a delete sent after the
        // switch would find a row of company 5. `avant` stays 0: confirming the question must send
        // nothing.
        Cas suppression;
        suppression.commencer = [](QWidget *w) {
            QMenu menu;
            bq(w)->remplirMenu(menu, {2});
            // The entry is found by its exact label; if none matches, no question opens and the
            // wait below fails the row.
            for (QAction *a : menu.actions())
                if (a->text() == u"Supprimer le mouvement"_s)
                    a->trigger();
            QTRY_VERIFY(essai::boiteOuverte());
        };
        suppression.finir = [](QWidget *) { essai::repondre(u"Supprimer"_s); };
        suppression.actions = {u"supprimer"_s};
        r.insert(u"banque : supprimer un mouvement / question ouverte"_s, base(suppression));

        // The dialog opens for movement 2 of company 3 and gets its file after the switch, when
        // that id means another movement.
        Cas piece;
        piece.commencer = [](QWidget *w) { bq(w)->choisirPieces(2); };
        piece.finir = [this](QWidget *) {
            choisirFichiers(u"choixPieces"_s, {fichier(u"recu.pdf"_s, pdf())});
        };
        piece.actions = {u"deposer"_s};
        r.insert(u"banque : ajouter une pièce / dialogue ouvert"_s, base(piece));

        Cas releve;
        releve.commencer = [](QWidget *w) { bq(w)->importerReleve(); };
        releve.finir = [this](QWidget *) {
            choisirFichiers(
                u"choixReleve"_s,
                {fichier(u"releve.csv"_s, "Date;Libellé;Montant\n02/12/2026;VIR;1,00\n")});
        };
        releve.actions = {u"deposer"_s};
        r.insert(u"banque : importer un relevé / dialogue ouvert"_s, base(releve));

        // Two files are chosen and the answer to the first is held back, so the switch falls
        // between them. With `avant` at 1, the first deposit is expected in the journal, and a
        // request for the second would make 2 and fail the row.
        Cas pieces;
        pieces.commencer = [this](QWidget *w) {
            Panne lente;
            lente.point = pointBanque;
            lente.action = u"deposer"_s;
            lente.delaiMs = essai::delaiEchelle(1000);
            banc.serveur.panne(lente);
            bq(w)->choisirPieces(2);
            choisirFichiers(u"choixPieces"_s,
                            {fichier(u"a.pdf"_s, pdf()), fichier(u"b.pdf"_s, pdf())});
            // Seeing the request in the journal proves it left under company 3; switching earlier
            // would test another moment.
            QTRY_COMPARE(banc.requetes(pointBanque, u"deposer"_s).size(), 1);
        };
        // Nothing to answer: both files were handed over before the switch.
        pieces.finir = [](QWidget *) {};
        pieces.actions = {u"deposer"_s};
        pieces.avant = 1;
        r.insert(u"banque : plusieurs pièces / pendant l'envoi"_s, base(pieces));

        // The settings sheet reports the refusal itself, so this case reads the text there instead
        // of in the bank window, and closes the sheet in `clore` before the window is checked.
        Cas reglages;
        reglages.commencer = [](QWidget *w) {
            bq(w)->ouvrirReglages();
            QTRY_VERIFY(ouvert<ReglagesBanque>());
        };
        reglages.finir = [](QWidget *) {
            ReglagesBanque *f = ouvert<ReglagesBanque>();
            QVERIFY(f);
            QPushButton *b = f->findChild<QPushButton *>(u"enregistrer"_s);
            // The button must still be enabled after the switch: the refusal has to come from the
            // save, not from a click that does nothing.
            QVERIFY(b && b->isEnabled());
            b->click();
        };
        reglages.actions = {u"reglages"_s};
        reglages.message = [](QWidget *) {
            ReglagesBanque *f = ouvert<ReglagesBanque>();
            // A hidden label gives an empty text, so suivi keeps polling until the error is really
            // on screen.
            return f && f->erreur()->isVisible() ? f->erreur()->text() : QString();
        };
        reglages.clore = [] {
            if (ReglagesBanque *f = ouvert<ReglagesBanque>())
                f->reject();
        };
        r.insert(u"banque : réglages / feuille ouverte"_s, base(reglages));

        // The company window: its save went before the switch; the window stays on its company
        // until the answer, then follows.
        Cas societe;
        // A bare widget stands in for the window and owns the state as its child, which lets the
        // later steps find it again by object name.
        societe.ouvrir = [this]() -> std::unique_ptr<QWidget> {
            auto w = std::make_unique<QWidget>();
            SocieteEtat::Environnement e;
            e.auth = auth.get();
            auto *etat = new SocieteEtat(e, w.get());
            etat->setObjectName(u"etatSociete"_s);
            if (!essai::attendre(etat->charger()).reussi())
                return {};
            return w;
        };
        const auto etatSociete = [](QWidget *w) {
            return w->findChild<SocieteEtat *>(u"etatSociete"_s);
        };
        societe.commencer = [this, etatSociete](QWidget *w) {
            Panne lente;
            lente.point = u"tl/bloc/app|societe"_s;
            lente.action = u"enregistrer"_s;
            lente.delaiMs = essai::delaiEchelle(800);
            // The delay must be in place before the save starts, or the answer could arrive before
            // the switch.
            banc.serveur.panne(lente);
            SocieteEtat *e = etatSociete(w);
            e->definirChamp(u"Nom"_s, u"Atelier Durand SA"_s);
            // The pointer is passed as a parameter because a coroutine copies its parameters into
            // its own frame, while captures would vanish with the lambda. QPointer turns null if
            // the state is destroyed before the save begins.
            EnregistrementsEnVol::shared().lancer(e, [](QPointer<SocieteEtat> e) -> QCoro::Task<> {
                if (e)
                    (void)co_await e->enregistrer();
            }(e));
            QTRY_COMPARE(banc.requetes(u"tl/bloc/app|societe"_s, u"enregistrer"_s).size(), 1);
        };
        societe.finir = [](QWidget *) {};
        societe.point = u"tl/bloc/app|societe"_s;
        societe.actions = {u"enregistrer"_s};
        societe.avant = 1;
        societe.message = [](QWidget *) { return QString(); };
        // The save went whole before the switch, so there is nothing to announce.
        societe.attendu.clear();
        // Besides the new company, the edit of the name must be gone: a state still marked
        // modified would carry company 3's input into company 5.
        societe.suivie = [etatSociete](QWidget *w) {
            SocieteEtat *e = etatSociete(w);
            return e->origine().societe() == 5 && !e->estModifie();
        };
        r.insert(u"société : enregistrer / pendant l'envoi"_s, societe);

        // A tab list follows at once: its action, asked on company 3's rows, is refused and
        // says why.
        Cas onglet;
        onglet.ouvrir = [this]() -> std::unique_ptr<QWidget> {
            const QString factures = u"Factures"_s;
            // The map is a copy, so the emptied filters of this tab count only once it is written
            // back, which happens before the view is built.
            GestionState::FiltresParOnglet f = gestion->filtresParOnglet();
            f.insert(factures, FiltresListe{});
            gestion->definirFiltresParOnglet(f);
            gestion->setOngletActif(factures);
            ListeOngletView::Environnement e;
            e.etat.gestion = gestion.get();
            e.etat.auth = auth.get();
            // A fixed day keeps anything computed from today's date the same on every run.
            e.etat.aujourdhui = [] { return QDate(2026, 12, 16); };
            auto liste = std::make_unique<ListeOngletView>(factures, e);
            liste->resize(1100, 600);
            liste->show();
            ListeOngletView *l = liste.get();
            // The menu is asked for rows by id, so the snapshot and the sorted rows must both be
            // there first.
            if (!essai::attendreQue(
                    [l] {
                        return l->etat()->snapshot() && !l->etat()->chargement() &&
                               l->etat()->trieesPresentes();
                    },
                    10000))
                return {};
            return liste;
        };
        onglet.commencer = [](QWidget *w) {
            auto *liste = static_cast<ListeOngletView *>(w);
            // The menu is destroyed when this step ends; the question it opened stays for `finir`.
            std::unique_ptr<QMenu> m(liste->menu({801, 802}, w));
            for (QAction *a : m->actions())
                if (a->text().startsWith(u"Dupliquer"_s))
                    a->trigger();
            QTRY_VERIFY(essai::boiteOuverte());
        };
        onglet.finir = [](QWidget *) { essai::repondre(u"Dupliquer"_s); };
        // No action is listed, so any request to this endpoint counts, and with `avant` at 0 a
        // single one fails the row.
        onglet.point = u"tl/bloc/app|dupliquer"_s;
        // Title text and detail are joined so that the expected words are found in either. The
        // duplicate question itself lacks them, so polling goes on until the refusal replaces it.
        onglet.message = [](QWidget *) {
            QMessageBox *b = essai::boiteOuverte();
            return b ? b->text() + u" : "_s + b->informativeText() : QString();
        };
        onglet.attendu = u"la session est passée à une autre société."_s;
        onglet.clore = [] { essai::repondre(u"OK"_s); };
        onglet.suivie = [](QWidget *w) {
            return static_cast<ListeOngletView *>(w)->etat()->societeAffichee() == 5;
        };
        r.insert(u"onglet Factures : dupliquer / question ouverte"_s, onglet);
        return r;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        auth = std::make_unique<AuthViewModel>();
        auth->setIdentifiant(BancApp::marie);
        auth->setMotDePasse(BancApp::passeMarie);
        QVERIFY(essai::attendre(auth->connecter()).reussi());
        auth->choisirSociete(auth->utilisateur()->societes.first());
        // suivi compares the company sent with 3, so the first company of this user has to be that
        // one.
        QCOMPARE(auth->societe()->id, 3);
        gestion = std::make_unique<GestionState>();
        gestion->setChampsOnglet(&champsDeLOnglet);
    }
    // The order matters: message boxes go first since they may sit over a dialog, then the
    // dialogs, then the wait for running saves and pool threads, and last the session objects
    // these may still use.
    void cleanup()
    {
        while (QMessageBox *b = essai::boiteOuverte())
            b->reject();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                d->reject();
        QTRY_VERIFY(!EnregistrementsEnVol::shared().occupe());
        QThreadPool::globalInstance()->waitForDone();
        gestion.reset();
        auth.reset();
    }

    void suivi_data()
    {
        QTest::addColumn<QString>("nom");
        for (const QString &n : cas().keys())
            QTest::newRow(qPrintable(n)) << n;
    }
    // Plays one case in order: open, start, switch, answer, read the message, close, count,
    // follow. Steps that check inside a lambda only leave that lambda on failure, hence the two
    // looks at currentTestFailed.
    void suivi()
    {
        QFETCH(QString, nom);
        const Cas c = cas().value(nom);
        std::unique_ptr<QWidget> w = c.ouvrir();
        QVERIFY(w);
        // Cleared once the window is ready, so the requests of its first load are not counted.
        banc.serveur.effacerJournal();
        c.commencer(w.get());
        if (QTest::currentTestFailed())
            return;
        changerDeSociete();
        c.finir(w.get());
        if (QTest::currentTestFailed())
            return;
        if (!c.attendu.isEmpty())
            QTRY_VERIFY2_WITH_TIMEOUT(c.message(w.get()).contains(c.attendu),
                                      qPrintable(c.message(w.get())), essai::delaiEchelle(5000));
        if (c.clore)
            c.clore();
        // A save still on its way could send a request after the count and go unseen.
        QTRY_VERIFY(!EnregistrementsEnVol::shared().occupe());
        int envois = 0;
        for (const RequeteRecue &q : banc.requetes(c.point))
            if (c.actions.isEmpty() || c.actions.contains(q.champ(u"action"_s))) {
                ++envois;
                // Even the requests sent before the switch must name company 3; one naming 5 fails
                // here, whatever the total.
                QCOMPARE(q.champ(u"societe"_s), u"3"_s);
            }
        QCOMPARE(envois, c.avant);
        QTRY_VERIFY_WITH_TIMEOUT(c.suivie(w.get()), essai::delaiEchelle(5000));
    }
};

} // namespace tst_ActionsOrigine_ns

using tst_ActionsOrigine_ns::tst_ActionsOrigine;

TAVOREL_ESSAI_MAIN_IHM(tst_ActionsOrigine)
#include "tst_ActionsOrigine.moc"
