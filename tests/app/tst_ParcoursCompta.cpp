/*
 * Drives the real accounting windows through simulated mouse and keys, then checks two things: the
 * state each window holds and the requests the bench received. One long test slot carries the
 * whole walk, and its steps lean on each other: the journal picked in the search panel is the one
 * the new entry must open on. Loads and focus moves are awaited with the QTRY macros, while plain
 * comparisons mark what must already be true at that moment.
 */
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"
#include "ParcoursApp.h"

#include "app/Demarrage.h"
#include "commun/RegistreFenetres.h"
#include "compta/ChampMontantSaisie.h"
#include "compta/CompteWindow.h"
#include "compta/EcritureWindow.h"
#include "compta/RechercheCompta.h"
#include "session/GestionState.h"

#include "BancApp.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace tst_ParcoursCompta_ns {

using namespace Qt::StringLiterals;

namespace {

// Both saves checked below arrive at this one point, so the "action" field is what tells them
// apart.
const QString point = u"tl/bloc/app|compta"_s;

// Returns the first visible top-level window of type T. Hidden ones are passed over, and null when
// there is none lets a caller poll it until the window appears.
template <typename T> T *fenetreOuverte()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<T *>(w); t && t->isVisible())
            return t;
    return nullptr;
}

// Keeps the order in which the bench lists the requests; empty when none carries this action.
QList<RequeteRecue> envois(const BancApp &banc, const QString &action)
{
    QList<RequeteRecue> r;
    for (const RequeteRecue &q : banc.requetes(point))
        if (q.champ(u"action"_s) == action)
            r.append(q);
    return r;
}

} // namespace

// The accountant's way: the search panel's period and journal, an account edited and saved with
// Ctrl+S, then a new entry typed by keyboard only and saved balanced.
class tst_ParcoursCompta : public QObject
{
    Q_OBJECT

    BancApp banc;

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init() { banc.remettreAZero(); }

    void parcours()
    {
        essai::Application app;
        essai::lancerDansLaGestion(app);
        // A check that fails inside a helper only returns from that helper, so the slot has to
        // stop itself here.
        if (QTest::currentTestFailed())
            return;
        GestionState &gestion = app.demarrage->gestion();

        // The search panel: its setup loads, the journal filter takes its default.
        gestion.setOngletActif(u"Comptabilité"_s);
        RechercheCompta *panneau = nullptr;
        // The assignment sits inside the retried condition: the search runs again until the panel
        // exists.
        QTRY_VERIFY((panneau = app.fenetre->findChild<RechercheCompta *>()));
        // Awaited before the key press, since Down moves one row from the current journal: from VT
        // it must land on OD.
        QTRY_COMPARE_WITH_TIMEOUT(gestion.compta().journal, u"VT"_s, 10000);
        auto *journal = panneau->findChild<QComboBox *>(u"journal"_s);
        journal->setFocus();
        QTest::keyClick(journal, Qt::Key_Down);
        QCOMPARE(gestion.compta().journal, u"OD"_s);
        // The filters are copied, changed and set back whole, which keeps the OD journal just
        // chosen.
        FiltresCompta f = gestion.compta();
        f.mois = 0;
        f.annee = 0;
        gestion.setCompta(f);
        // From month 0 and year 0, one step forward must give month 1 of the current year.
        QTest::mouseClick(panneau->findChild<QToolButton *>(u"moisSuivant"_s), Qt::LeftButton);
        QCOMPARE(gestion.compta().mois, 1);
        QCOMPARE(gestion.compta().annee, QDate::currentDate().year());
        essai::capturer(app.fenetre.get(), u"compta-recherche"_s);

        // An account, as the chart's list opens it: edited, then Ctrl+S saves and closes.
        QPointer<CompteWindow> compte = qobject_cast<CompteWindow *>(
            RegistreFenetres::shared().ouvrir(FenetreCompte{12, std::nullopt}));
        QVERIFY(compte);
        QTRY_VERIFY(compte->etat().disponible());
        compte->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(compte));
        QCOMPARE(compte->windowTitle(), u"Compte 411 : Clients"_s);
        auto *libelle = compte->findChild<QLineEdit *>(u"libelle"_s);
        libelle->setFocus();
        // With the old label selected, typing replaces "Clients" instead of adding to it.
        libelle->selectAll();
        QTest::keyClicks(libelle, u"Clients France"_s);
        QCOMPARE(compte->windowTitle(), u"Compte 411 : Clients France — Modifié"_s);
        essai::capturer(compte, u"compte"_s);
        QTest::keyClick(compte, Qt::Key_S, Qt::ControlModifier);
        // The QPointer turns null if closing deletes the window, so destroyed and merely hidden
        // both count as closed.
        QTRY_VERIFY(!compte || !compte->isVisible());
        // Read without waiting: the save must have reached the bench before the window goes.
        const auto comptes = envois(banc, u"compte-enregistrer"_s);
        QCOMPARE(comptes.size(), 1);
        QCOMPARE(comptes.first().champ(u"libelle"_s), u"Clients France"_s);
        QCOMPARE(comptes.first().champ(u"societe"_s), u"3"_s);

        // Ctrl+N on "Comptabilité": a new entry on the filter's journal, typed by keyboard.
        app.fenetre->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(app.fenetre.get()));
        QTest::keyClick(app.fenetre.get(), Qt::Key_N, Qt::ControlModifier);
        EcritureWindow *ecriture = nullptr;
        QTRY_VERIFY((ecriture = fenetreOuverte<EcritureWindow>()));
        QTRY_VERIFY(!ecriture->etat().chargement());
        ecriture->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ecriture));
        QCOMPARE(ecriture->windowTitle(), u"Nouvelle écriture"_s);
        QCOMPARE(ecriture->etat().journal(), u"OD"_s);
        // Rows are looked up by line id at each step, so no row pointer is held while the grid
        // changes.
        const QUuid premiere = ecriture->etat().lignes().first().id;
        QTRY_VERIFY(ecriture->rangee(premiere)->compte->hasFocus());
        // Keys go to whichever widget has the focus, so the typing itself depends on Return having
        // moved it: account, debit, label, then the next line's account.
        QTest::keyClicks(QApplication::focusWidget(), u"411"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(ecriture->rangee(premiere)->debit->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), u"120"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(ecriture->rangee(premiere)->libelle->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Read at once, so Return on the first line's label must have added the second line
        // already.
        const QUuid deuxieme = ecriture->etat().lignes().at(1).id;
        QTRY_VERIFY(ecriture->rangee(deuxieme)->compte->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), u"70"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Only 706 begins with 70 in the plan: given at once, and balanced by itself.
        QTRY_COMPARE(ecriture->etat().lignes().at(1).credit(), 120.0);
        QCOMPARE(ecriture->rangee(deuxieme)->credit->text(), u"120,00"_s);
        QVERIFY(ecriture->pied()->text().contains(u"0,00"_s));
        // The focus goes on to a third, empty line.
        QCOMPARE(ecriture->etat().lignes().size(), 3);
        const QUuid troisieme = ecriture->etat().lignes().at(2).id;
        // The row may not exist yet when its line does, hence the null test before its field is
        // read.
        QTRY_VERIFY(ecriture->rangee(troisieme) && ecriture->rangee(troisieme)->compte->hasFocus());
        essai::capturer(ecriture, u"ecriture"_s);
        QTest::keyClick(ecriture, Qt::Key_S, Qt::ControlModifier);
        // The message marks the end of the save; the requests are counted only after it.
        QTRY_VERIFY(ecriture->etat().message().has_value());
        QVERIFY(ecriture->etat().message()->startsWith(u"Écriture n° "_s));
        const auto ecritures = envois(banc, u"ecriture-enregistrer"_s);
        QCOMPARE(ecritures.size(), 1);
        QCOMPARE(ecritures.first().champ(u"journal"_s), u"OD"_s);
        const QJsonArray lignes =
            QJsonDocument::fromJson(ecritures.first().champ(u"lignes"_s).toUtf8()).array();
        // The grid held three lines but two are sent: the empty last one is left out. The second
        // carries the full account 706, though only 70 was typed.
        QCOMPARE(lignes.size(), 2);
        QCOMPARE(lignes.at(1)[u"compte"_s].toString(), u"706"_s);
        QCOMPARE(lignes.at(1)[u"credit"_s].toDouble(), 120.0);
        // The window stays for the next entry, its grid emptied.
        QCOMPARE(ecriture->etat().lignes().size(), 1);
        // Saving left this window open, so it is closed by hand before the application goes out of
        // scope.
        ecriture->close();
    }
};

} // namespace tst_ParcoursCompta_ns

using tst_ParcoursCompta_ns::tst_ParcoursCompta;

TAVOREL_ESSAI_MAIN_IHM(tst_ParcoursCompta)
#include "tst_ParcoursCompta.moc"
