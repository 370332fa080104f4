/*
 * Opens the real discount and transport windows against a local test server and drives them
 * through their widgets, then checks the edited record, the window title and the requests the
 * server received. Each test starts from the reset server and new session that `init` sets up,
 * adds its own rows if it needs them, and only then builds its window, because loading begins from
 * what the server holds. Loading, saving and message boxes finish later through the event loop,
 * hence the QTRY macros before results are read. Windows get bare pointers to the session and to
 * the list state, so both have to outlive them.
 */
#include "BoiteMessage.h"
#include "SessionRemises.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"

#include "commun/BoutonAvecHover.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/DefilementHorizontal.h"
#include "listes/ColonneSpec.h"
#include "remises/RemiseVue.h"
#include "remises/RemiseWindow.h"
#include "remises/TransportVue.h"
#include "remises/TransportWindow.h"

#include "compta/ChampDateCompta.h"
#include "produits/ChoixProduit.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include "CacheStore.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QThreadPool>
#include <QToolButton>

using essai::boiteOuverte;
using essai::repondre;
using namespace Qt::StringLiterals;

// The two forms offscreen: what the user types lands in the edited record, the window's states,
// the zone menu; each captured.
class tst_RemiseVue : public QObject
{
    Q_OBJECT

    BancSession banc;
    // Replaced before each test and each data row. The windows hold it as a bare pointer, so they
    // are locals that are gone by then.
    std::unique_ptr<AuthViewModel> auth;
    // Not reset between tests: what one test puts here is still there for the next. Tests that
    // depend on which family lists are already loaded use a GestionState of their own.
    GestionState gestion;

    // Sum of the red, green and blue differences: 0 for equal colours, 765 between black and
    // white.
    static int ecart(QColor a, QColor b)
    {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue());
    }

    // Replaces the whole row list of one tab and leaves the other tabs alone. Call it before the
    // window is built, since `init` has already reset the server.
    void lignes(const QString &onglet, const QJsonArray &rangs)
    {
        essai::definirLignes(banc, onglet, rangs);
    }

    // The id also gives the code and the reference, so rule 902 is "R902" here, whereas the
    // server's own row for 902 has the reference "R002".
    static QJsonObject regle(qint64 id, qint64 famille, qint64 sousFamille)
    {
        const QString code = u"R"_s + QString::number(id);
        return {{u"Id"_s, id},
                {u"Code"_s, code},
                {u"Référence"_s, code},
                {u"Famille"_s, famille},
                {u"Sous famille"_s, sousFamille},
                {u"Modification"_s, u"20261201090000"_s}};
    }

private Q_SLOTS:
    // The server is started once for the whole run; `init` resets only its contents.
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        // The pointer is null when the login fails, and a failed check in `init` makes QTest skip
        // the test body, so no window is built on a null session.
        auth = essai::sessionRemises(banc);
        QVERIFY(auth);
    }
    // Pool work begun by one test has to end before the next `init` resets the server and replaces
    // the session.
    void cleanup() { QThreadPool::globalInstance()->waitForDone(); }

    void nouvelle()
    {
        // Id 0 with a fresh UUID opens an unsaved rule; the other tests pass an id and no UUID.
        RemiseVue w(FenetreRemise{0, QUuid::createUuid()}, {auth.get(), &gestion, nullptr});
        w.resize(860, 760);
        w.show();
        QTRY_VERIFY(w.etat().pret());
        QCOMPARE(w.windowTitle(), u"Nouvelle remise"_s);
        const QList<QLineEdit *> champs = w.findChildren<QLineEdit *>();
        // Relies on the reference being the first line edit in the window's object tree; a field
        // created ahead of it would receive the typing instead.
        QLineEdit *reference = champs.first();
        QTest::keyClicks(reference, u"ETE"_s);
        QCOMPARE(w.etat().v().reference, u"ETE"_s);
        QCOMPARE(w.windowTitle(), u"Nouvelle remise — Modifié"_s);
        auto *date = w.findChild<ChampDateCompta *>();
        QTest::keyClicks(date, u"05/03/2026"_s);
        // Return commits the typed day, which is read as day/month/year: 05/03/2026 is 5 March.
        QTest::keyClick(date, Qt::Key_Return);
        QCOMPARE(w.etat().v().dateDebut, QDate(2026, 3, 5));
        QVERIFY(!essai::capturer(&w, u"remise-nouvelle"_s).isEmpty());
    }

    void pleine()
    {
        RemiseVue w(FenetreRemise{902, std::nullopt}, {auth.get(), &gestion, nullptr});
        w.resize(860, 760);
        w.show();
        QTRY_VERIFY(w.etat().pret());
        QCOMPARE(w.windowTitle(), u"Remise R002"_s);
        w.etat().modifier([](RemiseSaisie &v) {
            v.famille = 7;
            v.exceptions = u"A1,B2"_s;
            v.enValeur = u"5"_s;
        });
        const QList<QCheckBox *> coches = w.findChildren<QCheckBox *>();
        const auto cumul = std::find_if(coches.begin(), coches.end(), [](QCheckBox *c) {
            return c->text() == u"Non cumulable"_s;
        });
        // The edit above does not touch this flag, so the tick comes from the row the server sent.
        QVERIFY(cumul != coches.end() && (*cumul)->isChecked());
        QVERIFY(!essai::capturer(&w, u"remise-pleine"_s).isEmpty());
        // A save that fails shows its message under the form.
        w.etat().modifier([](RemiseSaisie &v) { v.taux = u"douze"_s; });
        // A save with no result at all would read as true and fail the check: it has to end, and
        // end with false.
        QVERIFY(!essai::attendre(w.etat().enregistrer(false)).valeur.value_or(true));
        auto *erreur = w.findChild<QLabel *>(u"erreur"_s);
        QCOMPARE(erreur->text(), u"Taux : nombre illisible."_s);
        QVERIFY(erreur->isVisible());
        QVERIFY(!essai::capturer(&w, u"remise-erreur"_s).isEmpty());
    }

    // The family menus name the rule's family and sub-family, for the rule opened and for a
    // rule of another family moved to: both lists are fetched for the family the rule holds.
    void sousFamille_data()
    {
        QTest::addColumn<qint64>("ouverte");
        // Both rows finish on rule 902, family 1 and sub-family 12. The first opens it directly;
        // the second opens 901, of family 2, and moves on to it.
        QTest::newRow("règle ouverte") << qint64(902);
        QTest::newRow("règle suivante") << qint64(901);
    }
    void sousFamille()
    {
        QFETCH(qint64, ouverte);
        lignes(u"Remises"_s, {regle(901, 2, 0), regle(902, 1, 12)});
        GestionState listes;
        // The ids shown in the list decide what "next" means: after 901 comes 902.
        listes.definirIdsAffiches(u"Remises"_s, {901, 902});
        RemiseVue w(FenetreRemise{ouverte, std::nullopt}, {auth.get(), &listes, nullptr});
        w.resize(860, 760);
        w.show();
        QTRY_VERIFY(w.etat().pret());
        if (ouverte != 902) {
            // The sub-family list is stored under the list name followed by the family id. Waiting
            // for family 2's list makes sure the menus were filled for 901 before the move, so the
            // window must then fetch those of family 1.
            QTRY_VERIFY(listes.listesFiltres().contains(u"Familles Produits2"_s));
            w.barre()->boutonNavigation(Commande::ficheSuivante)->click();
            QTRY_COMPARE(w.etat().id(), 902);
        }
        auto *famille = w.findChild<QComboBox *>(u"famille"_s);
        auto *sousFamille = w.findChild<QComboBox *>(u"sousFamille"_s);
        QTRY_COMPARE(sousFamille->currentText(), u"Frais"_s);
        QCOMPARE(famille->currentText(), u"Alimentaire"_s);
        QVERIFY(sousFamille->isVisible());
        QCOMPARE(w.etat().v().sousFamille, 12);
        // Filling the menus sets their current entries, which must not count as an edit by the
        // user.
        QVERIFY(!w.etat().modifiee());
        QVERIFY(!essai::capturer(&w, u"remise-sous-famille"_s).isEmpty());
    }

    // The family menus are the rule's company's: the shared cache holding another company's
    // families after a switch changes neither menu.
    void famillesApresChangementDeSociete()
    {
        lignes(u"Remises"_s, {regle(902, 1, 12)});
        GestionState listes;
        RemiseVue w(FenetreRemise{902, std::nullopt}, {auth.get(), &listes, nullptr});
        w.resize(860, 760);
        w.show();
        auto *famille = w.findChild<QComboBox *>(u"famille"_s);
        auto *sousFamille = w.findChild<QComboBox *>(u"sousFamille"_s);
        QTRY_COMPARE(sousFamille->currentText(), u"Frais"_s);
        QCOMPARE(famille->currentText(), u"Alimentaire"_s);
        auth->choisirSociete({5, u"Durand Négoce"_s});
        QVERIFY(essai::attendre(listes.valeursListe(u"Familles Produits"_s, true, 5)).reussi());
        // The same ids, 1 and 12, now name company 5's families in the shared cache. A menu that
        // read the cache again would change its text without any change to the rule.
        listes.definirListeFiltre(u"Familles Produits"_s, {{u"1"_s, u"Négoce"_s}});
        listes.definirListeFiltre(u"Familles Produits1"_s, {{u"12"_s, u"Négoce frais"_s}});
        QCOMPARE(famille->currentText(), u"Alimentaire"_s);
        QCOMPARE(sousFamille->currentText(), u"Frais"_s);
        // The other company's family must not even be offered as a choice, beyond not being the
        // current one.
        QCOMPARE(famille->findText(u"Négoce"_s), -1);
    }

    // Moving off a modified rule asks first: "Annuler" stays, "Ne pas enregistrer" moves on,
    // drops the edits and has the list select the rule; the data sheet button follows the rule
    // shown.
    void navigation()
    {
        // With 901 first of two, there is a next rule but no previous one.
        gestion.definirIdsAffiches(u"Remises"_s, {901, 902});
        RemiseVue w(FenetreRemise{901, std::nullopt}, {auth.get(), &gestion, nullptr});
        w.show();
        QTRY_VERIFY(w.etat().pret());
        QAbstractButton *suivant = w.barre()->boutonNavigation(Commande::ficheSuivante);
        QVERIFY(suivant->isEnabled());
        QVERIFY(!w.barre()->boutonNavigation(Commande::fichePrecedente)->isEnabled());
        w.etat().modifier([](RemiseSaisie &v) { v.libelle = u"Changée"_s; });
        suivant->click();
        // The click returns while the question is still open, so the test polls for the box,
        // answers it, then polls for its closing before reading the record.
        QTRY_VERIFY(boiteOuverte());
        QCOMPARE(boiteOuverte()->text(), u"Enregistrer les modifications de la remise ?"_s);
        repondre(u"Annuler"_s);
        QTRY_VERIFY(!boiteOuverte());
        QCOMPARE(w.etat().id(), 901);
        QCOMPARE(w.etat().v().libelle, u"Changée"_s);
        // Created after the cancelled move, so the single signal counted below belongs to the move
        // that went through.
        QSignalSpy suivies(&gestion, &GestionState::ficheSuivie);
        suivant->click();
        QTRY_VERIFY(boiteOuverte());
        repondre(u"Ne pas enregistrer"_s);
        QTRY_COMPARE(w.etat().v().reference, u"R002"_s);
        QVERIFY(!w.etat().modifiee());
        // No save request reached the server: the edits were dropped, not stored on the way out.
        QVERIFY(banc.requetes(u"enregistrer"_s).isEmpty());
        // The discounts list selects the rule the window moved to.
        QCOMPARE(suivies.size(), 1);
        QCOMPARE(suivies.first().at(0).toString(), u"Remises"_s);
        QCOMPARE(suivies.first().at(1).toLongLong(), qint64(902));
    }

    // While a save runs the form takes no typing; the save sends the rule as it was when it
    // started, and the form takes typing again once it ended.
    void lectureSeulePendantEnregistrement()
    {
        RemiseVue w(FenetreRemise{901, std::nullopt}, {auth.get(), &gestion, nullptr});
        w.show();
        QTRY_VERIFY(w.etat().disponible());
        auto *reference = w.findChild<QLineEdit *>(u"reference"_s);
        QTest::keyClicks(reference, u"X"_s);
        Panne lente;
        lente.point = u"enregistrer"_s;
        // The server holds its answer for a second, which leaves time to look at the form while
        // the save is running.
        lente.delaiMs = 1000;
        banc.serveur.panne(lente);
        // Waiting 0 ms hands control back with the save still under way, which the disabled field
        // on the next line confirms.
        auto enregistrement = essai::attendre(w.etat().enregistrer(false), 0);
        QVERIFY(!reference->isEnabled());
        QVERIFY(!essai::capturer(&w, u"remise-enregistrement"_s).isEmpty());
        // Typed into a disabled field, this letter must reach neither the request nor the record:
        // both are expected to hold R001X.
        QTest::keyClicks(reference, u"Y"_s);
        // Allows more than the default five seconds of QTRY_VERIFY, as the answer is delayed on
        // purpose.
        QTRY_VERIFY_WITH_TIMEOUT(w.etat().disponible(), 15000);
        QVERIFY(reference->isEnabled());
        const QList<RequeteRecue> envois = banc.requetes(u"enregistrer"_s);
        QCOMPARE(envois.size(), 1);
        QCOMPARE(envois.first().champ(u"Référence"_s), u"R001X"_s);
        QCOMPARE(w.etat().v().reference, u"R001X"_s);
        QVERIFY(!w.etat().modifiee());
    }

    void indisponible()
    {
        // No rule has this id, so loading ends in an error: the window shows its heading and, in a
        // separate label, the reason.
        RemiseVue w(FenetreRemise{4242, std::nullopt}, {auth.get(), &gestion, nullptr});
        w.resize(860, 760);
        w.show();
        QTRY_VERIFY(w.etat().erreur().has_value());
        auto *texte = w.findChild<QLabel *>(u"indisponible"_s);
        QVERIFY(texte->isVisible());
        QCOMPARE(texte->text(), u"Remise introuvable."_s);
        const QList<QLabel *> textes = w.findChildren<QLabel *>();
        QVERIFY(std::any_of(textes.begin(), textes.end(), [](QLabel *l) {
            return l->isVisible() && l->text() == u"Remise indisponible"_s;
        }));
        QVERIFY(!essai::capturer(&w, u"remise-indisponible"_s).isEmpty());
    }

    // The window is drawn in its tab's colour, seen through the form's free space.
    void fond_data()
    {
        QTest::addColumn<QString>("onglet");
        QTest::newRow("remise") << u"Remises"_s;
        QTest::newRow("transport") << u"Transports"_s;
    }
    void fond()
    {
        QFETCH(QString, onglet);
        std::unique_ptr<QWidget> w;
        if (onglet == u"Remises"_s)
            w = std::make_unique<RemiseVue>(FenetreRemise{0, QUuid::createUuid()},
                                            EnvironnementListe{auth.get(), &gestion, nullptr});
        else
            w = std::make_unique<TransportVue>(FenetreTransport{0, QUuid::createUuid()},
                                               EnvironnementListe{auth.get(), &gestion, nullptr});
        w->resize(1100, 1000);
        w->show();
        // Both windows keep their record state as a child FicheEnCours, so one test can wait on
        // either through a plain QWidget.
        QTRY_VERIFY(w->findChild<FicheEnCours *>()->pret());
        auto *zone = w->findChild<DefilementHorizontal *>();
        QVERIFY(zone->isVisible());
        // Twenty pixels in from the scroll area's bottom right corner. The window is made large so
        // that this spot falls on free space and not on a field.
        const QPoint point = zone->mapTo(w.get(), QPoint(zone->width() - 20, zone->height() - 20));
        const QColor colore = w->grab().toImage().pixelColor(point);
        const QColor teinte = ColonneSpec::couleur(onglet, true);
        // Compares distances instead of exact colours: the pixel only has to be nearer to the
        // tab's tint than the plain window background is.
        QVERIFY2(ecart(colore, teinte) < ecart(w->palette().color(QPalette::Window), teinte),
                 qPrintable(colore.name()));
    }

    void transport()
    {
        // Two rows with different zones, so that the menu of window 41 also offers the zone of row
        // 42.
        lignes(u"Transports"_s,
               {QJsonObject{{u"Id"_s, 41}, {u"Code"_s, u"T41"_s}, {u"Libellé"_s, u"Express"_s},
                            {u"Zone"_s, u"Zone 2"_s}, {u"Poids maximum"_s, 30},
                            {u"Modification"_s, u"20261201090000"_s}},
                QJsonObject{{u"Id"_s, 42}, {u"Code"_s, u"T42"_s}, {u"Libellé"_s, u"Éco"_s},
                            {u"Zone"_s, u"Corse"_s}, {u"Modification"_s, u"20261201090000"_s}}});
        TransportVue w(FenetreTransport{41, std::nullopt}, {auth.get(), &gestion, nullptr});
        w.resize(620, 520);
        w.show();
        QTRY_VERIFY(w.etat().pret());
        QCOMPARE(w.windowTitle(), u"Transport Express"_s);
        QCOMPARE(w.etat().v().poidsMax, u"30"_s);
        QVERIFY(w.menuZones()->isVisible());
        QMenu *menu = w.menuZones()->menu();
        // Emitted by hand so that the entries can be read without opening the popup. There are
        // three: "Toutes", then the two zones in order, Corse before Zone 2.
        Q_EMIT menu->aboutToShow();
        const QList<QAction *> actions = menu->actions();
        QCOMPARE(actions.size(), 3);
        QCOMPARE(actions.at(0)->text(), u"Toutes"_s);
        // Choosing a zone must update the record, the text field and the modified mark in the
        // title together.
        actions.at(1)->trigger();
        QCOMPARE(w.etat().v().zone, u"Corse"_s);
        QCOMPARE(w.findChild<QLineEdit *>(u"zone"_s)->text(), u"Corse"_s);
        QCOMPARE(w.windowTitle(), u"Transport Express — Modifié"_s);
        QVERIFY(!essai::capturer(&w, u"transport"_s).isEmpty());
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_RemiseVue)
#include "tst_RemiseVue.moc"
