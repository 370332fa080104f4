/*
 * Drives the report designer window through its widgets and its `saisie()` object, and checks the
 * outcome on three sides: the widgets, the report definition and the requests logged by the test
 * server. `init()` rebuilds the login object and the server's data before each test, then a test
 * builds a window from a `FenetreEtat` and an environment made by `environnement()`. Reports that
 * must already exist are saved beforehand by `releveStocke()`, and `lenteur()` delays chosen
 * answers so that the states in between can be observed. Much of the window's work is
 * asynchronous, so a check that depends on an answer waits with `QTRY_` or `essai::attendre`,
 * while a plain check right after an action requires the effect to be immediate.
 */
#include "Attente.h"
#include "BancApp.h"
#include "BoiteMessage.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"

#include "commun/BoutonAvecHover.h"
#include "commun/IndicateurActivite.h"
#include "commun/Pastille.h"
#include "commun/VueIndisponible.h"
#include "etats/EditeurFiltre.h"
#include "etats/EtatWindow.h"
#include "etats/FeuilleSeparateur.h"
#include "etats/ModeleApercu.h"
#include "etats/ModeleArbreEtat.h"
#include "etats/VueArbreEtat.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/DefilementHorizontal.h"
#include "gestion/EnregistrementsEnVol.h"
#include "session/AuthViewModel.h"

#include "SessionCourante.h"

#include "EtatService.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// One row of the Factures table in the server's JSON form. The keys must match the field names
// given in `champsEtats`, accents and spaces included, since the report's column paths use these
// same names.
QJsonObject fiche(int id, const QString &numero, int client, double montant)
{
    return {{u"Id"_s, id}, {u"Numéro"_s, numero}, {u"Id Client"_s, client}, {u"Montant HT"_s, montant}};
}

// Describes a plain field, without a link. A field that leads to another table needs a `lien`
// object as well, and the tests write that one out in full.
QJsonObject champ(const QString &nom, const QString &genre)
{
    return {{u"nom"_s, nom}, {u"genre"_s, genre}};
}

// Ticks a field as a click on its box would, through the model's check role. `QVERIFY` returns
// from this function only: on an invalid index the failure is recorded and nothing is ticked, but
// the calling test goes on.
void cocher(VueArbreEtat *arbre, const QModelIndex &i)
{
    QVERIFY(i.isValid());
    arbre->model()->setData(i, Qt::Checked, Qt::CheckStateRole);
}

// Finds a menu entry by its exact text, accents and ellipsis included, and gives the first match.
// The result is null when no entry has that text, so a caller that triggers it directly counts on
// the entry being there.
QAction *entree(QMenu *menu, const QString &texte)
{
    for (QAction *a : menu->actions())
        if (a->text() == texte)
            return a;
    return nullptr;
}

} // namespace

// The designer offscreen, against the test server: fields ticked in the tree become columns,
// a column groups the preview, the model holds under the tester, and the window is looked at.
class tst_EtatWindow : public QObject
{
    Q_OBJECT

    BancApp banc;
    // Rebuilt by `init()` before each test, so no login passes from one test to the next. It is
    // null until then, and `environnement()` and `connecter()` dereference it.
    std::unique_ptr<AuthViewModel> auth;
    // Receives the exports of the whole run through `dossierExports`. The folder and its files are
    // deleted with the test object.
    QTemporaryDir telechargements;
    // The addresses the window asked to open, recorded by `environnement()` instead of being
    // handed to the desktop.
    QList<QUrl> ouverts;

    EtatSaisie::Environnement environnement()
    {
        EtatSaisie::Environnement e;
        // The origin is taken from the session as it is at this call. A test that needs another
        // company or user must therefore switch before asking for the environment, or afterwards
        // if the switch itself is what it tests.
        e.origine = OrigineFiche::courante(*auth);
        e.monnaie = [] { return FormatMonnaie::parDefaut(); };
        e.ouvrir = [this](const QUrl &u) { ouverts.append(u); return true; };
        e.montrer = [](const QString &) {};
        e.dossierExports = [this] { return telechargements.path(); };
        // A short pause before the preview is asked for, so that the waiting checks reach the
        // server's answer quickly.
        e.delaiApercuMs = 20;
        return e;
    }

    // A window on Factures with neither a displayed list nor a stored report, so it opens on a new
    // definition.
    FenetreEtat surFactures() const
    {
        return FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {}, {}};
    }

    // Logs in and lands in company 3 whoever the user is, so two users can be compared within the
    // same company. The company is chosen only after a successful login; on failure the result is
    // false and the company is left as it was.
    bool connecter(const QString &identifiant, const QString &passe)
    {
        auth->setIdentifiant(identifiant);
        auth->setMotDePasse(passe);
        if (!essai::attendre(auth->connecter()).reussi() || !auth->isAuthenticated())
            return false;
        auth->choisirSociete({3, u"Atelier Durand"_s});
        return true;
    }

    // The logged requests to the report endpoint that carry this action, in the order of the log.
    // `last()` is thus the most recent one, and after `effacerJournal()` only later requests are
    // counted.
    QList<RequeteRecue> requetesEtat(const QString &action) const
    {
        QList<RequeteRecue> r;
        for (const RequeteRecue &q : banc.requetes(u"tl/bloc/app|etat"_s))
            if (q.champ(u"action"_s) == action)
                r.append(q);
        return r;
    }

    // The next answers of that action wait that long.
    void lenteur(const QString &action, int ms, int fois = 1)
    {
        Panne lente;
        lente.point = u"tl/bloc/app|etat"_s;
        lente.action = action;
        lente.delaiMs = ms;
        // Limits the delay to that many answers. With 1, the first matching answer is late and the
        // next comes at normal speed, so a test must know which request will take the slow one.
        lente.fois = fois;
        banc.serveur.panne(lente);
    }

    // The preview and the exports both read their rows through the `donnees` action, so this slows
    // whichever of them asks first.
    void donneesLentes(int ms, int fois) { lenteur(u"donnees"_s, ms, fois); }

    // "Relevé", one column, stored for company 3; its id empty when the save failed.
    EtatSpec releveStocke()
    {
        EtatSpec e = EtatSpec::nouveau(u"Factures"_s);
        e.nom = u"Relevé"_s;
        e.colonnes = {ColonneEtat::nouvelle({u"Numéro"_s}, u"Numéro"_s, u"texte"_s)};
        // Without a session for company 3 the origin is an empty one. A save that does not succeed
        // then ends in the empty id that the callers test before opening a window.
        const Origine origine = SessionCourante::shared().origineDe(3).value_or(Origine{});
        if (!essai::attendre(EtatService::shared().enregistrer(origine, e)).reussi())
            e.id.clear();
        return e;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    // Runs before each test function and, in the data-driven ones, before each row. The server is
    // reset first, because the connection and the data that follow are set on it.
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(false));
        auth = std::make_unique<AuthViewModel>();
        auth->setServeur(banc.serveur.adresse());
        auth->choisirSociete({3, u"Atelier Durand"_s});
        // `EtatService` is shared by the whole process. Without this, reports or fields kept from
        // the previous test could be served in place of the data defined below.
        EtatService::shared().viderCaches();
        // Two invoices for client 10 (100 and 250) and one for client 11 (400). The expected
        // values further down come from these rows: a total of 750, or 650 once amounts up to 150
        // are filtered out, and two groups named Durand and Martin.
        banc.serveur.definir(u"fiches"_s, QJsonObject{
            {u"Factures"_s, QJsonArray{fiche(1, u"F1"_s, 10, 100), fiche(2, u"F2"_s, 10, 250),
                                       fiche(3, u"F3"_s, 11, 400)}},
            {u"Répertoire"_s, QJsonArray{QJsonObject{{u"Id"_s, 10}, {u"Nom"_s, u"Durand"_s}},
                                         QJsonObject{{u"Id"_s, 11}, {u"Nom"_s, u"Martin"_s}}}}});
        // What the tree can offer. `Id Client` links to `Répertoire`, so the tree shows it as a
        // "Client" node whose own fields, here `Nom`, come from the second entry.
        banc.serveur.definir(u"champsEtats"_s, QJsonObject{
            {u"Factures"_s, QJsonObject{{u"champs"_s, QJsonArray{
                champ(u"Numéro"_s, u"texte"_s), champ(u"Montant HT"_s, u"nombre"_s),
                QJsonObject{{u"nom"_s, u"Id Client"_s}, {u"genre"_s, u"entier"_s},
                            {u"lien"_s, QJsonObject{{u"table"_s, u"Répertoire"_s}, {u"champ"_s, u"Id"_s}}}}}}}},
            {u"Répertoire"_s, QJsonObject{{u"champs"_s, QJsonArray{champ(u"Nom"_s, u"texte"_s)}}}}});
    }

    // A report opened in company 3 sends nothing once the session has left it (another company,
    // another user): its save, deletion and export are refused with the reason shown and the
    // name stays as typed; back in company 3 they go, with company 3's number.
    void horsDeSonOrigine_data()
    {
        // The column names must be the ones `QFETCH` asks for in the test. Two ways of leaving
        // times three actions give six rows, each with the exact sentence expected in the banner
        // and in the refusal.
        QTest::addColumn<QString>("depart");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("motif");
        const QString societe = u"Cette fiche de « Atelier Durand » n'est plus envoyée : "
                                u"la session est passée à une autre société."_s;
        const QString utilisateur = u"Cette fiche de « Atelier Durand » n'est plus envoyée : "
                                    u"la session est passée à un autre utilisateur."_s;
        for (const QString &action : {u"enregistrer"_s, u"supprimer"_s, u"donnees"_s}) {
            QTest::addRow("autre société, %s", qPrintable(action)) << u"societe"_s << action << societe;
            QTest::addRow("autre utilisateur, %s", qPrintable(action))
                << u"utilisateur"_s << action << utilisateur;
        }
    }

    void horsDeSonOrigine()
    {
        QFETCH(QString, depart);
        QFETCH(QString, action);
        QFETCH(QString, motif);
        QVERIFY(connecter(BancApp::marie, BancApp::passeMarie));
        const EtatSpec stocke = releveStocke();
        QVERIFY(!stocke.id.isEmpty());

        // The origin is captured here, while Marie is in company 3. This is what the window later
        // compares with the session.
        auto env = environnement();
        // Answers yes at once. The deletion then gets as far as the origin check without waiting
        // for anyone to reply.
        env.confirmerSuppression = [](QString) -> QCoro::Task<bool> { co_return true; };
        QPointer<EtatWindow> w = new EtatWindow(
            FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {}, stocke.id}, env);
        w->show();
        // Waits for the stored report and for its first rows as well. Otherwise the opening
        // requests could still be on their way when the log is emptied further down, and be
        // counted as sent by the refused action.
        QTRY_VERIFY(w->saisie().estStocke() && w->saisie().donnees().has_value());
        QVERIFY(w->bandeau()->isHidden());
        QSignalSpy refus(&w->saisie().origine(), &OrigineFiche::refus);
        // Selects the stored name so that typing replaces it. The report then differs from its
        // stored version, which lets the test check that a refusal does not lose the edit.
        w->nom()->selectAll();
        QTest::keyClicks(w->nom(), "Releve de mars");
        QCOMPARE(w->saisie().etat().nom, u"Releve de mars"_s);

        if (depart == u"societe"_s) {
            auth->choisirSociete({5, u"Durand Négoce"_s});
        } else {
            // Logs out and in again as Julie, who ends in company 3 too. Only the user differs
            // then, so the refusal cannot come from the company number.
            QVERIFY(essai::attendre(auth->deconnecter()).reussi());
            QVERIFY(connecter(BancApp::julie, BancApp::passeJulie));
            QCOMPARE(auth->societe()->id, 3);
        }
        // Checked without waiting: the banner must follow the change of session at once, before
        // any action is tried.
        QVERIFY(!w->bandeau()->isHidden());
        QCOMPARE(w->bandeau()->text(), motif);

        // Runs the action named by the row and tells whether its task came to an end, not whether
        // anything was sent: a refused action ends normally too. The last case is the export,
        // whose request to the server is named `donnees`.
        const auto agir = [&] {
            if (action == u"enregistrer"_s)
                return essai::attendre(w->saisie().enregistrer(false, false)).reussi();
            if (action == u"supprimer"_s)
                return essai::attendre(w->saisie().supprimer()).reussi();
            return essai::attendre(w->saisie().exporter(EtatSaisie::Format::csv)).reussi();
        };
        // From here on the log holds only what `agir` sends, so the expected count is exactly
        // zero.
        banc.serveur.effacerJournal();
        QVERIFY(agir());
        QCOMPARE(banc.requetes(u"tl/bloc/app|etat"_s).size(), 0);
        QCOMPARE(refus.size(), 1);
        QCOMPARE(refus.first().first().toString(), motif);
        QCOMPARE(w->nom()->text(), u"Releve de mars"_s);
        // After a refused deletion the report must still count as stored, and after a refused save
        // it must still count as modified.
        QVERIFY(w->saisie().estModifie() && w->saisie().estStocke());
        QVERIFY(!w->saisie().erreur());

        // Only the change of company is undone here. The same window must work again without being
        // reopened, and the request must carry company 3.
        if (depart == u"societe"_s) {
            auth->choisirSociete({3, u"Atelier Durand"_s});
            QVERIFY(w->bandeau()->isHidden());
            QVERIFY(agir());
            const auto envoyees = requetesEtat(action);
            QVERIFY(!envoyees.isEmpty());
            QCOMPARE(envoyees.last().champ(u"societe"_s), u"3"_s);
            QVERIFY2(!w->saisie().erreur(), qPrintable(w->saisie().erreur().value_or(QString())));
            // Still the one refusal from before: the action that went through added none.
            QCOMPARE(refus.size(), 1);
        }
        delete w;
    }

    // A stored report shows the new definition while its loads run (the base table, its links,
    // the list): read-only, with nothing to save or copy, so a name typed or a field ticked
    // then is neither taken nor lost when the stored report comes. Installed, the copy sends
    // the stored definition.
    void avantInstallation()
    {
        const EtatSpec stocke = releveStocke();
        QVERIFY(!stocke.id.isEmpty());
        // Holds back the list of reports for 800 ms. The fields of the base table come at normal
        // speed, which opens the stretch in which the tree is filled but the stored report is not
        // there yet.
        lenteur(u"liste"_s, 800);
        banc.serveur.effacerJournal();
        QPointer<EtatWindow> w = new EtatWindow(
            FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {}, stocke.id},
            environnement());
        w->resize(1320, 840);
        w->show();
        QAction *dupliquer =
            entree(w->findChild<QToolButton *>(u"actions"_s)->menu(), u"Dupliquer"_s);
        QVERIFY(dupliquer);

        // The fields have arrived, so there is something to tick; `pret()` is still false because
        // the stored report has not been installed.
        QTRY_VERIFY(w->arbre()->trouver(u"Montant HT"_s).isValid());
        QVERIFY(!w->saisie().pret());
        QVERIFY(w->nom()->isReadOnly() && !w->arbre()->isEnabled());
        QVERIFY(!w->barre()->boutonEnregistrer()->isEnabled() && !dupliquer->isEnabled());
        QVERIFY(!essai::capturer(w, u"etat-chargement"_s).isEmpty());
        QTest::keyClicks(w->nom(), u"Tape trop tot"_s);
        // Disabling a view does not stop a call to its model, so this goes past the greyed tree
        // and checks that the tick is refused behind it as well.
        w->arbre()->model()->setData(w->arbre()->trouver(u"Montant HT"_s), Qt::Checked,
                                     Qt::CheckStateRole);
        // A disabled action ignores `trigger()`. The two direct calls to `enregistrer` that follow
        // go past the menu and the button, and must end without sending anything.
        dupliquer->trigger();
        QVERIFY(essai::attendre(w->saisie().enregistrer(true, false)).reussi());
        QVERIFY(essai::attendre(w->saisie().enregistrer(false, false)).reussi());
        QCOMPARE(w->nom()->text(), u"Nouvel état"_s);
        QVERIFY(w->saisie().etat().colonnes.isEmpty());

        QTRY_VERIFY(w->saisie().pret());
        QCOMPARE(w->nom()->text(), u"Relevé"_s);
        // Once installed, the working definition equals the stored one. Had the early name or tick
        // been taken, the two would differ and the window would show changes to save.
        QCOMPARE(w->saisie().etat(), *w->saisie().enregistre());
        QVERIFY(!w->saisie().estModifie());
        QVERIFY(requetesEtat(u"enregistrer"_s).isEmpty());
        QVERIFY(!w->nom()->isReadOnly() && w->arbre()->isEnabled() && dupliquer->isEnabled());
        // The same entry, now enabled. Exactly one save in the log shows that the early attempts
        // were not queued and sent later.
        dupliquer->trigger();
        QTRY_COMPARE(requetesEtat(u"enregistrer"_s).size(), 1);
        // The definition travels as JSON text inside a form field, so it is parsed before its
        // contents are compared.
        const QJsonObject copie =
            QJsonDocument::fromJson(
                requetesEtat(u"enregistrer"_s).first().champ(u"etat"_s).toUtf8())
                .object();
        QCOMPARE(copie[u"nom"_s].toString(), u"Copie de Relevé"_s);
        // The copy needs an id of its own; with the stored one it would replace the original
        // instead of standing beside it.
        QVERIFY(copie[u"id"_s].toString() != stocke.id);
        QCOMPARE(copie[u"colonnes"_s].toArray().size(), 1);
        QTRY_COMPARE(w->saisie().etat().nom, u"Copie de Relevé"_s);
        QVERIFY(!w->saisie().estModifie());
        delete w;
    }

    // A save on its way keeps the window: closing is refused without a question, the name
    // stays as sent, and the save is kept to its end (quitting waits for it); then it closes.
    void fermerPendantUnEnregistrement()
    {
        // This window is never deleted by hand. It must delete itself once closed, and the
        // `QPointer` turning null is how the test sees it.
        const EtatSpec stocke = releveStocke();
        QVERIFY(!stocke.id.isEmpty());
        QPointer<EtatWindow> w = new EtatWindow(
            FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {}, stocke.id},
            environnement());
        w->show();
        QTRY_VERIFY(w->saisie().disponible());
        w->nom()->selectAll();
        QTest::keyClicks(w->nom(), u"Releve de mars"_s);
        // Keeps the save running for 600 ms, long enough for the attempt to close to fall in the
        // middle of it.
        lenteur(u"enregistrer"_s, 600);
        banc.serveur.effacerJournal();
        QTest::mouseClick(w->barre()->boutonEnregistrer(), Qt::LeftButton);
        // The save is registered as soon as the click returns, under the address of the window's
        // `saisie()`. The end of the test checks that the register is empty again.
        QVERIFY(EnregistrementsEnVol::shared().occupe(&w->saisie()));
        QVERIFY(w->nom()->isReadOnly());
        w->close();
        // Lets pending events run, so that a question or a delayed close would have shown itself
        // before the next two checks.
        QCoreApplication::processEvents();
        QVERIFY(!essai::boiteOuverte());
        QVERIFY(w && w->isVisible());
        // The refused close is remembered: nobody closes the window a second time, yet it goes
        // away when the save ends. The longer limit covers the delayed answer and the deletion.
        QTRY_VERIFY_WITH_TIMEOUT(!w, 10000);
        QVERIFY(!EnregistrementsEnVol::shared().occupe());
        QCOMPARE(requetesEtat(u"enregistrer"_s).size(), 1);
        // Looks in the server's own data for the stored id with the new name. Both must be on the
        // same entry, which shows that the report was renamed in place and the save not cut short.
        bool renomme = false;
        for (const QJsonValue &e : banc.serveur.etat(u"etats"_s).toArray())
            renomme = renomme || (e[u"id"_s].toString() == stocke.id &&
                                  e[u"nom"_s].toString() == u"Releve de mars"_s);
        QVERIFY(renomme);
    }

    // While a save runs, the zones whose widgets take clicks of their own are off with the
    // form (the field tree and the search's ticks, the chips of filters, columns and sorts, the
    // column inspector with its width slider): a tick, a chip or a slide would change the
    // definition being sent. They come back with the form.
    void zonesFigeesPendantUnEnregistrement()
    {
        const EtatSpec stocke = releveStocke();
        QVERIFY(!stocke.id.isEmpty());
        QPointer<EtatWindow> w = new EtatWindow(
            FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {}, stocke.id},
            environnement());
        w->resize(1320, 840);
        w->show();
        QTRY_VERIFY(w->saisie().disponible());
        const QString colonne = w->saisie().etat().colonnes.value(0).id;
        // Choosing the column gives the inspector something to edit, so its width slider and title
        // field are enabled before the save starts.
        w->choisir(colonne);
        w->nom()->selectAll();
        QTest::keyClicks(w->nom(), u"Releve de mars"_s);
        // A function rather than a list, so that the widgets are looked up again at each stage.
        // Chips can be rebuilt when the report changes, and a pointer kept from an earlier stage
        // might no longer be valid.
        const auto zones = [&] {
            return QList<QWidget *>{w->arbre(),
                                    w->resultats(),
                                    w->pastilleColonne(colonne),
                                    w->boutonFiltre(),
                                    w->boutonTri(),
                                    w->inspecteur()->findChild<QSlider *>(u"largeur"_s),
                                    w->inspecteur()->findChild<QLineEdit *>(u"titre"_s)};
        };
        for (QWidget *z : zones()) {
            QVERIFY(z);
            QVERIFY2(z->isEnabled(), qPrintable(z->objectName()));
        }
        lenteur(u"enregistrer"_s, 600);
        // The task is started but not awaited, so the checks below run while the save is under
        // way. It must be kept and then moved into `attendre`, which brings the save to its end
        // before the window is deleted.
        auto tache = w->saisie().enregistrer(false, false);
        QVERIFY(w->saisie().occupe());
        for (QWidget *z : zones())
            QVERIFY2(!z->isEnabled(), qPrintable(z->objectName()));
        // The choice is cleared first; if the chip still took the click, the column would be
        // chosen again and the next check would see it.
        w->choisir({});
        QTest::mouseClick(w->pastilleColonne(colonne), Qt::LeftButton);
        QVERIFY(w->choisie().isEmpty());
        QVERIFY(essai::attendre(std::move(tache)).reussi());
        QVERIFY(w->saisie().disponible());
        for (QWidget *z : zones())
            QVERIFY2(z->isEnabled(), qPrintable(z->objectName()));
        QCOMPARE(w->saisie().enregistre()->nom, u"Releve de mars"_s);
        delete w;
    }

    void composerEtGrouper()
    {
        QPointer<EtatWindow> w = new EtatWindow(
            FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {}, {}}, environnement());
        w->resize(1320, 840);
        w->show();
        // Watches the preview's model for the whole test and reports any broken model rule as a
        // failure, through the column changes, the grouping and the filter that follow.
        QAbstractItemModelTester testeur(w->apercu()->model(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTRY_VERIFY(w->arbre()->trouver(u"Numéro"_s).isValid());
        QVERIFY(!w->barre()->boutonEnregistrer()->isEnabled());
        // No column yet: the preview says what to do, under its symbol.
        auto *vide = w->findChild<VueIndisponible *>(u"aucuneColonne"_s);
        QVERIFY(vide && vide->isVisible());
        QCOMPARE(vide->symbole(), u"tablecells"_s);
        QCOMPARE(vide->titre(), u"Aucune colonne"_s);
        cocher(w->arbre(), w->arbre()->trouver(u"Numéro"_s));
        cocher(w->arbre(), w->arbre()->trouver(u"Montant HT"_s));
        // A linked table's fields come when its node opens.
        // (Rows are rebuilt as tables come: indexes are looked for again each time.)
        w->arbre()->expand(w->arbre()->trouver(u"Client"_s));
        QTRY_VERIFY(w->arbre()->trouver(u"Nom"_s, w->arbre()->trouver(u"Client"_s)).isValid());
        cocher(w->arbre(), w->arbre()->trouver(u"Nom"_s, w->arbre()->trouver(u"Client"_s)));
        // Columns keep the order of ticking: `Numéro` is 0, `Montant HT` is 1 and the client's
        // name is 2. The indexes used below rest on this.
        QCOMPARE(w->saisie().etat().colonnes.size(), 3);
        // A path names each field to cross: `Id Client` leads from the invoice to the contact, and
        // `Nom` is read there.
        QCOMPARE(w->saisie().etat().colonnes[2].chemin, (QStringList{u"Id Client"_s, u"Nom"_s}));
        QVERIFY(w->barre()->boutonEnregistrer()->isEnabled());
        QVERIFY(w->windowTitle().startsWith(u"Nouvel état — Factures"_s));
        QTRY_COMPARE(w->apercu()->model()->rowCount(), 3);

        // The client column groups the rows, with a subtotal of the sums.
        EtatSpec e = w->saisie().etat();
        e.colonnes[1].pied = ColonneEtat::Pied::somme;
        w->saisie().modifier(e);
        QTest::mouseClick(w->pastilleColonne(e.colonnes[2].id), Qt::LeftButton);
        QCOMPARE(w->choisie(), e.colonnes[2].id);
        entree(w->menuColonne(w->choisie()), u"Regrouper par cette colonne"_s)->trigger();
        // With grouping, the first row is no longer an invoice but the heading of the first group.
        QTRY_COMPARE(w->apercu()->model()->index(0, 0).data().toString(), u"Client › Nom : Durand"_s);
        const auto *modele = static_cast<ModeleApercu *>(w->apercu()->model());
        // The total is the server's, once the footer has been asked for.
        QTRY_COMPARE(modele->lignes().last().textes.value(1), u"750,00 €"_s);
        // Detail rows are represented by their first column and the others by their label, so a
        // single list checks the order and the kind of the rows: heading, details and subtotal for
        // each client, then the grand total.
        QStringList libelles;
        for (const auto &l : modele->lignes())
            libelles.append(l.genre == LigneEtat::Genre::detail ? l.textes.value(0) : l.libelle);
        QCOMPARE(libelles, (QStringList{u"Client › Nom : Durand"_s, u"F1"_s, u"F2"_s, u"Sous-total Durand"_s,
                                        u"Client › Nom : Martin"_s, u"F3"_s, u"Sous-total Martin"_s, u"Total"_s}));
        // A group heading has no cells of its own and stretches over the three columns.
        QCOMPARE(w->apercu()->columnSpan(0, 0), 3);
        QVERIFY(w->legende()->text().contains(u"3 lignes"_s));
        const QString capture = essai::capturer(w, u"etat-groupe"_s);
        QVERIFY(!capture.isEmpty());

        // The sort's sheet: a page break per client, and no subtotals.
        FeuilleSeparateur *feuille = w->editerTri(e.colonnes[2].id);
        QVERIFY(feuille);
        feuille->drapeaux()[1]->click();
        QVERIFY(!essai::capturer(feuille, u"etat-separateur"_s).isEmpty());
        feuille->accept();
        QCOMPARE(w->saisie().etat().tris.first().separateur, std::optional(Separateur{true, false, false, false}));
        QTRY_VERIFY(std::none_of(modele->lignes().begin(), modele->lignes().end(), [](const LigneEtat &l) {
            return l.genre == LigneEtat::Genre::sousTotal;
        }));

        // A condition from the filter bar: asked again, shown as a chip.
        auto *ajouter = w->boutonFiltre();
        QVERIFY(ajouter->isEnabled());
        // `nullopt` asks for a new condition instead of editing an existing one, and the button is
        // passed along as the widget it belongs to.
        EditeurFiltre *editeur = w->editerFiltre(std::nullopt, ajouter);
        // Index 1 is `Montant HT`, the second column of the report. The operator is searched by
        // its data, so the test does not depend on the wording shown in the list.
        editeur->colonne()->setCurrentIndex(1);
        editeur->condition()->setCurrentIndex(editeur->condition()->findData(u">"_s));
        QTest::keyClicks(editeur->texte(), u"150"_s);
        QVERIFY(!essai::capturer(editeur, u"etat-filtre"_s).isEmpty());
        editeur->appliquer();
        QCOMPARE(w->saisie().etat().filtres.size(), 1);
        // The filter drops the invoice of 100, leaving 250 + 400 = 650. The total is recomputed
        // from the new answer, hence the wait.
        QTRY_COMPARE(modele->lignes().last().textes.value(1), u"650,00 €"_s);
        QStringList puces;
        for (auto *p : w->barreFiltres()->findChildren<Pastille *>())
            puces.append(p->texte());
        QVERIFY(puces.contains(u"Montant HT > 150"_s));

        // Exports of every format from the bottom bar.
        w->boutonExport(EtatSaisie::Format::pdf)->click();
        QTRY_COMPARE(ouverts.size(), 1);
        // The export buttons are off while an export runs, so the CSV click has to wait for the
        // PDF to finish; a click on a disabled button does nothing.
        QTRY_VERIFY(w->boutonExport(EtatSaisie::Format::csv)->isEnabled());
        w->boutonExport(EtatSaisie::Format::csv)->click();
        QTRY_VERIFY(QFile::exists(telechargements.filePath(u"Nouvel état.csv"_s)));
        delete w;
    }

    // The results ticked from the keyboard: a change of the report does not search again, so the
    // row the user is on stays current and the next Space unticks it; the ticks follow the
    // columns. A table loaded later adds its matches.
    void rechercheSuivie()
    {
        QJsonArray champs{QJsonObject{
            {u"nom"_s, u"Id Client"_s},
            {u"genre"_s, u"entier"_s},
            {u"lien"_s, QJsonObject{{u"table"_s, u"Répertoire"_s}, {u"champ"_s, u"Id"_s}}}}};
        // Eighty fields whose names match the search and one link that does not match. Result row
        // `i` is thus "Champ i" as long as no other table adds matches.
        for (int i = 0; i < 80; ++i)
            champs.append(champ(u"Champ %1"_s.arg(i), u"texte"_s));
        banc.serveur.definir(
            u"champsEtats"_s,
            QJsonObject{
                {u"Factures"_s, QJsonObject{{u"champs"_s, champs}}},
                {u"Répertoire"_s,
                 QJsonObject{{u"champs"_s, QJsonArray{QJsonObject{
                                               {u"nom"_s, u"Id Pays"_s},
                                               {u"genre"_s, u"entier"_s},
                                               {u"lien"_s, QJsonObject{{u"table"_s, u"Pays"_s},
                                                                       {u"champ"_s, u"Id"_s}}}}}}}},
                {u"Pays"_s,
                 QJsonObject{{u"champs"_s, QJsonArray{champ(u"Champ du pays"_s, u"texte"_s)}}}}});
        QPointer<EtatWindow> w =
            new EtatWindow(FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {1}, {}},
                           environnement());
        w->resize(1320, 840);
        w->show();
        QTRY_VERIFY(w->saisie().arbre().estChargee(u"Répertoire"_s));
        // `Pays` is two links away from the invoices and is not loaded on opening, so its field is
        // missing from the first results.
        QVERIFY(!w->saisie().arbre().estChargee(u"Pays"_s));

        w->recherche()->setText(u"champ"_s);
        QListWidget *resultats = w->resultats();
        QCOMPARE(resultats->count(), 80);
        resultats->setFocus();
        // The last row is the telling one: if a tick rebuilt the list, the current row would be
        // lost and the second Space would not reach the same field.
        resultats->setCurrentRow(79);
        QTest::keyClick(resultats, Qt::Key_Space);
        QCOMPARE(w->saisie().etat().colonnes.size(), 1);
        QCOMPARE(w->saisie().etat().colonnes[0].chemin, QStringList{u"Champ 79"_s});
        QCOMPARE(resultats->currentRow(), 79);
        QCOMPARE(resultats->item(79)->checkState(), Qt::Checked);
        QTest::keyClick(resultats, Qt::Key_Space);
        QVERIFY(w->saisie().etat().colonnes.isEmpty());
        QCOMPARE(resultats->item(79)->checkState(), Qt::Unchecked);
        // A column added elsewhere ticks its row.
        w->saisie().basculerColonne({u"Champ 3"_s}, u"texte"_s);
        QCOMPARE(resultats->item(3)->checkState(), Qt::Checked);

        // The linked table opened in the tree: its field is found too.
        QVERIFY(essai::attendre(w->saisie().arbre().charger(u"Pays"_s)).reussi());
        QCOMPARE(w->resultats()->count(), 81);
        QCOMPARE(w->resultats()->item(0)->text(), u"Client › Pays › Champ du pays"_s);
        delete w;
    }

    // The field panel's search, the three zones of chips, the inspector and the period menu,
    // driven through their widgets.
    void zonesEtInspecteur()
    {
        banc.serveur.definir(u"champsEtats"_s, QJsonObject{
            {u"Factures"_s, QJsonObject{{u"champs"_s, QJsonArray{
                champ(u"Numéro"_s, u"texte"_s), champ(u"Montant HT"_s, u"nombre"_s), champ(u"Date"_s, u"date"_s),
                QJsonObject{{u"nom"_s, u"Id Client"_s}, {u"genre"_s, u"entier"_s},
                            {u"lien"_s, QJsonObject{{u"table"_s, u"Répertoire"_s}, {u"champ"_s, u"Id"_s}}}}}}}},
            {u"Répertoire"_s, QJsonObject{{u"champs"_s, QJsonArray{champ(u"Nom"_s, u"texte"_s)}}}}});
        QPointer<EtatWindow> w = new EtatWindow(
            FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {1}, {}}, environnement());
        w->resize(1320, 840);
        w->show();
        QTRY_VERIFY(w->arbre()->trouver(u"Numéro"_s).isValid());
        QTRY_VERIFY(w->saisie().arbre().estChargee(u"Répertoire"_s));

        // The search lists loaded paths; a click ticks, blanks give the tree back.
        w->recherche()->setText(u"  nom "_s);
        QVERIFY(w->modeRecherche());
        QStringList trouves;
        for (int i = 0; i < w->resultats()->count(); ++i)
            trouves.append(w->resultats()->item(i)->text());
        QCOMPARE(trouves, (QStringList{u"Client › Nom"_s, u"Facturation|Nom"_s, u"Livraison|Nom"_s}));
        w->resultats()->item(0)->setCheckState(Qt::Checked);
        QCOMPARE(w->saisie().etat().colonnes.size(), 1);
        const QString nom = w->saisie().etat().colonnes[0].id;
        // The column just ticked becomes the chosen one, here as well as from the tree further
        // down.
        QCOMPARE(w->choisie(), nom);
        QCOMPARE(w->resultats()->item(0)->checkState(), Qt::Checked);
        w->recherche()->setText(u"zzz"_s);
        QCOMPARE(w->resultats()->count(), 0);
        // A space and a tab count as an empty search, so the tree comes back instead of an empty
        // list.
        w->recherche()->setText(u" \t"_s);
        QVERIFY(!w->modeRecherche());

        // Advanced mode shows the technical fields' own rows.
        QVERIFY(!w->arbre()->trouver(u"Id Client"_s).isValid());
        w->avance()->click();
        QTRY_VERIFY(w->arbre()->trouver(u"Id Client"_s).isValid());
        // Switched back off because the mode is read through a static call and belongs to no
        // single window. Left on, it would also apply to the windows of later tests.
        w->avance()->click();
        QTRY_VERIFY(!w->arbre()->trouver(u"Id Client"_s).isValid());
        QVERIFY(!EtatSaisie::avance());

        cocher(w->arbre(), w->arbre()->trouver(u"Numéro"_s));
        cocher(w->arbre(), w->arbre()->trouver(u"Montant HT"_s));
        // Column 0 is the client's name ticked in the search, so these two follow at 1 and 2.
        // `Montant HT`, ticked last, is the chosen one.
        const QString numero = w->saisie().etat().colonnes[1].id;
        const QString montant = w->saisie().etat().colonnes[2].id;
        QVERIFY(w->pastilleColonne(montant)->active() && !w->pastilleColonne(numero)->active());

        // A chip dropped on another goes before it.
        QMimeData glisse;
        glisse.setText(montant);
        QDropEvent depot(QPointF(4, 4), Qt::MoveAction, &glisse, Qt::LeftButton, Qt::NoModifier);
        QDragEnterEvent arrivee(QPoint(4, 4), Qt::MoveAction, &glisse, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w->pastilleColonne(nom), &arrivee);
        QVERIFY(arrivee.isAccepted());
        QApplication::sendEvent(w->pastilleColonne(nom), &depot);
        QVERIFY(depot.isAccepted());
        // Dropping the amount on the name turns name, number, amount into amount, name, number.
        // The checks on column 0 below are therefore about `Montant HT`.
        QCOMPARE(w->saisie().etat().colonnes[0].id, montant);
        QCOMPARE(w->saisie().etat().colonnes[1].id, nom);

        // Hidden: a dimmed chip whose menu offers to show it again.
        entree(w->menuColonne(numero), u"Masquer"_s)->trigger();
        QTRY_VERIFY(w->pastilleColonne(numero) && w->pastilleColonne(numero)->attenuee());
        QVERIFY(entree(w->menuColonne(numero), u"Afficher"_s));
        // The hidden column stays in the report, which still has three, but the preview shows two.
        QCOMPARE(w->apercu()->model()->columnCount(), 2);

        // Sorts: "+ Tri" offers the unsorted columns; the chip shows and reverses its direction.
        const auto entreesTri = [&] {
            QStringList t;
            for (QAction *a : w->boutonTri()->menu()->actions())
                t.append(a->text());
            return t;
        };
        QCOMPARE(entreesTri(), (QStringList{u"Montant HT"_s, u"Client › Nom"_s, u"Numéro"_s}));
        entree(w->boutonTri()->menu(), u"Client › Nom"_s)->trigger();
        // A sort's chip carries the column's id as its object name, which is how it is found. It
        // is looked up again after each change, since the zone may have replaced it.
        QTRY_VERIFY(w->zoneTris()->findChild<Pastille *>(nom));
        QCOMPARE(entreesTri(), (QStringList{u"Montant HT"_s, u"Numéro"_s}));
        auto *puce = w->zoneTris()->findChild<Pastille *>(nom);
        QCOMPARE(puce->findChild<QToolButton *>(u"separateur"_s)->text(), u"▪"_s);
        QTest::mouseClick(puce->findChild<QToolButton *>(u"sens"_s), Qt::LeftButton);
        QVERIFY(w->saisie().etat().tris[0].desc);
        QTRY_COMPARE(w->zoneTris()->findChild<Pastille *>(nom)->findChild<QToolButton *>(u"sens"_s)->text(), u"↓"_s);
        // Grouped with subtotals while no column has a footer: the hint shows.
        entree(w->menuColonne(nom), u"Regrouper par cette colonne"_s)->trigger();
        // The separator button shows the state of the sort: "▪" while it only orders the rows, "−"
        // once it groups them.
        QTRY_COMPARE(w->zoneTris()->findChild<Pastille *>(nom)->findChild<QToolButton *>(u"separateur"_s)->text(), u"−"_s);
        // Subtotals have nothing to add up while no column has a footer, which is what the hint is
        // for. Choosing the sum just below makes it disappear.
        QVERIFY(w->indiceTris()->isVisibleTo(w));

        // Inspector of a number column: every footer; a sum hides the hint.
        QTest::mouseClick(w->pastilleColonne(montant), Qt::LeftButton);
        auto *pied = w->inspecteur()->findChild<QComboBox *>(u"pied"_s);
        QCOMPARE(pied->count(), 7);
        pied->setCurrentIndex(pied->findText(u"Somme"_s));
        // `setCurrentIndex` does not emit `activated`, which Qt keeps for a choice made by the
        // user. It is sent by hand so that the inspector takes the new footer.
        Q_EMIT pied->activated(pied->currentIndex());
        QCOMPARE(w->saisie().etat().colonnes[0].pied, ColonneEtat::Pied::somme);
        QVERIFY(!w->indiceTris()->isVisibleTo(w));
        // Fixed width: 120 first, then the slider's whole points.
        w->inspecteur()->findChild<QCheckBox *>(u"largeurFixe"_s)->click();
        QCOMPARE(w->saisie().etat().colonnes[0].largeur, std::optional<double>(120));
        w->inspecteur()->findChild<QSlider *>(u"largeur"_s)->setValue(88);
        QCOMPARE(w->saisie().etat().colonnes[0].largeur, std::optional<double>(88));
        QCOMPARE(w->inspecteur()->findChild<QLabel *>(u"texteLargeur"_s)->text(), u"88 pt"_s);
        // A width of 88 points gives a section of 88 pixels in the preview.
        QCOMPARE(w->apercu()->horizontalHeader()->sectionSize(0), 88);
        // Only the right-alignment bit is compared, because the value may also carry a vertical
        // alignment.
        QCOMPARE(w->apercu()->model()->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
                 int(Qt::AlignRight));
        // A text column: no sums; "Texte libre" shows its two texts.
        QTest::mouseClick(w->pastilleColonne(nom), Qt::LeftButton);
        // The same combo box is refilled for the new column, so `pied` stays valid. A text column
        // offers three footers against seven for a number, and an index from one list means
        // nothing in the other.
        QCOMPARE(pied->count(), 3);
        pied->setCurrentIndex(pied->findText(u"Texte libre"_s));
        Q_EMIT pied->activated(pied->currentIndex());
        QVERIFY(w->inspecteur()->findChild<QLineEdit *>(u"piedTexte"_s)->isVisibleTo(w));
        QCOMPARE(w->inspecteur()->findChild<QLabel *>(u"chemin"_s)->text(), u"Client › Nom"_s);

        // The displayed list: one record, its chip; ✕ leaves it, the menu takes it back.
        QVERIFY(w->pastilleSource());
        QCOMPARE(w->pastilleSource()->texte(), u"Liste affichée (1 fiche)"_s);
        // Leaving the list removes its chip, but the window keeps the records: the menu below can
        // put them back.
        QTest::mouseClick(w->pastilleSource()->findChild<QToolButton *>(u"quitterListe"_s), Qt::LeftButton);
        QVERIFY(!w->pastilleSource());
        QMenu *menuFiltre = w->boutonFiltre()->menu();
        // Emitted by hand so that the menu brings its entries up to date without being opened,
        // which would need a user to close it.
        Q_EMIT menuFiltre->aboutToShow();
        QStringList entrees;
        for (QAction *a : menuFiltre->actions())
            entrees.append(a->text());
        QCOMPARE(entrees, (QStringList{u"Liste affichée (1 fiches)"_s, u"Condition sur une colonne…"_s,
                                       u"Période sur « Date »"_s, u"Mois précédent"_s,
                                       u"Trimestre précédent"_s, u"Année précédente"_s}));
        entree(menuFiltre, u"Liste affichée (1 fiches)"_s)->trigger();
        QTRY_VERIFY(w->pastilleSource());
        // A period adds the hidden date column and its two conditions, shown as chips.
        Q_EMIT menuFiltre->aboutToShow();
        entree(menuFiltre, u"Mois précédent"_s)->trigger();
        QCOMPARE(w->saisie().etat().colonnes.size(), 4);
        QVERIFY(!w->saisie().etat().colonnes[3].visible);
        QStringList puces;
        // Three chips: the displayed list, the start of the period and its end.
        QTRY_COMPARE(w->barreFiltres()->findChildren<Pastille *>().size(), 3);
        for (auto *p : w->barreFiltres()->findChildren<Pastille *>())
            puces.append(p->texte());
        // A month starts on the 1st whatever the day the test runs, so the start can be checked up
        // to its day. The end depends on the month, so only its operator is compared.
        QVERIFY(puces.filter(u"Date ≥ 1 "_s).size() == 1 && puces.filter(u"Date ≤ "_s).size() == 1);
        QVERIFY(w->pastilleColonne(w->saisie().etat().colonnes[3].id)->attenuee());
        const QString capture = essai::capturer(w, u"etat-zones"_s);
        QVERIFY(!capture.isEmpty());

        // "Retirer la colonne": gone with its sort, the inspector back to its prompt.
        w->inspecteur()->findChild<QPushButton *>(u"retirerColonne"_s)->click();
        QVERIFY(w->saisie().choisie().isEmpty());
        QVERIFY(w->saisie().etat().tris.isEmpty());
        QVERIFY(!w->inspecteur()->isVisibleTo(w));
        delete w;
    }

    // The options bar follows the user: the tables of their tabs, the generic flag only for
    // the publisher's users; a stored report keeps its table.
    void barreDesOptions()
    {
        auto env = environnement();
        UtilisateurSession u;
        u.velcour = true;
        // `Comptabilité` is a tab of this user but must not be offered as a table, so the list is
        // not a mere copy of the tabs.
        u.onglets = {u"Factures"_s, u"Répertoire"_s, u"Comptabilité"_s};
        env.utilisateur = [u] { return std::optional(u); };
        QPointer<EtatWindow> w = new EtatWindow(
            FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {}, {}}, env);
        QVERIFY(w->generique());
        QStringList tables;
        for (int i = 0; i < w->table()->count(); ++i)
            tables.append(w->table()->itemData(i).toString());
        QVERIFY(tables.contains(u"Factures"_s) && tables.contains(u"Répertoire"_s));
        QVERIFY(!tables.contains(u"Comptabilité"_s));
        QCOMPARE(w->table()->currentData().toString(), u"Factures"_s);
        QVERIFY(w->table()->isEnabled());
        w->generique()->click();
        QVERIFY(w->saisie().etat().generique);
        // Without columns the table changes at once, without a question.
        const int repertoire = w->table()->findData(u"Répertoire"_s);
        w->table()->setCurrentIndex(repertoire);
        // Both calls are needed: the first moves the combo box, the second stands for the user's
        // choice, to which the window reacts.
        Q_EMIT w->table()->activated(repertoire);
        QTRY_COMPARE(w->saisie().etat().base, u"Répertoire"_s);
        // Changing the table starts a new definition, so the generic flag ticked a moment ago is
        // not carried over.
        QVERIFY(!w->saisie().etat().generique);
        // Gives the current definition back as a report picked from the list. From then on it
        // counts as an existing report and its table is locked.
        w->saisie().choisir(w->saisie().etat());
        QVERIFY(!w->table()->isEnabled());
        delete w;

        // A user without tabs or flag: the window's own table is still listed, alone, and the
        // generic box is not created at all, so `generique()` is null.
        env.utilisateur = [] { return std::optional(UtilisateurSession{}); };
        w = new EtatWindow(FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {}, {}}, env);
        QVERIFY(!w->generique());
        QCOMPARE(w->table()->count(), 1);
        delete w;
    }

    // Another table for a report with columns: the window asks in a message box; "Annuler"
    // keeps the report and its table, "Abandonner" starts a new one on the table chosen.
    void changementDeTableDemande()
    {
        auto env = environnement();
        UtilisateurSession u;
        u.onglets = {u"Factures"_s, u"Répertoire"_s};
        env.utilisateur = [u] { return std::optional(u); };
        QPointer<EtatWindow> w = new EtatWindow(surFactures(), env);
        w->show();
        w->saisie().basculerColonne({u"Numéro"_s}, u"texte"_s);
        // Kept to show after "Annuler" that the very same column is still there, not a new one on
        // the same field.
        const QString colonne = w->saisie().etat().colonnes.value(0).id;
        const int repertoire = w->table()->findData(u"Répertoire"_s);
        // `findData` gives -1 for a table that is not offered, and selecting -1 would empty the
        // combo box instead of asking the question.
        QVERIFY(repertoire >= 0);

        w->table()->setCurrentIndex(repertoire);
        Q_EMIT w->table()->activated(repertoire);
        QTRY_VERIFY(essai::boiteOuverte());
        QCOMPARE(essai::boiteOuverte()->text(), u"Abandonner les modifications de « Nouvel état » ?"_s);
        QStringList boutons;
        for (QAbstractButton *b : essai::boiteOuverte()->buttons())
            boutons.append(b->text());
        QVERIFY(boutons.contains(u"Abandonner"_s) && boutons.contains(u"Annuler"_s));
        essai::repondre(u"Annuler"_s);
        QTRY_VERIFY(!essai::boiteOuverte());
        // The combo box already showed the new table when the question came up, so refusing has to
        // move it back. This happens after the box closes, hence the wait.
        QTRY_COMPARE(w->table()->currentData().toString(), u"Factures"_s);
        QCOMPARE(w->saisie().etat().base, u"Factures"_s);
        QCOMPARE(w->saisie().etat().colonnes.value(0).id, colonne);

        w->table()->setCurrentIndex(repertoire);
        Q_EMIT w->table()->activated(repertoire);
        essai::repondre(u"Abandonner"_s);
        QTRY_COMPARE(w->saisie().etat().base, u"Répertoire"_s);
        QVERIFY(w->saisie().etat().colonnes.isEmpty());
        QCOMPARE(w->saisie().etat().nom, u"Nouvel état"_s);
        QCOMPARE(w->table()->currentData().toString(), u"Répertoire"_s);
        // The title still ends in Factures although the report is now on `Répertoire`: that part
        // follows the `FenetreEtat` the window was opened with, not the report's table.
        QCOMPARE(w->windowTitle(), u"Nouvel état — Factures"_s);
        delete w;
    }

    // Too narrow for its 1100 points: during its first seconds the window grows (here up to
    // the 800-wide offscreen screen); past them it keeps its size. Either way what does not
    // fit scrolls sideways, and only sideways: the content takes the height it is given.
    void largeur_data()
    {
        QTest::addColumn<int>("ecoule");
        QTest::addColumn<bool>("agrandie");
        QTest::newRow("à l'ouverture") << 0 << true;
        QTest::newRow("après 3 s") << 3000 << false;
    }

    void largeur()
    {
        QFETCH(int, ecoule);
        QFETCH(bool, agrandie);
        // The last argument replaces the window's clock with a fixed elapsed time, so both rows
        // run without really waiting: 0 ms is within the opening period and 3000 ms is past it.
        QPointer<EtatWindow> w = new EtatWindow(surFactures(), environnement(), nullptr,
                                                [ecoule] { return std::chrono::milliseconds(ecoule); });
        w->move(0, 40);
        w->resize(790, 760);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const int ecran = w->screen()->availableGeometry().width();
        // The test means something only on a screen narrower than the content. On a wider one the
        // window could reach 1100 points and nothing would scroll.
        QVERIFY(ecran < 1100);
        if (agrandie) {
            QTRY_COMPARE(w->frameGeometry().width(), ecran);
        } else {
            QCOMPARE(w->width(), 790);
            QCOMPARE(w->height(), 760);
        }
        DefilementHorizontal *d = w->defilement();
        QVERIFY(d->defile());
        QCOMPARE(d->widget()->width(), 1100);
        // The bar covers exactly what does not fit: with a viewport 790 wide it goes up to 1100 -
        // 790 = 310.
        QTRY_COMPARE(d->horizontalScrollBar()->maximum(), 1100 - d->viewport()->width());
        QCOMPARE(d->widget()->height(), d->viewport()->height());
        QVERIFY(!d->verticalScrollBar()->isVisible());
        delete w;
    }

    // The wheels: beside the caption while the preview is asked, over the table too while
    // it has no rows yet; in the bottom bar during an export, the bar disabled.
    void roues()
    {
        QPointer<EtatWindow> w = new EtatWindow(surFactures(), environnement());
        w->resize(1320, 840);
        w->show();
        QVERIFY(!w->activiteApercu()->isVisible() && !w->activiteTable()->isVisible());
        QVERIFY(!w->activiteExport()->isVisible());
        // One slow answer, set before the column is added, so that it falls on the preview request
        // which that column causes.
        donneesLentes(800, 1);
        w->saisie().basculerColonne({u"Numéro"_s}, u"texte"_s);
        QTRY_VERIFY(w->saisie().chargement());
        QVERIFY(w->activiteApercu()->isVisible() && w->activiteApercu()->tourne());
        QVERIFY(w->activiteTable()->isVisible());
        // The caption stays empty while the first answer is awaited; there is no row count to give
        // yet.
        QVERIFY(w->legende()->text().isEmpty());
        QTRY_VERIFY(!w->saisie().chargement());
        QVERIFY(!w->activiteApercu()->isVisible() && !w->activiteTable()->isVisible());
        QCOMPARE(w->apercu()->model()->rowCount(), 3);

        // Rows on screen: only the caption's wheel while the next ones come.
        donneesLentes(800, 1);
        w->saisie().basculerColonne({u"Montant HT"_s}, u"nombre"_s);
        QTRY_VERIFY(w->saisie().chargement());
        QVERIFY(w->activiteApercu()->isVisible());
        QVERIFY(!w->activiteTable()->isVisible());
        // The preview must be finished before the next delay is set. Otherwise the single slow
        // answer could go to it, and the export would be over before its wheel is checked.
        QTRY_VERIFY(!w->saisie().chargement());

        donneesLentes(800, 1);
        w->boutonExport(EtatSaisie::Format::csv)->click();
        QTRY_VERIFY(w->saisie().exportEnCours());
        QVERIFY(w->activiteExport()->isVisible());
        QVERIFY(!w->boutonExport(EtatSaisie::Format::pdf)->isEnabled());
        QVERIFY(!w->findChild<QPushButton *>(u"cadre"_s)->isEnabled());
        QVERIFY(!essai::capturer(w, u"etat-export"_s).isEmpty());
        QTRY_VERIFY(!w->saisie().exportEnCours());
        QVERIFY(!w->activiteExport()->isVisible());
        QVERIFY(w->boutonExport(EtatSaisie::Format::pdf)->isEnabled());
        QVERIFY(QFile::exists(telechargements.filePath(u"Nouvel état.csv"_s)));
        delete w;
    }
};

// The class uses `Q_OBJECT` inside a `.cpp`, so the code generated by moc must be included here,
// after the class. Without it the test's meta-object would be undefined at link time.
TAVOREL_ESSAI_MAIN_IHM(tst_EtatWindow)
#include "tst_EtatWindow.moc"
