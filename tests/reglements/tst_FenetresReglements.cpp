/*
 * Opens the payment windows offscreen over a test server, works them through controls found by
 * object name, and compares three things: what the window shows, what its state holds and what the
 * server received. Replies come through the event loop, so a test waits with the QTRY macros
 * before it reads a table or a label. Some tests delay a reply to look at a window while its
 * request is out, when its controls must be locked and its state known to EnregistrementsEnVol.
 * Message boxes are answered by the text of their button, and captures are taken along the way.
 */
#include "BancSession.h"
#include "BoiteMessage.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"
#include "TexteAffiche.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/EnregistrementsEnVol.h"
#include "infos/DonneesFicheView.h"
#include "reglements/EncaissementWindow.h"
#include "reglements/RappelsWindow.h"
#include "reglements/ReglementFicheWindow.h"
#include "reglements/ReglementWindow.h"
#include "repertoire/RepertoireViewModel.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include "commun/BoutonAvecHover.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The dunning window's environment: the session, and letters kept here instead of being
// written and opened; the questions are the window's own message boxes.
EtatRappels::Environnement environnementRappels(AuthViewModel *auth, QStringList *lettres)
{
    // The letter names go to a list owned by the caller through a plain pointer, so the list must
    // outlive the window that uses this environment.
    EtatRappels::Environnement env;
    env.auth = auth;
    env.ouvrir = [lettres](const QByteArray &, const QString &, const QString &nom) {
        lettres->append(nom);
        return nom;
    };
    // No letter is ever reported as already there, so each run takes the path of a new file.
    env.existe = [](const QString &, const QString &) { return false; };
    // A fixed day makes the letter's name predictable: 15 December 2026 gives "Rappels 15-12-2026"
    // in rappelsLettres().
    env.aujourdhui = [] { return QDate(2026, 12, 15); };
    return env;
}

// The requests of one action of an endpoint.
QList<RequeteRecue> envois(const BancSession &banc, const QString &point, const QString &action)
{
    QList<RequeteRecue> r;
    for (const RequeteRecue &q : banc.requetes(point))
        if (q.champ(u"action"_s) == action)
            r.append(q);
    return r;
}

// Only describes the delay; it takes effect when the result is handed to banc.serveur.panne().
Panne lente(const QString &point, const QString &action, int delaiMs)
{
    Panne p;
    p.point = point;
    p.action = action;
    p.delaiMs = delaiMs;
    return p;
}

// The controls of `fenetre` that take a key or a click: none while its entry is on its way, the
// filters and lookups included (a key typed then would act on an entry that takes nothing).
QStringList controlesOuverts(const QWidget *fenetre)
{
    // Returns class and object names rather than a yes or no, so that a failed check prints which
    // controls were left open. isEnabled() also counts a disabled parent, and a line edit that is
    // read-only but enabled is still listed. Tables and multi-line texts are not looked at and
    // need their own checks.
    QStringList r;
    for (QWidget *w : fenetre->findChildren<QWidget *>())
        if ((qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w) ||
             qobject_cast<QLineEdit *>(w)) &&
            w->isEnabled())
            r.append(QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName());
    return r;
}

// Reads through the view's own model, so row numbers follow the order and filter on screen. A tick
// is not display text: a tick column gives an empty string.
QStringList rangee(const QTableView *t, int r)
{
    QStringList l;
    for (int c = 0; c < t->model()->columnCount(); ++c)
        l.append(t->model()->index(r, c).data().toString());
    return l;
}

} // namespace

// The four payment windows and the settings sheet, drawn offscreen over the test server, driven
// by their controls, and captured.
class TestFenetresReglements : public QObject
{
    Q_OBJECT

    BancSession banc;
    AuthViewModel auth;

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        // Same order as a user's start: sign in, then choose the company, so the windows built by
        // the tests find company 3. The journal is emptied last.
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        auth.choisirSociete({3, u"Atelier Durand"_s});
        banc.serveur.effacerJournal();
    }

    void encaissement()
    {
        EtatEncaissement::Environnement env;
        env.auth = &auth;
        // Declared before the window because the callback refers to it: locals are destroyed in
        // reverse order, so the window goes first.
        QList<QString> ouverts;
        env.ouvrir = [&](const QByteArray &, const QString &, const QString &nom) {
            ouverts.append(nom);
            return nom;
        };
        EncaissementWindow f(env);
        f.resize(1060, 680);
        f.show();
        auto *table = f.findChild<QTableView *>(u"reglements"_s);
        QTRY_COMPARE(table->model()->rowCount(), 3);
        // Column 0 holds the tick, so mid(1) compares from the date on. Amounts are built with
        // FormatMonnaie so that the expected text uses the same separators as the window.
        QCOMPARE(rangee(table, 0).mid(1),
                 (QStringList{u"02/12/26"_s, FormatMonnaie().texte(13.4), u"BPO"_s, u"35"_s, u"CH 100"_s,
                              QString(), u"Atelier Morin"_s, u"F801"_s}));
        QCOMPARE(rangee(table, 2).value(1), u"2026-12"_s); // not a dd/MM/yyyy date: unchanged
        auto *remettre = f.findChild<QPushButton *>(u"remettre"_s);
        // With nothing ticked there is nothing to deposit; the tick below is what enables the
        // button.
        QVERIFY(!remettre->isEnabled());
        // Ticks in the table reach the state.
        table->model()->setData(table->model()->index(1, 0), Qt::Checked, Qt::CheckStateRole);
        // The state keeps payment ids, not row numbers: row 1 is payment 12. The tick therefore
        // survives the filter typed next, which changes the rows.
        QCOMPARE(f.etat().coches(), QSet<qint64>{12});
        QVERIFY(remettre->isEnabled());
        QTest::keyClicks(f.findChild<QLineEdit *>(u"recherche"_s), u"morin"_s);
        QCOMPARE(table->model()->rowCount(), 1);
        const QString chemin = essai::capturer(&f, u"encaissement"_s);
        QVERIFY(!chemin.isEmpty());
        // The filter is removed before the deposit, and the message then counts one payment: the
        // one ticked before filtering.
        f.findChild<QLineEdit *>(u"recherche"_s)->clear();
        f.etat().setImprimer(false);
        remettre->click();
        QTRY_VERIFY(f.etat().message());
        QCOMPARE(f.findChild<QLabel *>(u"message"_s)->text(),
                 u"1 réglement(s) remis en banque, remise R102."_s);
        // Its guard has nothing to save: the close goes through at once, with no question.
        (void)f.close();
        // The result of close() is not read because the close may be completed later, through the
        // event loop; what counts is that the window ends hidden and no box is open.
        QTRY_VERIFY(!f.isVisible());
        QVERIFY(!essai::boiteOuverte());
    }

    // A deposit under a reference already used asks in the window whether to merge into it:
    // "Fusionner" sends it again with the merge flag; "Annuler" sends nothing more and leaves the
    // deposit as it was, ready to be changed and sent again.
    void encaissementFusion_data()
    {
        // `reponse` is the text of the button to press, and `fusionne` says whether a second
        // request must follow.
        QTest::addColumn<QString>("reponse");
        QTest::addColumn<bool>("fusionne");
        QTest::newRow("fusionner") << u"Fusionner"_s << true;
        QTest::newRow("annuler") << u"Annuler"_s << false;
    }

    void encaissementFusion()
    {
        QFETCH(QString, reponse);
        QFETCH(bool, fusionne);
        EtatEncaissement::Environnement env;
        env.auth = &auth;
        env.ouvrir = [](const QByteArray &, const QString &, const QString &nom) { return nom; };
        EncaissementWindow f(env);
        f.resize(1060, 680);
        f.show();
        // The first load must be over before the form is filled, since the test then changes the
        // reference and the ticks.
        QTRY_VERIFY(f.etat().liste() && !f.etat().enCours());
        f.etat().setImprimer(false);
        auto *remise = f.findChild<QLineEdit *>(u"remise"_s);
        // The field is emptied first, since typed keys are added to what it holds. R100 is a
        // reference that the server already has.
        remise->clear();
        QTest::keyClicks(remise, u"R100"_s);
        f.etat().cocher(15, true);
        // From here the journal holds only the deposit attempts, which are counted below.
        banc.serveur.effacerJournal();

        // The task cannot end before the box is answered, so it is kept and awaited only after the
        // reply.
        auto depot = f.etat().encaisser(false);
        QTRY_VERIFY(essai::boiteOuverte());
        QCOMPARE(essai::boiteOuverte()->text(), u"Remise existante"_s);
        QCOMPARE(essai::texteAffiche(essai::boiteOuverte()->informativeText()),
                 u"La remise R100 existe déjà."_s);
        essai::repondre(reponse);
        (void)essai::attendre(std::move(depot));
        QList<RequeteRecue> depots;
        for (const RequeteRecue &q : banc.requetes(u"tl/bloc/app|encaissement"_s))
            if (q.champ(u"action"_s) == u"encaisser"_s)
                depots.append(q);
        // Merging takes two requests: the one that found the reference in use and its repeat.
        // Cancelling leaves only the first.
        QCOMPARE(depots.size(), fusionne ? 2 : 1);
        // The first attempt leaves the merge field out altogether rather than sending it as 0.
        QVERIFY(!depots[0].aChamp(u"fusionner"_s));
        if (fusionne) {
            QCOMPARE(depots[1].champ(u"fusionner"_s), u"1"_s);
            // The repeat carries the same ids and reference as the first attempt; only the merge
            // flag is new.
            QCOMPARE(depots[1].champ(u"ids"_s), u"15"_s);
            QCOMPARE(depots[1].champ(u"remise"_s), u"R100"_s);
            QCOMPARE(f.findChild<QLabel *>(u"message"_s)->text(),
                     u"1 réglement(s) remis en banque, remise R100."_s);
            return;
        }
        // After "Annuler" the tick, the reference and the button are as before the attempt, and no
        // message is shown.
        QCOMPARE(f.etat().coches(), QSet<qint64>{15});
        QCOMPARE(remise->text(), u"R100"_s);
        QVERIFY(remise->isEnabled());
        QVERIFY(f.findChild<QPushButton *>(u"remettre"_s)->isEnabled());
        QVERIFY(f.findChild<QLabel *>(u"message"_s)->text().isEmpty());
    }

    void ficheReglement()
    {
        QList<FenetreDevis> ouvertes;
        // The state gets no GestionState here (null), so the sheet must work without a list of
        // neighbours. The last argument receives the documents that the window asks to open, kept
        // in `ouvertes` instead.
        ReglementFicheWindow f(FenetreReglement{41}, {&auth, nullptr, {}, {}},
                               {[&](const FenetreDevis &d) { ouvertes.append(d); }});
        f.resize(900, 720);
        f.show();
        QTRY_VERIFY(f.etat().fiche());
        QCOMPARE(f.windowTitle(), u"Réglement de Atelier Morin : 150,00 €"_s);
        auto *effacer = f.findChild<QPushButton *>(u"effacer"_s);
        QVERIFY(effacer->isVisible());
        auto *detail = f.findChild<QTableView *>();
        QCOMPARE(detail->model()->rowCount(), 2);
        QCOMPARE(rangee(detail, 0),
                 (QStringList{u"Facture 801"_s, u"02/11/26"_s, FormatMonnaie().texte(1261.02),
                              FormatMonnaie().texte(1111.02), FormatMonnaie().texte(100)}));
        QCOMPARE(rangee(detail, 1).value(0), u"Commande 3001"_s);
        // The signal is emitted directly, with no mouse event. Row 1 is the order 3001, so the
        // request to open must name the "Commandes" table, not the invoices.
        Q_EMIT detail->doubleClicked(detail->model()->index(1, 2));
        QCOMPARE(ouvertes.size(), 1);
        QCOMPARE(ouvertes[0].id, 3001);
        QCOMPARE(ouvertes[0].table, std::optional(u"Commandes"_s));
        const QString chemin = essai::capturer(&f, u"reglement-fiche"_s);
        QVERIFY(!chemin.isEmpty());
        // Clearing the deposit: asked, then marked for the next save.
        effacer->click();
        // The click only asks; nothing is marked until the box is answered, hence the wait on the
        // state that follows.
        essai::repondre(u"Effacer"_s);
        QTRY_VERIFY(f.etat().v().effacerEncaissement);
        // With the clearing marked there is no deposit left to clear, so the button goes, and the
        // title shows the sheet as modified although nothing was sent.
        QVERIFY(!effacer->isVisible());
        QVERIFY(f.windowTitle().endsWith(u"Modifié"_s));
        auto *frais = f.findChild<QLineEdit *>(u"frais"_s);
        // The state keeps the fees exactly as typed, even when they are no number; they are read
        // as a number only when the sheet is saved.
        QTest::keyClicks(frais, u"x"_s);
        QCOMPARE(f.etat().v().frais, u"x"_s);

        // Ctrl+I: the payment's data sheet, asked for its table and id under the company.
        banc.serveur.effacerJournal();
        f.activateWindow();
        // A shortcut reaches its window only when that window is active, so the test waits for
        // this before pressing the keys.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTest::keyClick(&f, Qt::Key_I, Qt::ControlModifier);
        DonneesFicheView *feuille = nullptr;
        // The search is repeated until the sheet exists, and the assignment inside the macro keeps
        // the pointer found. Its rows come later, with the server's reply, so they have a wait of
        // their own.
        QTRY_VERIFY((feuille = f.findChild<DonneesFicheView *>()));
        QTRY_COMPARE(feuille->table()->rowCount(), 2);
        QCOMPARE(feuille->lignesChargees(),
                 (QList<DonneesFicheView::Ligne>{{u"D-Lettrage"_s, u"Données"_s, u"Lettrage"_s, u"L12"_s},
                                                 {u"I-Guichet"_s, u"Infos"_s, u"Guichet"_s, u"Agence Centre"_s}}));
        const auto lus = banc.requetes(u"tl/bloc/app|infos"_s);
        // One request is expected for the sheet: opening it must not load the data twice.
        QCOMPARE(lus.size(), 1);
        QCOMPARE(lus[0].champ(u"table"_s), u"Réglements"_s);
        QCOMPARE(lus[0].champ(u"id"_s), u"41"_s);
        QCOMPARE(lus[0].champ(u"societe"_s), u"3"_s);
        feuille->close();
    }

    void saisieReglement()
    {
        // The directory is loaded for company 3 before the window opens and, declared first,
        // outlives it.
        RepertoireViewModel repertoire;
        (void)essai::attendre(repertoire.activerSociete(3));
        SaisieReglements::Environnement env;
        env.auth = &auth;
        env.repertoire = &repertoire;
        ReglementWindow f(false, env);
        f.resize(980, 760);
        f.show();
        // Both the lists and the ids of the tiers must have arrived before a tiers is chosen; they
        // are waited for separately because either can come last.
        QTRY_VERIFY(f.saisie().listes());
        QTRY_VERIFY(f.saisie().idsTiers());
        // Built by hand with only an id and a name, which is enough for the window to fetch the
        // tiers' invoices.
        Contact c;
        c.id = 203;
        c.nom = u"Garage Lenoir"_s;
        f.saisie().choisirTiers(c);
        auto *factures = f.findChild<QTableView *>(u"factures"_s);
        QTRY_VERIFY(factures->model()->rowCount() > 0);
        QCOMPARE(rangee(factures, 0).value(1), u"803"_s);
        QCOMPARE(rangee(factures, 0).value(6), FormatMonnaie().texte(4175.45));
        // Ticking the invoice fills the amount with the sum shown in its row, 4175.45. The table
        // shows it through texte() and the entry field through nombre(), so the two expected texts
        // are built differently.
        factures->model()->setData(factures->model()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
        QCOMPARE(f.findChild<QLineEdit *>(u"montant"_s)->text(), FormatMonnaie().nombre(4175.45));
        QVERIFY(f.findChild<QPushButton *>(u"enregistrer"_s)->isEnabled());
        const QString chemin = essai::capturer(&f, u"reglement-saisie"_s);
        QVERIFY(!chemin.isEmpty());
        // On its way, the payment is kept by the registry quitting waits for, and its form stays
        // as it was sent.
        banc.serveur.panne(lente(u"tl/bloc/app|reglements"_s, u"enregistrer"_s, 600));
        f.findChild<QPushButton *>(u"enregistrer"_s)->click();
        // Checked right after the click, before the event loop runs again: the payment must be
        // registered and the form locked within the click itself, or a key could slip in between.
        QVERIFY(EnregistrementsEnVol::shared().occupe(&f.saisie()));
        QVERIFY(f.findChild<QLineEdit *>(u"montant"_s)->isReadOnly());
        // The invoices are locked through their item flags, since controlesOuverts() does not look
        // at tables.
        QVERIFY(
            !(factures->model()->flags(factures->model()->index(0, 0)) & Qt::ItemIsUserCheckable));
        QVERIFY2(controlesOuverts(&f).isEmpty(), qPrintable(controlesOuverts(&f).join(u", "_s)));
        // The tiers' usual mode came with its pieces.
        QTRY_COMPARE(f.findChild<QLabel *>(u"statut"_s)->text(),
                     u"Réglement de Garage Lenoir enregistré."_s);
        QCOMPARE(banc.requetes(u"tl/bloc/app|reglements"_s).last().champ(u"mode"_s), u"Virement"_s);
        // Once saved, the form is emptied for the next payment: no tiers is chosen and no invoice
        // is listed.
        QVERIFY(!f.saisie().tiers());
        QCOMPARE(factures->model()->rowCount(), 0);
    }

    // A save in flight keeps the payment as it was sent: its fields are read-only and its
    // delete is off until the answer; the save is kept by the registry quitting waits for.
    void ficheReglementEnregistrement()
    {
        // The window is examined twice while locked: before its payment arrives, then while its
        // save is out.
        ReglementFicheWindow f(FenetreReglement{41}, {&auth, nullptr, {}, {}}, {});
        f.resize(900, 720);
        f.show();
        auto *payeur = f.findChild<QLineEdit *>(u"payeur"_s);
        auto *supprimer = f.findChild<QPushButton *>(u"supprimer"_s);
        // Nothing to act on before the payment is installed.
        QVERIFY(!f.etat().disponible());
        QVERIFY(payeur->isReadOnly());
        QVERIFY(!supprimer->isEnabled());
        QTRY_VERIFY(f.etat().disponible());
        QVERIFY(!payeur->isReadOnly());
        QVERIFY(supprimer->isEnabled());
        // Selecting the whole text makes the typed name replace the payer instead of being added
        // to it.
        payeur->selectAll();
        QTest::keyClicks(payeur, u"Durand"_s);
        banc.serveur.panne(lente(u"tl/bloc/app|reglements"_s, u"fiche-enregistrer"_s, 800));
        f.barre()->boutonEnregistrer()->click();
        // No wait here: the save must count as started as soon as the click returns.
        QVERIFY(f.etat().occupe());
        QVERIFY(EnregistrementsEnVol::shared().occupe(&f.etat()));
        QVERIFY(payeur->isReadOnly());
        QVERIFY(f.findChild<QPlainTextEdit *>()->isReadOnly());
        QVERIFY(!supprimer->isEnabled());
        // Delivers the events already posted, such as pending layout changes, so that the capture
        // shows the locked sheet.
        QCoreApplication::sendPostedEvents();
        QVERIFY(!essai::capturer(&f, u"reglement-fiche-enregistrement"_s).isEmpty());
        // Given more time than the macro's default because the reply is delayed on purpose; the
        // wait ends as soon as the save does.
        QTRY_VERIFY_WITH_TIMEOUT(!f.etat().occupe(), 15000);
        // value(0) gives an empty request when none was sent, so a missing save fails the
        // comparison instead of reading past the end of the list.
        QCOMPARE(envois(banc, u"tl/bloc/app|reglements"_s, u"fiche-enregistrer"_s)
                     .value(0)
                     .champ(u"payeur"_s),
                 u"Durand"_s);
        // The registry must let go of the state once the answer is in, or quitting would go on
        // waiting for it.
        QVERIFY(!EnregistrementsEnVol::shared().occupe(&f.etat()));
    }

    // Moving away from edits asks first: "Annuler" stays, "Ne pas enregistrer" drops the edits
    // and shows the next payment, "Enregistrer" saves them on this one, then moves.
    void ficheReglementDeplacement_data()
    {
        // `affiche` is the payment on display at the end: 41 when the move is given up, 42 when it
        // goes ahead. `enregistrements` is the number of saves the server must have received.
        QTest::addColumn<QString>("reponse");
        QTest::addColumn<qint64>("affiche");
        QTest::addColumn<int>("enregistrements");
        QTest::newRow("annuler") << u"Annuler"_s << qint64(41) << 0;
        QTest::newRow("ne pas enregistrer") << u"Ne pas enregistrer"_s << qint64(42) << 0;
        QTest::newRow("enregistrer") << u"Enregistrer"_s << qint64(42) << 1;
    }

    void ficheReglementDeplacement()
    {
        QFETCH(QString, reponse);
        QFETCH(qint64, affiche);
        QFETCH(int, enregistrements);
        GestionState gestion;
        // The list puts 42 after 41, which is what enables the next button; the state is declared
        // before the window and so outlives it.
        gestion.definirIdsAffiches(u"Réglements"_s, {41, 42});
        ReglementFicheWindow f(FenetreReglement{41}, {&auth, &gestion, {}, {}}, {});
        f.resize(900, 720);
        f.show();
        QTRY_VERIFY(f.etat().disponible());
        auto *suivant = f.barre()->boutonNavigation(Commande::ficheSuivante);
        QVERIFY(suivant->isEnabled());
        auto *payeur = f.findChild<QLineEdit *>(u"payeur"_s);
        payeur->selectAll();
        QTest::keyClicks(payeur, u"Ailleurs"_s);
        suivant->click();
        essai::repondre(reponse);
        // Both conditions are needed: the id changes as soon as the move starts, while
        // disponible() says that the payment's data is in place.
        QTRY_VERIFY_WITH_TIMEOUT(f.etat().disponible() && f.etat().id() == affiche, 15000);
        const auto envoyes = envois(banc, u"tl/bloc/app|reglements"_s, u"fiche-enregistrer"_s);
        QCOMPARE(envoyes.size(), enregistrements);
        // The save must go under 41, the payment that was edited, even though the window then
        // shows 42.
        if (enregistrements)
            QCOMPARE(envoyes[0].champ(u"id"_s), u"41"_s);
        // Compares two booleans, so it works in both directions: the typed payer must still be
        // there on 41 and must be gone on 42.
        QCOMPARE(payeur->text() == u"Ailleurs"_s, affiche == 41);
        QCOMPARE(f.etat().modifiee(), affiche == 41);
    }

    // A deposit in flight is kept by the registry quitting waits for, its ticks and reference
    // stay as they were sent, and the window's close lets it end on a live state.
    void encaissementEnVol()
    {
        EtatEncaissement::Environnement env;
        env.auth = &auth;
        env.ouvrir = [](const QByteArray &, const QString &, const QString &nom) { return nom; };
        // Allocated on the heap because the test deletes the window halfway through; the QPointer
        // turns null when it goes.
        QPointer<EncaissementWindow> f = new EncaissementWindow(env);
        f->resize(1060, 680);
        f->show();
        QTRY_VERIFY(f->etat().liste() && !f->etat().enCours());
        f->etat().setImprimer(false);
        auto *table = f->findChild<QTableView *>(u"reglements"_s);
        table->model()->setData(table->model()->index(1, 0), Qt::Checked, Qt::CheckStateRole);
        // Shows that rows can be ticked before the deposit starts; without it, the same flag found
        // missing below would prove nothing.
        QVERIFY(table->model()->flags(table->model()->index(1, 0)) & Qt::ItemIsUserCheckable);
        banc.serveur.panne(lente(u"tl/bloc/app|encaissement"_s, u"encaisser"_s, 800));
        f->findChild<QPushButton *>(u"remettre"_s)->click();
        // Followed by a pointer of its own because the state must live longer than the window that
        // gave access to it.
        QPointer<EtatEncaissement> etat = &f->etat();
        QVERIFY(EnregistrementsEnVol::shared().occupe(etat));
        QVERIFY(f->findChild<QLineEdit *>(u"remise"_s)->isReadOnly());
        QVERIFY(!(table->model()->flags(table->model()->index(0, 0)) & Qt::ItemIsUserCheckable));
        QVERIFY2(controlesOuverts(f).isEmpty(), qPrintable(controlesOuverts(f).join(u", "_s)));
        // The window goes while the reply is still out. The state must survive this, since the
        // running deposit uses it, and must disappear by itself once the reply has come.
        delete f;
        QVERIFY(etat);
        QTRY_VERIFY_WITH_TIMEOUT(!etat, 15000);
        // Closing the window neither cancels the deposit nor sends it a second time.
        QCOMPARE(envois(banc, u"tl/bloc/app|encaissement"_s, u"encaisser"_s).size(), 1);
    }

    // The entry window may outlive the application's directory (its windows close after it):
    // it then proposes no tiers and never reads the directory that went.
    void saisieSansRepertoire()
    {
        // Held by a unique_ptr so that the test can destroy the directory while the window is
        // still open.
        auto repertoire = std::make_unique<RepertoireViewModel>();
        (void)essai::attendre(repertoire->activerSociete(3));
        SaisieReglements::Environnement env;
        env.auth = &auth;
        env.repertoire = repertoire.get();
        ReglementWindow f(false, env);
        f.resize(980, 760);
        f.show();
        QTRY_VERIFY(f.saisie().listes());
        // Tiers are proposed while the directory lives, so the empty list found later comes from
        // its loss.
        QVERIFY(!f.saisie().tiersProposes().isEmpty());
        repertoire.reset();
        // The session leaving the window's company redraws the window.
        auth.choisirSociete({5, u"Durand Négoce"_s});
        QVERIFY(f.saisie().tiersProposes().isEmpty());
        // Returning to the window's own company does not bring the proposals back, since the
        // directory is gone for good.
        auth.choisirSociete({3, u"Atelier Durand"_s});
        QVERIFY(f.saisie().tiersProposes().isEmpty());
    }

    void rappels()
    {
        EtatRappels::Environnement env;
        env.auth = &auth;
        RappelsWindow f(env);
        f.resize(900, 680);
        f.show();
        auto *echeance = f.findChild<QCheckBox *>(u"echeance"_s);
        // The box becomes ticked only when the settings arrive from the server, so this also waits
        // for the load. The level "med" is off in those settings.
        QTRY_VERIFY(echeance->isChecked());
        QVERIFY(!f.findChild<QCheckBox *>(u"med"_s)->isChecked());
        f.findChild<QPushButton *>(u"rechercher"_s)->click();
        auto *table = f.findChild<QTableView *>(u"factures"_s);
        QTRY_COMPARE(table->model()->rowCount(), 3);
        // The dates are compared as shown, and their columns differ: one has a two-digit year, the
        // other four digits.
        QCOMPARE(rangee(table, 0),
                 (QStringList{u"Atelier Morin"_s, u"801"_s, u"31/12/24"_s, u"31/01/2025"_s,
                              FormatMonnaie().texte(120), FormatMonnaie().texte(100)}));
        QVERIFY(f.findChild<QPushButton *>(u"lettres"_s)->isEnabled());
        const QString chemin = essai::capturer(&f, u"rappels"_s);
        QVERIFY(!chemin.isEmpty());

        // The sheet edits the window's state: a delay typed shows at once in the level rows.
        f.findChild<QPushButton *>(u"preferences"_s)->click();
        QTRY_VERIFY(f.feuille()->isVisible());
        // Field names in the sheet are made from the level: "j_med" is the delay that the state
        // returns for jour("med").
        auto *delai = f.feuille()->findChild<QLineEdit *>(u"j_med"_s);
        delai->clear();
        QTest::keyClicks(delai, u"45"_s);
        QCOMPARE(f.etat().jour(u"med"_s), u"45"_s);
        // The row's label has no object name to look for, so every label of the window is searched
        // for the new delay.
        bool vu = false;
        for (QLabel *l : f.findChildren<QLabel *>())
            vu = vu || l->text() == u"après 45 j"_s;
        QVERIFY(vu);
        QCOMPARE(f.feuille()->findChild<QLineEdit *>(u"limite"_s)->text(), u"15,00"_s);
        const QString feuille = essai::capturer(f.feuille(), u"rappels-preferences"_s);
        QVERIFY(!feuille.isEmpty());
        // Saving hides the sheet and sends the settings. The journal is polled because the request
        // may leave after the sheet has gone.
        f.feuille()->findChild<QPushButton *>(u"enregistrer"_s)->click();
        QTRY_VERIFY(!f.feuille()->isVisible());
        QTRY_COMPARE(banc.requetes(u"tl/bloc/app|rappels"_s).last().champ(u"action"_s),
                     u"reglages"_s);
        // The answer to the save must leave the typed delay in place.
        QCOMPARE(f.etat().jour(u"med"_s), u"45"_s);
    }

    // A letters run from the window, its questions answered in their boxes: while it runs the
    // criteria and settings are locked; a window closed meanwhile only hides, comes back with
    // the treatment question, and goes once the run ends.
    void rappelsLettres_data()
    {
        // The two rows cover a window closed during the run and one left open, each with a
        // different answer to the final question.
        QTest::addColumn<bool>("fermerPendant");
        QTest::addColumn<QString>("reponse");
        QTest::addColumn<bool>("traite");
        QTest::newRow("fermée pendant, traitée") << true << u"Traiter"_s << true;
        QTest::newRow("ouverte, plus tard") << false << u"Plus tard"_s << false;
    }

    void rappelsLettres()
    {
        QFETCH(bool, fermerPendant);
        QFETCH(QString, reponse);
        QFETCH(bool, traite);
        QStringList lettres;
        QPointer<RappelsWindow> f = new RappelsWindow(environnementRappels(&auth, &lettres));
        // As an application window would, it deletes itself when a close is accepted; the QPointer
        // is how the test sees that.
        f->setAttribute(Qt::WA_DeleteOnClose);
        f->resize(900, 680);
        f->show();
        QTRY_VERIFY(f->findChild<QCheckBox *>(u"echeance"_s)->isChecked());
        f->findChild<QPushButton *>(u"rechercher"_s)->click();
        auto *lancer = f->findChild<QPushButton *>(u"lettres"_s);
        // The button opens only when the search has found invoices to remind, so this is also the
        // wait for the results.
        QTRY_VERIFY(lancer->isEnabled());
        // The first letter is slow: the run is seen going.
        Panne lente;
        // No action is given here, only the endpoint. The delay leaves time to check the locked
        // controls and close the window before the run ends.
        lente.point = u"tl/bloc/app|apercu"_s;
        lente.delaiMs = 600;
        banc.serveur.panne(lente);
        banc.serveur.effacerJournal();

        lancer->click();
        QTRY_VERIFY(essai::boiteOuverte());
        QCOMPARE(essai::boiteOuverte()->text(), u"Lettres de rappel"_s);
        essai::repondre(u"Imprimer"_s);
        QTRY_VERIFY(f->etat().enCours());
        // Criteria and settings are closed during the run so that the letters and the later
        // treatment concern the same search.
        QVERIFY(!lancer->isEnabled());
        QVERIFY(!f->findChild<QPushButton *>(u"rechercher"_s)->isEnabled());
        QVERIFY(!f->findChild<QPushButton *>(u"preferences"_s)->isEnabled());
        QVERIFY(!f->findChild<QCheckBox *>(u"echeance"_s)->isEnabled());
        QVERIFY(!f->findChild<QComboBox *>(u"representant"_s)->isEnabled());
        QVERIFY(!f->etat().progression().isEmpty());
        if (fermerPendant) {
            // close() returns false because the close is refused while letters are being made; the
            // window is hidden instead, and the run goes on.
            QVERIFY(!f->close());
            QTRY_VERIFY(f && !f->isVisible());
            QVERIFY(f->etat().enCours());
        }

        QTRY_VERIFY_WITH_TIMEOUT(essai::boiteOuverte(), 15000);
        QCOMPARE(essai::boiteOuverte()->text(), u"Traitement des rappels"_s);
        // The window closed earlier is shown again, so that the question does not appear without
        // it.
        QVERIFY(f && f->isVisible());
        // The whole run opens one document, named after the environment's fixed day.
        QCOMPARE(lettres, QStringList{u"Rappels 15-12-2026"_s});
        essai::repondre(reponse);
        // The window may already have deleted itself after the answer, so the null case is tested
        // before the state is read.
        QTRY_VERIFY(!f || !f->etat().enCours());
        qsizetype traitements = 0;
        // Each comparison adds 1 when it holds. Requests for other actions share the endpoint, so
        // counting them all would be wrong.
        for (const auto &q : banc.requetes(u"tl/bloc/app|rappels"_s))
            traitements += q.champ(u"action"_s) == u"traiter"_s;
        QCOMPARE(traitements, traite ? 1 : 0);
        if (fermerPendant) {
            // The close asked during the run is completed now: the window is deleted without being
            // closed a second time.
            QTRY_VERIFY(!f);
        } else {
            // The window that was never closed stays, with its controls open again, and the test
            // deletes it itself.
            QVERIFY(f && f->isVisible());
            QVERIFY(lancer->isEnabled());
            QVERIFY(f->findChild<QPushButton *>(u"preferences"_s)->isEnabled());
            delete f;
        }
    }
};

// Generates the entry point for this test program; the .moc include below brings in the
// meta-object code for the class defined above.
TAVOREL_ESSAI_MAIN_IHM(TestFenetresReglements)
#include "tst_FenetresReglements.moc"
