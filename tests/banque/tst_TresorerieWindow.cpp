/*
 * Drives the cash-flow window as a user would, with keys and clicks, and checks the model behind
 * its table. preparer() brings a window to the point where a typed balance is unsaved; the year
 * change and close tests start from there, answer the question that comes up and then look at the
 * window's state and at the saves the server received. The remaining tests cover the scrolled
 * width, the rows and cells of the model, and when the year picker may be used. Loads and saves
 * end later than the calls that start them, so the tests wait on the state before they compare.
 */
#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "EnvoisBanque.h"
#include "banque/ModeleTresorerie.h"
#include "banque/TresorerieWindow.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/DefilementHorizontal.h"
#include "session/AuthViewModel.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// The cash-flow window's questions, answered through their own buttons: a year change and a
// close with a typed, unsaved balance.
class TestTresorerieWindow : public QObject
{
    Q_OBJECT

    BancSession banc;
    // Shared by the windows of all tests; each window is local to its test and is destroyed before
    // auth.
    AuthViewModel auth;

    // The window shown, its table loaded, a new balance typed.
    static void preparer(TresorerieWindow &w)
    {
        w.show();
        // Both conditions matter: the balance field is disabled while no year is in place, and
        // keys typed before the load ends would not make the edit the tests need.
        QTRY_VERIFY_WITH_TIMEOUT(w.etat().tableau().has_value() && !w.etat().chargement(), 10000);
        auto *solde = w.findChild<QLineEdit *>(u"solde"_s);
        solde->setFocus();
        // The loaded balance is selected so that the typed text replaces it instead of being added
        // to it.
        solde->selectAll();
        QTest::keyClicks(solde, u"2 000,50"_s);
        QVERIFY(w.etat().modifiee());
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        auth.choisirSociete({3, u"Atelier Durand"_s});
    }

    void largeurContenu()
    {
        TresorerieWindow w(&auth);
        auto *defilement = w.findChild<DefilementHorizontal *>();
        QVERIFY(defilement);
        // The table sits inside the horizontal scroller, whose content is 1000 wide.
        QCOMPARE(defilement->contenu(), 1000);
        QVERIFY(defilement->isAncestorOf(w.table()));
    }

    // The table's body over the year's table: the sections, the clients and their total, the
    // categories opened on their tiers, each cell's text and form.
    void modeleTresorerie()
    {
        // Debit comes before credit in the arguments, and client before supplier; the rows below
        // leave the unused side at 0 or empty.
        const auto mouvement = [](const QString &date, double debit, double credit,
                                  const QString &categorie, const QString &client,
                                  const QString &fournisseur) {
            MouvementBanque m;
            m.date = date;
            m.debit = debit;
            m.credit = credit;
            m.categorie = categorie;
            m.client = client;
            m.fournisseur = fournisseur;
            return m;
        };
        // C1 has no category and C2 has "Client": both count as clients. The last two rows are
        // credits with F1 as client, but their category "Loyer" puts them under the charges, where
        // they lower the amount.
        const QList<MouvementBanque> mouvements{
            mouvement(u"2026-01-10"_s, 0, 240.5, QString(), u"C1"_s, QString()),
            mouvement(u"2026-02-10"_s, 0, 100, u"Client"_s, u"C2"_s, QString()),
            mouvement(u"2026-03-05"_s, 850, 0, u"Loyer"_s, QString(), u"F1"_s),
            mouvement(u"2026-03-08"_s, 0, 50, u"Loyer"_s, u"F1"_s, QString()),
            mouvement(u"2026-04-08"_s, 0, 20, u"Loyer"_s, u"F1"_s, QString())};
        const QList<TiersBanque> tiers{
            {u"C1"_s, u"Boulangerie"_s}, {u"C2"_s, u"Garage"_s}, {u"F1"_s, u"SCI Les Tilleuls"_s}};
        const TresorerieAnnuelle t = TresorerieAnnuelle::calculer(2026, mouvements, tiers, 0);
        ModeleTresorerie m;
        // Attached before the first installer(), so it also checks the signals of that change and
        // of the emptying at the end. Its findings are reported as test failures.
        QAbstractItemModelTester testeur(&m,
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
        // A model with no table has no columns either; the 14 appear with the first table.
        QCOMPARE(m.columnCount(), 0);
        const FormatMonnaie format = FormatMonnaie::parDefaut();
        m.installer(t, format, QColor(Qt::yellow));
        // CLIENTS, two clients, their total, CHARGES, one category.
        QCOMPARE(m.rowCount(), 6);
        // One column for the label, twelve for the months and one for the year's total.
        QCOMPARE(m.columnCount(), 14);
        QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), u"Janv."_s);
        QCOMPARE(m.headerData(13, Qt::Horizontal).toString(), u"Total"_s);
        const auto texte = [&m](int r, int c, const QModelIndex &p = {}) {
            return m.index(r, c, p).data().toString();
        };
        QCOMPARE(texte(0, 0), u"CLIENTS"_s);
        QVERIFY(m.index(0, 0).data(Qt::FontRole).value<QFont>().bold());
        // The colour given to installer() fills the section row across its months, though these
        // cells have no text.
        QCOMPARE(m.index(0, 5).data(Qt::BackgroundRole).value<QBrush>().color(),
                 QColor(Qt::yellow));
        QCOMPARE(texte(0, 5), QString());
        QCOMPARE(texte(1, 0), u"Boulangerie"_s);
        QCOMPARE(m.index(1, 0).data(Qt::ToolTipRole).toString(), u"Boulangerie"_s);
        QCOMPARE(texte(1, 1), format.texte(240.5, true));
        // Months are shown with the format's own decimals, the total column with none.
        QCOMPARE(texte(1, 13), format.avecDecimales(0).texte(240.5, true));
        QVERIFY(!m.index(1, 1).data(Qt::FontRole).isValid());
        QCOMPARE(m.index(1, 13).data(Qt::FontRole).value<QFont>().weight(), QFont::DemiBold);
        QCOMPARE(m.index(1, 1).data(Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignRight | Qt::AlignVCenter));
        QCOMPARE(texte(2, 0), u"Garage"_s);
        QCOMPARE(texte(3, 0), u"TOTAL CLIENTS"_s);
        // The two clients add up to 240.5 + 100 = 340.5.
        QCOMPARE(texte(3, 13), format.avecDecimales(0).texte(340.5, true));
        QCOMPARE(m.index(3, 0).data(Qt::FontRole).value<QFont>().weight(), QFont::DemiBold);
        QCOMPARE(texte(4, 0), u"CHARGES"_s);
        const QModelIndex loyer = m.index(5, 0);
        QCOMPARE(loyer.data().toString(), u"Loyer"_s);
        // Category rows can be opened, with one child for each third party; client rows have no
        // children.
        QCOMPARE(m.rowCount(loyer), 1);
        QCOMPARE(m.rowCount(m.index(1, 0)), 0);
        QCOMPARE(texte(0, 0, loyer), u"SCI Les Tilleuls"_s);
        // Asked from column 3, the parent is still the category's index in column 0, as Qt expects
        // of a tree model.
        QCOMPARE(m.parent(m.index(0, 3, loyer)), loyer);
        // March for F1 is the debit of 850 less the credit of 50, so 800. April has the credit of
        // 20 alone, which gives -20.
        QCOMPARE(texte(0, 3, loyer), format.texte(800, true));
        // A month below zero (a refund alone in it) shows in red.
        QVERIFY(!m.index(0, 3, loyer).data(Qt::ForegroundRole).isValid());
        QCOMPARE(texte(0, 4, loyer), format.texte(-20, true));
        QCOMPARE(m.index(0, 4, loyer).data(Qt::ForegroundRole).value<QBrush>().color(),
                 QColor(208, 49, 45));
        // Installing no table empties a model that was filled, without building a new one.
        m.installer(std::nullopt, format, QColor(Qt::yellow));
        QCOMPARE(m.rowCount(), 0);
    }

    void changementAnnee_data()
    {
        QTest::addColumn<QString>("bouton");
        QTest::addColumn<bool>("change");
        QTest::addColumn<bool>("enregistre");
        // Saving and discarding both go on to the new year, and differ in whether a request is
        // sent. Cancelling does neither.
        QTest::newRow("enregistrer") << u"Enregistrer"_s << true << true;
        QTest::newRow("ne pas enregistrer") << u"Ne pas enregistrer"_s << true << false;
        QTest::newRow("annuler") << u"Annuler"_s << false << false;
    }
    void changementAnnee()
    {
        QFETCH(QString, bouton);
        QFETCH(bool, change);
        QFETCH(bool, enregistre);
        TresorerieWindow w(&auth);
        preparer(w);
        const int annee = w.etat().annee();
        auto *choix = w.findChild<QComboBox *>(u"annee"_s);
        // The picker needs an entry after the current one, otherwise the Down key would change
        // nothing and no question would come.
        QVERIFY(choix->currentIndex() + 1 < choix->count());
        const int suivante = choix->itemData(choix->currentIndex() + 1).toInt();
        choix->setFocus();
        QTest::keyClick(choix, Qt::Key_Down);

        QMessageBox *question = nullptr;
        // The box appears some time after the key press, so the search is repeated until it is
        // found and visible.
        QTRY_VERIFY((question = w.findChild<QMessageBox *>()) && question->isVisible());
        QCOMPARE(question->text(), u"Enregistrer le solde avant de changer d’année ?"_s);
        // The question has just been asked: nothing has changed yet.
        QCOMPARE(w.etat().annee(), annee);
        QAbstractButton *reponse = nullptr;
        // The answer is found by its label, which checks the wording of the three buttons as well.
        for (QAbstractButton *b : question->buttons())
            if (b->text() == bouton)
                reponse = b;
        QVERIFY(reponse);
        reponse->click();

        if (change) {
            // When saving is chosen the year changes after the save, so the wait is on the year
            // first and then on its load. The journal is read once both are over.
            QTRY_COMPARE_WITH_TIMEOUT(w.etat().annee(), suivante, 10000);
            QTRY_VERIFY_WITH_TIMEOUT(w.etat().tableau().has_value() && !w.etat().chargement(),
                                     10000);
        } else {
            QCOMPARE(w.etat().annee(), annee);
            // The key press had already moved the picker, so cancelling has to bring it back to
            // the year in place. The typed balance stays unsaved.
            QCOMPARE(choix->currentData().toInt(), annee);
            QVERIFY(w.etat().modifiee());
        }
        const auto soldes = envoisBanque(banc, u"solde"_s);
        // The journal also holds the loads; envoisBanque() is asked for the saves alone.
        QCOMPARE(soldes.size(), enregistre ? 1 : 0);
        if (enregistre)
            QCOMPARE(soldes[0].champ(u"valeur"_s), u"2000.5"_s);
    }

    // The year picker is the window's move: free while no year is in place (its load failed,
    // another year is on its way), frozen while the balance's save holds the year.
    void anneeLibreSansAnneeEnPlace()
    {
        // Set up before the window exists, because the window starts its first load by itself.
        Panne echec;
        echec.point = u"tl/bloc/app|banque"_s;
        echec.action = u"tresorerie"_s;
        echec.erreur = u"Base indisponible"_s;
        banc.serveur.panne(echec);
        TresorerieWindow w(&auth);
        w.show();
        QTRY_VERIFY_WITH_TIMEOUT(w.etat().erreur().has_value() && !w.etat().chargement(), 10000);
        // After a failed load no year is in place: the balance can't be edited, but another year
        // or a new attempt can still be asked for.
        QVERIFY(!w.etat().pret());
        auto *choix = w.findChild<QComboBox *>(u"annee"_s);
        auto *actualiser = w.findChild<QAbstractButton *>(u"Actualiser"_s);
        QVERIFY(choix->isEnabled());
        QVERIFY(actualiser->isEnabled());
        QVERIFY(!w.findChild<QLineEdit *>(u"solde"_s)->isEnabled());
        const int annee = w.etat().annee();
        // No error is set this time, so the reply is late but good. It delays the next load, the
        // one for annee - 1.
        Panne lente;
        lente.point = echec.point;
        lente.action = echec.action;
        lente.delaiMs = essai::delaiEchelle(800);
        banc.serveur.panne(lente);
        choix->setFocus();
        QTest::keyClick(choix, Qt::Key_Down);
        // The year changes during the key press itself, since there is no unsaved balance to ask
        // about.
        QCOMPARE(w.etat().annee(), annee - 1);
        QVERIFY(w.etat().chargement());
        // Another year while that one loads: no question, the newest load installs.
        QVERIFY(choix->isEnabled());
        QTest::keyClick(choix, Qt::Key_Down);
        QCOMPARE(w.etat().annee(), annee - 2);
        QTRY_VERIFY_WITH_TIMEOUT(w.etat().disponible(), 10000);
        // id() is the year installed, not just the one requested: the delayed load of annee - 1
        // did not take its place.
        QCOMPARE(w.etat().id(), qint64(annee - 2));
        QVERIFY(!w.findChild<QMessageBox *>());

        // A copy that keeps the point and the delay and changes the action, so it is now the save
        // that is held back.
        Panne sauvegarde = lente;
        sauvegarde.action = u"solde"_s;
        banc.serveur.panne(sauvegarde);
        auto *solde = w.findChild<QLineEdit *>(u"solde"_s);
        solde->selectAll();
        QTest::keyClicks(solde, u"12"_s);
        QTest::mouseClick(w.findChild<QPushButton *>(u"enregistrerSolde"_s), Qt::LeftButton);
        // The save counts as running as soon as the click returns, which leaves the delay as the
        // time in which to see both controls disabled.
        QVERIFY(w.etat().occupe());
        QVERIFY(!choix->isEnabled());
        QVERIFY(!actualiser->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(w.etat().disponible(), 10000);
        QVERIFY(choix->isEnabled());
        QCOMPARE(w.etat().annee(), annee - 2);
    }

    void fermeture_data()
    {
        QTest::addColumn<QString>("bouton");
        QTest::addColumn<bool>("fermee");
        QTest::addColumn<bool>("enregistre");
        // The buttons are named here by object name, not by label as in the year change.
        QTest::newRow("enregistrer") << u"enregistrer"_s << true << true;
        QTest::newRow("ne pas enregistrer") << u"nePasEnregistrer"_s << true << false;
        QTest::newRow("annuler") << u"annuler"_s << false << false;
    }
    void fermeture()
    {
        QFETCH(QString, bouton);
        QFETCH(bool, fermee);
        QFETCH(bool, enregistre);
        TresorerieWindow w(&auth);
        preparer(w);
        w.setFocus();
        auto *garde = ControleurFermetureFiche::de(&w);
        QVERIFY(garde);
        // Connected before close(), so that the question can't come up unnoticed. The handler
        // answers it as soon as the controller reports that state.
        connect(garde, &ControleurFermetureFiche::etatChange, &w,
                [garde, bouton](ControleurFermetureFiche::Etat e) {
                    if (e != ControleurFermetureFiche::Etat::question)
                        return;
                    auto *b = garde->question()->findChild<QAbstractButton *>(bouton);
                    // The click is put off to the next turn of the event loop, so the controller
                    // has finished announcing its state before it gets the answer. With b as
                    // context, the click is dropped if the button is destroyed first.
                    QTimer::singleShot(0, b, [b] { b->click(); });
                });
        // Stays empty until the controller has decided, which keeps "no decision yet" apart from a
        // refused close.
        std::optional<bool> fin;
        connect(garde, &ControleurFermetureFiche::demandeTerminee, &w,
                [&fin](bool f) { fin = f; });
        // The decision is not known when close() returns: with an unsaved balance the window waits
        // for the answer and, if chosen, for the save.
        w.close();
        QTRY_VERIFY_WITH_TIMEOUT(fin.has_value(), 10000);
        QCOMPARE(*fin, fermee);
        // The window is still shown exactly when the close was cancelled, and then with its typed
        // balance.
        QCOMPARE(w.isVisible(), !fermee);
        if (!fermee)
            QVERIFY(w.etat().modifiee());
        const auto soldes = envoisBanque(banc, u"solde"_s);
        QCOMPARE(soldes.size(), enregistre ? 1 : 0);
    }
};

TAVOREL_ESSAI_MAIN_IHM(TestTresorerieWindow)
#include "tst_TresorerieWindow.moc"
