/*
 * Checks the account and entry windows through their real widgets: keys and clicks are sent to the
 * fields and buttons, then the state behind the window, the widgets or the requests on the bench
 * server are compared. The windows load asynchronously once built, so the tests poll with QTRY_
 * macros until the state is available before they type. Server delays and refusals are set on the
 * bench ahead of the call they concern, to look at a form midway or after a failure. One test
 * needs no window and exercises the movements model alone.
 */
#include "BancSession.h"
#include "BoiteMessage.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"
#include "PanneCompta.h"
#include "commun/BoutonAvecHover.h"
#include "commun/ValeursFocalisees.h"
#include "compta/ChampDateCompta.h"
#include "compta/ChampMontantSaisie.h"
#include "compta/ChoixCompteSaisie.h"
#include "compta/CompteWindow.h"
#include "compta/EcritureWindow.h"
#include "compta/FondOnglet.h"
#include "compta/ModeleEcritures.h"
#include "gestion/BarreOutilsFiche.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBrush>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The account and entry windows driven by their widgets.
class tst_FenetresCompta : public QObject
{
    Q_OBJECT

    BancSession banc;
    AuthViewModel auth;
    GestionState gestion;

    // Gives the session objects and leaves the rest as the environment is built by default.
    EtatCompte::Environnement compte()
    {
        EtatCompte::Environnement e;
        e.auth = &auth;
        e.gestion = &gestion;
        return e;
    }
    // Returned by value, so a test can add a callback to its own copy, as
    // ficheCompteLigneEnCours() does.
    EtatEcriture::Environnement ecriture()
    {
        EtatEcriture::Environnement e;
        e.auth = &auth;
        e.gestion = &gestion;
        return e;
    }
    QList<RequeteRecue> envois(const QString &action) const
    {
        return banc.requetes(u"tl/bloc/app|compta"_s, action);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        auth.choisirSociete({3, u"Atelier Durand"_s});
        gestion.suivre(auth);
        // Last step, so that the requests of the sign-in and of the company choice stay out of the
        // counts.
        banc.serveur.effacerJournal();
    }

    // Each window is drawn in the colour of its own tab.
    void fonds()
    {
        EtatCompte::Environnement c;
        c.auth = &auth;
        c.gestion = &gestion;
        // This local and the one named ecriture hide the fixture's methods of the same names,
        // which is why the environments are filled in by hand here.
        CompteWindow compte(FenetreCompte{12, std::nullopt}, c, nullptr);
        QCOMPARE(compte.findChild<FondOnglet *>()->onglet(), u"Plan comptable"_s);
        EtatEcriture::Environnement e;
        e.auth = &auth;
        e.gestion = &gestion;
        EcritureWindow ecriture(FenetreEcriture{0, QString(), std::nullopt}, e);
        QCOMPARE(ecriture.findChild<FondOnglet *>()->onglet(), u"Comptabilité"_s);
    }

    // The form is read-only while its save runs: typing then would be dropped by the reload.
    void compteLectureSeulePendantEnregistrement()
    {
        EtatCompte::Environnement e;
        e.auth = &auth;
        e.gestion = &gestion;
        CompteWindow w(FenetreCompte{12, std::nullopt}, e, nullptr);
        w.resize(1000, 680);
        w.show();
        // The load needs the event loop, which QTRY_VERIFY keeps running while it polls.
        QTRY_VERIFY(w.etat().disponible());
        auto *libelle = w.findChild<QLineEdit *>(u"libelle"_s);
        QVERIFY(!libelle->isReadOnly());
        libelle->setFocus();
        // With the loaded label selected, the typed text replaces it and the field can be compared
        // with an exact value.
        libelle->selectAll();
        QTest::keyClicks(libelle, u"Clients France"_s);
        // Holds the server's answer back long enough to type into the form during the save.
        banc.serveur.panne(panneCompta(u"compte-enregistrer"_s, 300));
        // The task runs up to its first suspension before it is returned, so the field must
        // already be read-only on the next line, with no turn of the event loop.
        QCoro::Task<bool> t = w.etat().enregistrer(false);
        QVERIFY(libelle->isReadOnly());
        // The keys do reach the widget; a read-only QLineEdit drops them.
        QTest::keyClicks(libelle, u" perdu"_s);
        QCOMPARE(libelle->text(), u"Clients France"_s);
        QCOMPARE(*essai::attendre(std::move(t)).valeur, true);
        QVERIFY(!libelle->isReadOnly());
        // The movements are waited for after the page is shown, so that the capture has their
        // table filled.
        w.etat().setPage(1);
        QTRY_VERIFY(w.etat().mouvements().has_value());
        essai::capturer(&w, u"compte-ecritures"_s);
    }

    // "Infos et Données" follows the account in place: off while it loads or while it is new,
    // on once an account of the server is installed.
    void infosSuitLaFiche_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::newRow("existant") << qint64(12);
        QTest::newRow("nouveau puis enregistré") << qint64(0);
    }
    void infosSuitLaFiche()
    {
        QFETCH(qint64, id);
        // Without a delay the account could be in place before the button is seen disabled.
        banc.serveur.panne(panneCompta(u"compte"_s, 300));
        CompteWindow w(FenetreCompte{id, std::nullopt}, compte(), nullptr);
        w.show();
        auto *infos = w.findChild<QToolButton *>(u"boutonDonneesFiche"_s);
        QVERIFY(infos);
        QVERIFY(!infos->isEnabled());
        QTRY_VERIFY(w.etat().disponible());
        // A new account can be edited as soon as it is available, yet the button stays off: there
        // is no stored account behind it until the save gives it a positive id.
        if (id == 0) {
            QVERIFY(!infos->isEnabled());
            // v() is copied, changed and handed back whole through setV(), so the state sees a
            // single change.
            CompteSaisie v = w.etat().v();
            v.compte = u"607"_s;
            w.etat().setV(v);
            QCOMPARE(*essai::attendre(w.etat().enregistrer(false)).valeur, true);
            QVERIFY(w.etat().idCourant() > 0);
        }
        // The save is followed by a reload of the account, so availability is waited for again
        // before the button is checked.
        QTRY_VERIFY(w.etat().disponible());
        QVERIFY(infos->isEnabled());
    }

    // A move whose load failed leaves the former account on screen but nothing to save: the
    // save says why rather than nothing, and sends nothing.
    void compteNonChargeEnregistrer()
    {
        CompteWindow w(FenetreCompte{12, std::nullopt}, compte(), nullptr);
        w.show();
        QTRY_VERIFY(w.etat().disponible());
        // Set after account 12 has loaded, so that the refusal hits the move to 16 alone.
        banc.serveur.panne(panneCompta(u"compte"_s, 0, u"Compte verrouillé."_s));
        // The task itself succeeds even though the account is refused: the failure is reported
        // through erreur() and disponible().
        QVERIFY(essai::attendre(w.etat().aller(16)).reussi());
        QTRY_VERIFY(w.etat().erreur().has_value());
        QVERIFY(!w.etat().disponible());
        // Looked up again at each poll, as the window may not offer its handlers yet, or may offer
        // them without a save.
        const auto traitements = [&w] { return ValeursFenetre::de(&w)->traitements(); };
        QTRY_VERIFY(traitements() && traitements()->enregistrer);
        // Goes through the handler the window publishes rather than the state, to check what the
        // user is told when asking for a save.
        traitements()->enregistrer();
        QTRY_COMPARE(
            w.etat().erreur(),
            std::optional(u"Le compte n'a pas pu être chargé : rien n'a été enregistré."_s));
        // A refused save must not close the window.
        QVERIFY(w.isVisible());
        QVERIFY(envois(u"compte-enregistrer"_s).isEmpty());
    }

    // Typing in the form leaves the movements table as it was drawn; a filter draws it again, a
    // change of the period unit only the periods.
    void compteFrappeGardeTable()
    {
        CompteWindow w(FenetreCompte{12, std::nullopt}, compte(), nullptr);
        w.show();
        QTRY_VERIFY(w.etat().disponible());
        // The year is set before the page is opened; 2024 has the three movements counted below.
        w.etat().setAnnee(2024);
        w.etat().setPage(1);
        QTRY_VERIFY(w.etat().mouvements().has_value());
        auto *table = w.findChild<QTableView *>(u"mouvements"_s);
        QAbstractItemModel *modele = table->model();
        QTRY_COMPARE(modele->rowCount(), 3);
        // Attached once the table is filled, so its first drawing is not counted.
        QSignalSpy dessins(modele, &QAbstractItemModel::modelReset);
        w.etat().setPage(0);
        auto *libelle = w.findChild<QLineEdit *>(u"libelle"_s);
        libelle->setFocus();
        // Typed on the form page: the account becomes modified while the model must not be reset.
        QTest::keyClicks(libelle, u"x"_s);
        QVERIFY(w.etat().modifiee());
        QCOMPARE(dessins.size(), 0);
        w.etat().setJournalFiltre(u"BQ"_s);
        // Two of the three movements are in journal BQ, and the filter costs exactly one reset.
        QTRY_COMPARE(modele->rowCount(), 2);
        QCOMPARE(dessins.size(), 1);
        auto *periodes = w.findChild<QTableWidget *>(u"periodes"_s);
        // Kept to compare the two layouts without assuming how many rows either has.
        const int parAn = periodes->rowCount();
        w.etat().setParMois(true);
        QTRY_VERIFY(periodes->rowCount() != parAn);
        // Still the reset of the filter: the new period unit redrew the other table.
        QCOMPARE(dessins.size(), 1);
    }

    // The movements table's rows: the texts and forms of each column, the movement's id, the
    // forecast label greyed; the same list installed again leaves the view alone.
    void modeleEcritures()
    {
        ModeleEcritures m;
        // Attached before the first installation, it checks the model's signals and indexes at
        // each change and reports a breach as a test failure.
        QAbstractItemModelTester testeur(&m,
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The fields are filled by position: 501 is the movement and 812 its entry, followed by
        // the date, journal, piece, label, lettering, debit, credit and the forecast flag.
        CompteReponse::Mouvement vente{
            501, 812,  u"2024-03-15"_s, u"VT"_s, u"F12"_s, u"Vente comptoir"_s, u"A"_s, 120,
            0,   false};
        CompteReponse::Mouvement prevu{
            502, 813, u"2024-04-02"_s, u"BQ"_s, QString(), u"Échéance"_s, QString(), 0, 30.5, true};
        const QList<CompteReponse::Mouvement> liste{vente, prevu};
        m.installer(liste, FormatMonnaie::parDefaut(), Qt::gray);
        QCOMPARE(m.rowCount(), 2);
        QCOMPARE(m.columnCount(), 7);
        QCOMPARE(m.headerData(3, Qt::Horizontal).toString(), u"Libellé"_s);
        const auto texte = [&m](int r, int c) { return m.index(r, c).data().toString(); };
        // The date is held in ISO form and shown by day, month and two-digit year: 2024-03-15
        // gives 15/03/24.
        QCOMPARE(texte(0, ModeleEcritures::date), u"15/03/24"_s);
        QCOMPARE(texte(0, ModeleEcritures::journal), u"VT"_s);
        QCOMPARE(texte(0, ModeleEcritures::piece), u"F12"_s);
        // The expected text comes from the same formatter, so the check holds whatever the default
        // currency format is.
        QCOMPARE(texte(0, ModeleEcritures::debit), FormatMonnaie::parDefaut().texte(120, true));
        QCOMPARE(texte(1, ModeleEcritures::credit), FormatMonnaie::parDefaut().texte(30.5, true));
        QCOMPARE(texte(0, ModeleEcritures::lettrage), u"A"_s);
        // Column 0 of the second row gives 502, the movement's id, and not 813, its entry.
        QCOMPARE(m.index(1, 0).data(ModeleEcritures::roleId).toLongLong(), 502);
        QCOMPARE(m.index(0, ModeleEcritures::debit).data(Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignRight | Qt::AlignVCenter));
        QCOMPARE(m.index(0, ModeleEcritures::date).data(Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignCenter));
        // An invalid value lets the view use its own text colour; a brush is given for the
        // forecast row.
        QVERIFY(!m.index(0, ModeleEcritures::libelle).data(Qt::ForegroundRole).isValid());
        QCOMPARE(
            m.index(1, ModeleEcritures::libelle).data(Qt::ForegroundRole).value<QBrush>().color(),
            QColor(Qt::gray));
        // A reset makes a view drop its selection and current cell, so installing equal content
        // must not cause one.
        QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
        m.installer(liste, FormatMonnaie::parDefaut(), Qt::gray);
        QCOMPARE(resets.size(), 0);
        m.installer({prevu}, FormatMonnaie::parDefaut(), Qt::gray);
        QCOMPARE(resets.size(), 1);
        QCOMPARE(m.rowCount(), 1);
    }

    // "Fiche compte" takes the line whose cell holds the focus, and no line once the focus has
    // left the grid.
    void ficheCompteLigneEnCours()
    {
        // Declared before the window, and so destroyed after it: the callback the window holds
        // refers to this list.
        QList<FenetreCompte> ouverts;
        EtatEcriture::Environnement e = ecriture();
        e.ouvrirCompte = [&ouverts](const FenetreCompte &f) { ouverts.append(f); };
        EcritureWindow w(FenetreEcriture{812, QString(), std::nullopt}, e);
        w.resize(1400, 640);
        w.show();
        QTRY_VERIFY(w.etat().disponible());
        auto *fiche = w.findChild<QPushButton *>(u"ficheCompte"_s);
        w.rangee(w.etat().lignes().first().id)->debit->setFocus();
        QTest::mouseClick(fiche, Qt::LeftButton);
        // The date field is outside the grid, so the second click has no line to start from and
        // opens an account window with id 0.
        w.findChild<ChampDateCompta *>(u"date"_s)->setFocus();
        QTest::mouseClick(fiche, Qt::LeftButton);
        QCOMPARE(ouverts.size(), 2);
        QCOMPARE(ouverts.at(0), (FenetreCompte{12, std::nullopt}));
        QCOMPARE(ouverts.at(1).id, 0);
    }

    // The toolbar's save of an existing entry sends it once and closes the window: what was
    // sent is saved, so the close has nothing left to ask.
    void ecritureEnregistreeFermee()
    {
        EcritureWindow w(FenetreEcriture{812, QString(), std::nullopt}, ecriture());
        w.resize(1400, 640);
        w.show();
        QTRY_VERIFY(w.etat().disponible());
        auto *libelle = w.rangee(w.etat().lignes().first().id)->libelle;
        libelle->setFocus();
        libelle->selectAll();
        QTest::keyClicks(libelle, u"Vente comptoir"_s);
        auto *enregistrer = w.barre()->boutonEnregistrer();
        // A click on a disabled button does nothing, so the test waits for the edit to have
        // enabled the save.
        QTRY_VERIFY(enregistrer->isEnabled());
        QTest::mouseClick(enregistrer, Qt::LeftButton);
        // The window closes after the server has answered, hence the polling; a question box would
        // show that the form still counted as modified.
        QTRY_VERIFY(!w.isVisible());
        QVERIFY(!essai::boiteOuverte());
        const auto envoye = envois(u"ecriture-enregistrer"_s);
        QCOMPARE(envoye.size(), 1);
        // The lines travel as JSON text in one field, so the new label is looked for inside it.
        QVERIFY(envoye.first().champ(u"lignes"_s).contains(u"Vente comptoir"_s));
    }

    // The label the chosen account wrote is selected when Return brings the keyboard to it: what
    // the user types replaces it.
    void libelleDuCompteRemplace()
    {
        EcritureWindow w(FenetreEcriture{0, QString(), std::nullopt}, ecriture());
        w.resize(1400, 640);
        w.show();
        w.activateWindow();
        // A widget has the keyboard focus only while its window is active, and the hasFocus()
        // checks below depend on it.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTRY_VERIFY(!w.etat().chargement());
        const QUuid id = w.etat().lignes().first().id;
        auto *compte = w.rangee(id)->compte;
        compte->setFocus();
        QTest::keyClicks(compte, u"41"_s);
        // Several accounts begin with 41, so Return opens the chooser instead of filling the line.
        QTest::keyClick(compte, Qt::Key_Return);
        QTRY_VERIFY(w.choixOuvert());
        // Return in the filter takes the first account offered, here 411.
        QTest::keyClick(w.choixOuvert()->champFiltre(), Qt::Key_Return);
        QTRY_COMPARE(w.etat().lignes().first().compte, u"411"_s);
        QTRY_VERIFY(!w.choixOuvert());
        // The chooser's window gone, the window manager gives the keyboard back.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QLineEdit *libelle = w.rangee(id)->libelle;
        QTRY_VERIFY(!libelle->text().isEmpty());
        auto *debit = w.rangee(id)->debit;
        // The choice sends the keyboard to the debit, not to the label it has just written. On
        // failure the message names the widget that has the focus.
        QTRY_VERIFY2(debit->hasFocus(), QApplication::focusWidget()
                                            ? QApplication::focusWidget()->objectName().toUtf8().constData()
                                            : "aucun");
        QTest::keyClicks(debit, u"100"_s);
        QTest::keyClick(debit, Qt::Key_Return);
        QTRY_VERIFY(libelle->hasFocus());
        QCOMPARE(libelle->selectedText(), libelle->text());
        // Typed without a selectAll() in the test: the replacement rests on the selection the form
        // made.
        QTest::keyClicks(libelle, u"Achat"_s);
        QCOMPARE(libelle->text(), u"Achat"_s);
        QCOMPARE(w.etat().lignes().first().libelle, u"Achat"_s);
    }

    // An amount that does not read stays shown, in red, and refuses the save.
    void ecritureMontantIllisible()
    {
        EtatEcriture::Environnement e;
        e.auth = &auth;
        e.gestion = &gestion;
        EcritureWindow w(FenetreEcriture{0, QString(), std::nullopt}, e);
        w.resize(1400, 640);
        w.show();
        QTRY_VERIFY(!w.etat().chargement());
        const QUuid id = w.etat().lignes().first().id;
        auto *compte = w.rangee(id)->compte;
        QTest::keyClicks(compte, u"41"_s);
        QTest::keyClick(compte, Qt::Key_Return);
        QTRY_VERIFY(w.choixOuvert());
        // The grid is laid out before it is looked at.
        QTRY_VERIFY(w.rangee(id)->widget->isVisible());
        essai::capturer(&w, u"ecriture-choix"_s);
        QTest::keyClick(w.choixOuvert()->champFiltre(), Qt::Key_Return);
        QTRY_COMPARE(w.etat().lignes().first().compte, u"411"_s);
        QTRY_VERIFY(!w.choixOuvert());
        auto *debit = w.rangee(id)->debit;
        // The text is neither cut down to 12,5 nor erased: the field keeps it, reports itself
        // unreadable, and the line's debit stays at 0.
        QTest::keyClicks(debit, u"12,5x"_s);
        QCOMPARE(debit->text(), u"12,5x"_s);
        QCOMPARE(w.etat().lignes().first().debit(), 0.0);
        QVERIFY(!debit->lisible());
        // The field has passed its unreadable mark on to the state, since the save called directly
        // on the state is refused for it.
        QCOMPARE(*essai::attendre(w.etat().enregistrer(false)).valeur, false);
        QCOMPARE(w.etat().erreur(), std::optional(u"Ligne 1 : montant illisible."_s));
        for (const RequeteRecue &q : banc.requetes(u"tl/bloc/app|compta"_s))
            QVERIFY(q.champ(u"action"_s) != u"ecriture-enregistrer"_s);
        // The refusal lengthens the footer's text; the capture waits until the layout has given it
        // enough width.
        QTRY_VERIFY(w.pied()->width() >= w.pied()->sizeHint().width());
        essai::capturer(&w, u"ecriture-illisible"_s);
    }
};

// The _IHM form of the macro serves this test of widgets, where tst_EtatEcriture uses the plain
// one.
TAVOREL_ESSAI_MAIN_IHM(tst_FenetresCompta)
#include "tst_FenetresCompta.moc"
