/*
 * Runs the same refusal scenario against five payment windows, each of them bound to the company
 * and user it was opened under. A builder for each window fills a Fenetre with the widget, its
 * OrigineFiche and closures that prepare it, act and check what is left. The single test
 * sessionQuittee drives those closures in a fixed order: prepare, change company or user, act and
 * expect a refusal, then return to the company and act again. The evidence comes from the bench
 * server's request journal, the refus signal and the banner label, so clearing the journal at the
 * right moment matters.
 */
#include "BancApp.h"
#include "BoiteMessage.h"
#include "EnvironnementEssai.h"
#include "gestion/OrigineFiche.h"
#include "reglements/EncaissementWindow.h"
#include "reglements/RappelsWindow.h"
#include "reglements/ReglementFicheWindow.h"
#include "reglements/ReglementWindow.h"
#include "session/AuthViewModel.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Both texts name the company the window was opened in, not the one the session moved to. They are
// compared whole with the signal's argument and the banner.
const QString motifSociete = u"Cette fiche de « Atelier Durand » n'est plus envoyée : "
                             u"la session est passée à une autre société."_s;
const QString motifUtilisateur = u"Cette fiche de « Atelier Durand » n'est plus envoyée : "
                                 u"la session est passée à un autre utilisateur."_s;

// Gives the save the plain QCoro::Task<> type that Fenetre::agir expects, dropping whatever the
// awaited call yields. The window must outlive the task, since the coroutine keeps just the
// pointer.
QCoro::Task<> enregistrerFiche(ReglementFicheWindow *f)
{
    co_await f->etat().enregistrer(false);
}

// One payment window opened in company 3: how to get it ready, its action, the request that
// action sends, what must survive a refusal, and what to do again back in its company.
struct Fenetre
{
    // Owns the window. The closures and origine hold raw pointers into it, so they are valid only
    // as long as this member; moving a Fenetre leaves the widget where it is and keeps them good.
    std::unique_ptr<QWidget> widget;
    OrigineFiche *origine = nullptr;
    QString point;
    QString action;
    // The closures contain QVERIFY and QTRY macros, which on failure return from the closure and
    // not from the test, so the caller has to look at the test state itself.
    std::function<void()> preparer;
    std::function<QCoro::Task<>()> agir;
    std::function<void()> garde;     // after the refusal: the window as it was left
    std::function<void()> reprendre; // back in company 3, before acting again
    QString reponse;                 // the answer to the question the action asks, if any
};

// Takes ownership of w; origine must be the one belonging to that same window.
Fenetre fenetre(QWidget *w, OrigineFiche *origine, const QString &point, const QString &action)
{
    Fenetre f;
    f.widget.reset(w);
    f.origine = origine;
    f.point = point;
    f.action = action;
    return f;
}

} // namespace

// Every payment window opened in one company sends nothing once the session has left it (another
// company, or another user after a logout): no save, deletion, payment, deposit or dunning run.
// It shows why, keeps what was typed and drops the company's selections; back in its company,
// the same action goes.
class TestOrigineReglements : public QObject
{
    Q_OBJECT

    BancApp banc;
    std::unique_ptr<AuthViewModel> auth;

    // Logs in and enters company 3, whoever the user is. Because the second user lands in the same
    // company, a change of user differs from the opening session by the user alone, which is what
    // motifUtilisateur reports.
    bool connecter(const QString &identifiant, const QString &passe)
    {
        auth->setServeur(banc.serveur.adresse());
        auth->setIdentifiant(identifiant);
        auth->setMotDePasse(passe);
        if (!essai::attendre(auth->connecter()).reussi() || !auth->isAuthenticated())
            return false;
        auth->choisirSociete({3, u"Atelier Durand"_s});
        return true;
    }

    // Counts the journal's requests at the window's address whose action field matches; the
    // comparison adds 1 or 0. Requests for lists or searches at the same address are left out.
    qsizetype envois(const Fenetre &f) const
    {
        qsizetype n = 0;
        for (const RequeteRecue &q : banc.requetes(f.point))
            n += q.champ(u"action"_s) == f.action;
        return n;
    }

    Fenetre suppressionReglement()
    {
        EtatReglementFiche::Environnement env;
        env.auth = auth.get();
        auto *w = new ReglementFicheWindow(FenetreReglement{41}, env, {});
        Fenetre f = fenetre(w, &w->etat().origine(), u"tl/bloc/app|reglements"_s, u"supprimer"_s);
        f.preparer = [w] { QTRY_VERIFY(w->etat().courantAffiche()); };
        f.agir = [w] { return w->etat().supprimer(); };
        // The deletion asks for confirmation when the session is right. With no box open here, the
        // refusal is known to come before the question.
        f.garde = [w] {
            QVERIFY(!essai::boiteOuverte());
            QVERIFY(w->isVisible());
        };
        f.reponse = u"Supprimer"_s;
        return f;
    }

    Fenetre ficheReglement()
    {
        EtatReglementFiche::Environnement env;
        env.auth = auth.get();
        auto *w = new ReglementFicheWindow(FenetreReglement{41}, env, {});
        Fenetre f =
            fenetre(w, &w->etat().origine(), u"tl/bloc/app|reglements"_s, u"fiche-enregistrer"_s);
        // The record has to be loaded before it is edited. Changing the number marks it as
        // modified, which gives the refusal some unsaved typing to preserve.
        f.preparer = [w] {
            QTRY_VERIFY(w->etat().courantAffiche());
            ReglementSaisie v = w->etat().v();
            v.numero = u"CH 999"_s;
            w->etat().setV(v);
        };
        f.agir = [w] { return enregistrerFiche(w); };
        f.garde = [w] {
            QCOMPARE(w->etat().v().numero, u"CH 999"_s);
            QVERIFY(w->etat().modifiee());
        };
        return f;
    }

    Fenetre saisieReglement()
    {
        SaisieReglements::Environnement env;
        env.auth = auth.get();
        auto *w = new ReglementWindow(false, env);
        Fenetre f =
            fenetre(w, &w->saisie().origine(), u"tl/bloc/app|reglements"_s, u"enregistrer"_s);
        f.preparer = [w] {
            QTRY_VERIFY(w->saisie().listes());
            Contact c;
            c.id = 203;
            c.nom = u"Garage Lenoir"_s;
            w->saisie().choisirTiers(c);
            QTRY_VERIFY(w->saisie().piecesCourantes());
            QVERIFY(!w->saisie().factures().isEmpty());
            // The tick goes before the amount because ticking can fill the amount in; 12,50 typed
            // afterwards is then the value that must survive.
            w->saisie().cocher(w->saisie().factures().first().cle, true);
            w->saisie().setMontant(u"12,50"_s);
            QVERIFY(w->saisie().enregistrable());
        };
        f.agir = [w] { return w->saisie().enregistrer(false); };
        f.garde = [w] {
            QCOMPARE(w->saisie().tiers()->id, 203);
            QCOMPARE(w->saisie().f().montant, u"12,50"_s);
            QCOMPARE(w->saisie().coches().size(), 1);
        };
        return f;
    }

    Fenetre encaissement()
    {
        EtatEncaissement::Environnement env;
        env.auth = auth.get();
        // Returns the name instead of opening a document, so nothing leaves the test process.
        env.ouvrir = [](const QByteArray &, const QString &, const QString &nom) { return nom; };
        auto *w = new EncaissementWindow(env);
        Fenetre f = fenetre(w, &w->etat().origine(), u"tl/bloc/app|encaissement"_s, u"encaisser"_s);
        // Used to prepare and again on return, because the refusal empties the ticks and the
        // deposit would otherwise have no rows.
        const auto cocher = [w] {
            QTRY_VERIFY(w->etat().liste() && !w->etat().enCours());
            w->etat().setImprimer(false);
            w->etat().cocher(7, true);
            QVERIFY(w->etat().depotPossible());
        };
        f.preparer = cocher;
        f.agir = [w] { return w->etat().encaisser(false); };
        f.garde = [w] {
            // The ticks were the other company's rows: gone, the reference typed stays.
            QVERIFY(w->etat().coches().isEmpty());
            QCOMPARE(w->etat().remise(), u"R102"_s);
        };
        f.reprendre = cocher;
        return f;
    }

    Fenetre rappels()
    {
        EtatRappels::Environnement env;
        env.auth = auth.get();
        // Both confirmations answer yes at once, so the run never waits for a user and a missing
        // request can't be put down to an unanswered question.
        env.confirmerLettres = []() -> QCoro::Task<bool> { co_return true; };
        env.confirmerTraitement = [](QString) -> QCoro::Task<bool> { co_return true; };
        env.ouvrir = [](const QByteArray &, const QString &, const QString &nom) { return nom; };
        env.existe = [](const QString &, const QString &) { return false; };
        auto *w = new RappelsWindow(env);
        Fenetre f = fenetre(w, &w->etat().origine(), u"tl/bloc/app|rappels"_s, u"traiter"_s);
        // Searching needs the active list to have arrived first. The same steps serve on return,
        // since the refusal clears the results.
        const auto chercher = [w] {
            QTRY_VERIFY(!w->etat().actifs().isEmpty());
            (void)essai::attendre(w->etat().rechercher());
            QVERIFY(w->etat().lettresPossibles());
        };
        f.preparer = chercher;
        f.agir = [w] { return w->etat().imprimerEtTraiter(); };
        f.garde = [w] {
            // The invoices found were the other company's: none is left to remind.
            QVERIFY(w->etat().resultats().isEmpty());
            QVERIFY(!w->etat().enCours());
        };
        f.reprendre = chercher;
        return f;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        // A new session object for each row, so no login or company choice carries over. The
        // windows are locals of the test and are gone before cleanup destroys it.
        auth = std::make_unique<AuthViewModel>();
        QVERIFY(connecter(BancApp::marie, BancApp::passeMarie));
    }
    void cleanup() { auth.reset(); }

    void sessionQuittee_data()
    {
        QTest::addColumn<QString>("fenetre");
        QTest::addColumn<bool>("autreUtilisateur");
        // Five windows times two ways of leaving the session make ten rows.
        for (const char *f : {"fiche", "suppression", "saisie", "encaissement", "rappels"}) {
            QTest::addRow("%s, autre société", f) << QString::fromLatin1(f) << false;
            QTest::addRow("%s, autre utilisateur", f) << QString::fromLatin1(f) << true;
        }
    }

    void sessionQuittee()
    {
        QFETCH(QString, fenetre);
        QFETCH(bool, autreUtilisateur);
        // The last branch takes any name not matched above, so a new row name needs its own case
        // here or it silently runs the reminders window.
        Fenetre f = fenetre == u"fiche"_s          ? ficheReglement()
                    : fenetre == u"suppression"_s  ? suppressionReglement()
                    : fenetre == u"saisie"_s       ? saisieReglement()
                    : fenetre == u"encaissement"_s ? encaissement()
                                                   : rappels();
        f.widget->resize(1000, 720);
        f.widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.widget.get()));
        f.preparer();
        // A failed check inside preparer only left that closure; without this test the scenario
        // would go on with a half-prepared window.
        if (QTest::currentTestFailed())
            return;
        auto *bandeau = f.widget->findChild<QLabel *>(u"origineFiche"_s);
        QVERIFY(bandeau);
        QVERIFY(bandeau->isHidden());

        if (autreUtilisateur) {
            QVERIFY(essai::attendre(auth->deconnecter()).reussi());
            QVERIFY(connecter(BancApp::julie, BancApp::passeJulie));
        } else {
            auth->choisirSociete({5, u"Durand Négoce"_s});
        }
        const QString motif = autreUtilisateur ? motifUtilisateur : motifSociete;
        QVERIFY(!f.origine->valide());
        // Cleared after the switch, so the requests made by preparing, logging in and changing
        // company don't count as sends by the window.
        banc.serveur.effacerJournal();
        QSignalSpy refus(f.origine, &OrigineFiche::refus);
        (void)essai::attendre(f.agir());
        QCOMPARE(envois(f), 0);
        // Stronger than the count above: not even a request with another action may reach this
        // address.
        QVERIFY(banc.requetes(f.point).isEmpty());
        QCOMPARE(refus.size(), 1);
        QCOMPARE(refus.first().first().toString(), motif);
        QVERIFY(bandeau->isVisible());
        QCOMPARE(bandeau->text(), motif);
        f.garde();
        // The way back is played for the company change alone; the other user's row ends with the
        // refusal.
        if (autreUtilisateur)
            return;

        auth->choisirSociete({3, u"Atelier Durand"_s});
        QVERIFY(f.origine->valide());
        QVERIFY(bandeau->isHidden());
        if (f.reprendre)
            f.reprendre();
        // Started without waiting, because a deletion stays suspended on its question until
        // repondre presses the button. Waiting first would block on an answer that comes later in
        // the code.
        QCoro::Task<> action = f.agir();
        if (!f.reponse.isEmpty())
            essai::repondre(f.reponse);
        (void)essai::attendre(std::move(action));
        // The journal was not cleared since the refusal, so exactly one send also shows that the
        // refused action was not queued and replayed on return.
        QCOMPARE(envois(f), 1);
        for (const RequeteRecue &q : banc.requetes(f.point))
            QCOMPARE(q.champ(u"societe"_s), u"3"_s);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file.
TAVOREL_ESSAI_MAIN_IHM(TestOrigineReglements)
#include "tst_OrigineReglements.moc"
