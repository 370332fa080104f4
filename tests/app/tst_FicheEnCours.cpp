/*
 * Runs record windows through a data table of cases and a list of free scenarios, against one
 * running application and the bench's server. The application is kept from one row to the next:
 * init resets the server and restores the company, and cleanup lets saves finish before it
 * destroys boxes and windows. Each table row works through the functions held by a FicheEssai,
 * then judges the result by the requests in the server journal and, in several cases, by what the
 * window still shows.
 */
#include "EnvironnementEssai.h"
#include "FichesEnCours.h"
#include "ParcoursApp.h"

#include "app/Sortie.h"
#include "app/TavorelApp.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/EnregistrementsEnVol.h"
#include "session/AuthViewModel.h"

#include "BancApp.h"
#include "BoiteMessage.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(FicheEssai)
Q_DECLARE_METATYPE(ScenarioFiche)

namespace {

// The switch in table() has no default, so a value added here needs its own branch there and its
// own line in table_data().
enum class Cas {
    avantInstallation,
    deplacementPendantAction,
    abandonPuisEnregistrement,
    quitterAvecModification,
    changementSocietePuisFermeture,
};

} // namespace

// The macro specialises a Qt template, so it has to stand at global scope, outside the unnamed
// namespace that holds the enum.
Q_DECLARE_METATYPE(Cas)

// Every record window acts on the record the user acted on: nothing before the record is
// installed; a move while a save runs leaves the save on its record; edits dropped with "Ne pas
// enregistrer" never reach the next record; quitting or closing after a company switch asks
// before a pending edit is lost.
class tst_FicheEnCours : public QObject
{
    Q_OBJECT

    BancApp banc;
    // Null before the first init and after cleanup drops it; init takes null as the order to build
    // a new one.
    std::unique_ptr<essai::Application> app;
    // Goes null when the window is destroyed, so cleanup does not delete it again after destroying
    // its top-level window.
    QPointer<QWidget> fenetre;
    // The last scenario quit the application.
    bool quittee = false;

    // The save requests the server took for this window.
    QList<RequeteRecue> envois(const FicheEssai &f) const
    {
        // Requests come back in journal order, so constFirst() is the earliest save. An empty
        // action accepts any action at that point, and estEnregistrement, when set, has the last
        // word.
        QList<RequeteRecue> r;
        for (const RequeteRecue &q : banc.serveur.journal())
            if (q.point == f.pointEnregistrement &&
                (f.actionEnregistrement.isEmpty() ||
                 q.champ(u"action"_s) == f.actionEnregistrement) &&
                (!f.estEnregistrement || f.estEnregistrement(q)))
                r.append(q);
        return r;
    }

    // A row may end in another company, for example 5 after changementSocietePuisFermeture. The
    // waits are needed because the next row opens its window from the management view.
    void revenirChezMarie()
    {
        AuthViewModel &auth = app->demarrage->application().authVM();
        if (!auth.societe() || auth.societe()->id != 3)
            auth.choisirSociete({3, u"Atelier Durand"_s});
        QTRY_COMPARE_WITH_TIMEOUT(essai::racine(app->fenetre.get())->ecran(),
                                  GestionRootView::Ecran::gestion, 15000);
        QTRY_VERIFY(app->fenetre->findChild<GestionView *>());
    }

    // Null means either that no window opened or that its record was not ready within 15 s;
    // callers check it before going on.
    QWidget *ouvrirPrete(const FicheEssai &f)
    {
        QWidget *w = f.ouvrir();
        if (!w || !essai::attendreQue([&] { return f.pret(w); }, 15000))
            return nullptr;
        return w;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }

    void init()
    {
        if (!app) {
            banc.remettreAZero();
            app = std::make_unique<essai::Application>();
            essai::lancerDansLaGestion(*app);
            return;
        }
        // The sessions entry is read before the reset and put back after it, because the
        // application still running was signed in under it.
        const QJsonValue sessions = banc.serveur.etat(u"sessions"_s);
        banc.serveur.reinitialiser();
        banc.serveur.definir(u"sessions"_s, sessions);
        // Reads memoised during an earlier row would otherwise outlive the server reset.
        APIClient::shared().memoLectures().invalider(QString());
        revenirChezMarie();
    }

    void cleanup()
    {
        // Delays are lifted first, so that they do not slow the saves awaited next.
        banc.serveur.effacerPannes();
        // Whatever is on its way ends before the next case.
        QVERIFY(essai::attendreQue([] { return !EnregistrementsEnVol::shared().occupe(); }, 20000));
        while (QMessageBox *b = essai::boiteOuverte())
            delete b;
        // Scenarios can open windows that never reach the fenetre field; their guards lead to
        // them. The main window is spared because the application owns it.
        for (ControleurFermetureFiche *g : ControleurFermetureFiche::gardes())
            if (g->fenetre() && g->fenetre() != app->fenetre.get())
                delete g->fenetre();
        delete fenetre;
        if (QTest::currentTestFailed() || std::exchange(quittee, false))
            app.reset();
    }

    void cleanupTestCase() { app.reset(); }

    void table_data()
    {
        QTest::addColumn<FicheEssai>("fiche");
        QTest::addColumn<Cas>("cas");
        const std::pair<Cas, const char *> cas[] = {
            {Cas::avantInstallation, "agir avant l'installation"},
            {Cas::deplacementPendantAction, "déplacement pendant l'enregistrement"},
            {Cas::abandonPuisEnregistrement, "ne pas enregistrer puis enregistrer"},
            {Cas::quitterAvecModification, "quitter avec une modification"},
            {Cas::changementSocietePuisFermeture, "changer de société puis fermer"},
        };
        for (const FicheEssai &f : std::as_const(essai::fichesEssai()))
            for (const auto &[c, nom] : cas) {
                // These two cases need a next record to move to. A record type with suivant gets
                // five rows, one without gets three.
                if (!f.suivant && (c == Cas::deplacementPendantAction ||
                                   c == Cas::abandonPuisEnregistrement))
                    continue;
                QTest::newRow(qPrintable(f.nom + u" / "_s + QString::fromUtf8(nom))) << f << c;
            }
    }

    void scenarios_data()
    {
        QTest::addColumn<ScenarioFiche>("scenario");
        for (const ScenarioFiche &s : std::as_const(essai::scenariosFiches()))
            QTest::newRow(qPrintable(s.nom)) << s;
    }

    void scenarios()
    {
        QFETCH(ScenarioFiche, scenario);
        ScenePartagee scene{banc, *app};
        scenario.jouer(scene);
        // Handed to cleanup, which then discards the application instead of reusing it.
        quittee = scene.quittee;
    }

    void table()
    {
        QFETCH(FicheEssai, fiche);
        QFETCH(Cas, cas);
        switch (cas) {
        case Cas::avantInstallation: {
            // The load held back: save and move do nothing until the record is in place.
            Panne lente;
            lente.point = fiche.pointChargement;
            lente.action = fiche.actionChargement;
            lente.delaiMs = 1500;
            lente.fois = -1;
            // The delay must be in place before ouvrir(), which starts the load.
            banc.serveur.panne(lente);
            banc.serveur.effacerJournal();
            fenetre = fiche.ouvrir();
            QVERIFY(fenetre);
            // Proves the load is still held; otherwise the save and move below would not be early
            // at all.
            QVERIFY(!fiche.pret(fenetre));
            fiche.enregistrer(fenetre);
            if (fiche.suivant)
                fiche.suivant(fenetre);
            QTRY_VERIFY_WITH_TIMEOUT(fiche.pret(fenetre), 20000);
            const qint64 id = fiche.idAffiche(fenetre);
            banc.serveur.effacerPannes();
            // Checked after installation, so an early save that was merely postponed until the
            // record arrived would show up too.
            QVERIFY(envois(fiche).isEmpty());
            // Once installed, the record saves as itself.
            fiche.modifier(fenetre, u"Prête"_s);
            fiche.enregistrer(fenetre);
            QTRY_VERIFY_WITH_TIMEOUT(!envois(fiche).isEmpty(), 15000);
            QCOMPARE(fiche.idEnvoye(envois(fiche).constFirst()), std::optional<qint64>(id));
            break;
        }
        case Cas::deplacementPendantAction: {
            fenetre = ouvrirPrete(fiche);
            QVERIFY(fenetre);
            // Read before the move, since the window may show another record afterwards.
            const qint64 id = fiche.idAffiche(fenetre);
            Panne lente;
            lente.point = fiche.pointEnregistrement;
            lente.action = fiche.actionEnregistrement;
            lente.delaiMs = 1500;
            // Holding the save for 1500 ms leaves it in flight when suivant() is called.
            banc.serveur.panne(lente);
            banc.serveur.effacerJournal();
            fiche.modifier(fenetre, u"Pendant"_s);
            fiche.enregistrer(fenetre);
            fiche.suivant(fenetre);
            QTRY_VERIFY_WITH_TIMEOUT(!envois(fiche).isEmpty(), 15000);
            const RequeteRecue q = envois(fiche).constFirst();
            QCOMPARE(fiche.idEnvoye(q), std::optional<qint64>(id));
            QVERIFY(fiche.porte(q, u"Pendant"_s));
            // The journal is scanned only once no save is left, so a late one is counted. Requests
            // for other records are accepted as long as they do not carry the edited text.
            QVERIFY(essai::attendreQue(
                [] { return !EnregistrementsEnVol::shared().occupe(); }, 20000));
            // Nothing of the edit went to another record.
            for (const RequeteRecue &r : envois(fiche))
                QVERIFY(!fiche.porte(r, u"Pendant"_s) ||
                        fiche.idEnvoye(r) == std::optional<qint64>(id));
            break;
        }
        case Cas::abandonPuisEnregistrement: {
            fenetre = ouvrirPrete(fiche);
            QVERIFY(fenetre);
            const qint64 id = fiche.idAffiche(fenetre);
            banc.serveur.effacerJournal();
            fiche.modifier(fenetre, u"Abandonné"_s);
            fiche.suivant(fenetre);
            essai::repondre(u"Ne pas enregistrer"_s);
            // Readiness alone could still describe the old record, so the id must have changed as
            // well.
            QTRY_VERIFY_WITH_TIMEOUT(fiche.pret(fenetre) && fiche.idAffiche(fenetre) != id,
                                     15000);
            QVERIFY(!fiche.montre(fenetre, u"Abandonné"_s));
            // Nothing has been edited on this record: sending no request passes, and so does
            // sending one without the dropped text.
            fiche.enregistrer(fenetre);
            ControleurFermetureFiche *garde = ControleurFermetureFiche::de(fenetre->window());
            QVERIFY(garde);
            QVERIFY(!garde->modificationsEnAttente());
            QVERIFY(essai::attendreQue(
                [] { return !EnregistrementsEnVol::shared().occupe(); }, 20000));
            for (const RequeteRecue &r : envois(fiche))
                QVERIFY2(!fiche.porte(r, u"Abandonné"_s), qPrintable(r.point));
            break;
        }
        case Cas::quitterAvecModification: {
            fenetre = ouvrirPrete(fiche);
            QVERIFY(fenetre);
            banc.serveur.effacerJournal();
            fiche.modifier(fenetre, u"Quitter"_s);
            // The call returns false before the question is answered; the answer comes on the next
            // line.
            QVERIFY(!Sortie::quitter());
            essai::repondre(u"Annuler"_s);
            QTRY_VERIFY(!essai::boiteOuverte());
            // The pointer is tested first because it would be null had the window been destroyed.
            QVERIFY(fenetre && fenetre->isVisible());
            QVERIFY(fiche.montre(fenetre, u"Quitter"_s));
            QVERIFY(envois(fiche).isEmpty());
            break;
        }
        case Cas::changementSocietePuisFermeture: {
            fenetre = ouvrirPrete(fiche);
            QVERIFY(fenetre);
            banc.serveur.effacerJournal();
            fiche.modifier(fenetre, u"Ailleurs"_s);
            app->demarrage->application().authVM().choisirSociete({5, u"Durand Négoce"_s});
            // The close must come after the switch has taken effect, so that the edit is pending
            // under company 5 while its record was opened under 3.
            QTRY_COMPARE(app->demarrage->application().authVM().societe()->id, qint64(5));
            fenetre->window()->close();
            essai::repondre(u"Annuler"_s);
            QTRY_VERIFY(!essai::boiteOuverte());
            QVERIFY(fenetre && fenetre->isVisible());
            QVERIFY(fiche.montre(fenetre, u"Ailleurs"_s));
            QVERIFY(envois(fiche).isEmpty());
            break;
        }
        }
    }
};

// The class is declared in a .cpp, so its moc output has to be included here for Q_OBJECT to link.
TAVOREL_ESSAI_MAIN_IHM(tst_FicheEnCours)
#include "tst_FicheEnCours.moc"
