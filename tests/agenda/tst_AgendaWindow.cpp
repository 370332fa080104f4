/*
 * Drives the agenda event's state and its window against a test server, then checks both what the
 * interface holds and which save requests the server logged. The bench is started once for the
 * run; before each test the user is connected again and the close counter goes back to zero. Tests
 * on the state alone get a started AgendaEtat with a fixed clock, while those on widgets build an
 * AgendaWindow and reach the same state through it. Edits go in by copying the entry, changing the
 * copy and handing it back with setV.
 */
#include "Attente.h"
#include "BoiteMessage.h"
#include "BancApp.h"
#include "CaptureFenetre.h"
#include "ConnexionMarie.h"
#include "ListesAutreSociete.h"
#include "EnvironnementEssai.h"

#include "agenda/AgendaWindow.h"
#include "commun/BoutonAvecHover.h"
#include "compta/ChampDateCompta.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/OrigineFiche.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The agenda event window against the test server: loading an event, saving new and existing
// ones and finding them again, the refusals before sending, the neighbours, the form's rules.
class tst_AgendaWindow : public QObject
{
    Q_OBJECT

    BancApp banc;
    // Environments hold the address of these two objects, so they have to outlive the states and
    // windows built on them. init() does not rebuild `gestion`: ids shown that one test sets stay
    // for the next, which is why the tests on neighbours set their own.
    AuthViewModel auth;
    GestionState gestion;
    // Counts the calls of the `fermer` callback that etat() installs. Windows built directly get
    // no such callback and leave it alone.
    int fermetures = 0;

    // Loading is already under way when this returns, so callers wait with attendrePret before
    // reading what the server sends. The clock is fixed at 15:40, which gives a new event the
    // hours 15:40 to 16:40 whenever the test runs.
    std::unique_ptr<AgendaEtat> etat(FenetreAgenda f)
    {
        AgendaEtat::Environnement e;
        e.auth = &auth;
        e.gestion = &gestion;
        e.fermer = [this] { ++fermetures; };
        e.horloge = [] { return QTime(15, 40); };
        auto a = std::make_unique<AgendaEtat>(f, std::move(e));
        a->demarrer();
        return a;
    }

    // An error ends the wait as well as a success: true means that loading is over, not that the
    // event is there. Callers that care check pret() or erreur() afterwards.
    static bool attendrePret(AgendaEtat &a)
    {
        return essai::attendreQue([&] { return a.pret() || a.erreur().has_value(); }, 10000);
    }

    // Tests compare absolute counts on this list, so they count on the server's log holding no
    // save when they begin.
    QList<RequeteRecue> enregistrements() const { return banc.requetes(u"enregistrer"_s); }

    // The window on event 701, installed, with `commentaires` typed; none when it never loads.
    std::unique_ptr<AgendaWindow> fenetreModifiee(const QString &commentaires)
    {
        AgendaEtat::Environnement e;
        e.auth = &auth;
        e.gestion = &gestion;
        auto w = std::make_unique<AgendaWindow>(FenetreAgenda{701, std::nullopt, std::nullopt}, e);
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()) || !attendrePret(w->etat()))
            return nullptr;
        // v() is copied, and the change reaches the state through setV alone; that is what turns
        // the event into a modified one.
        AgendaSaisie v = w->etat().v();
        v.commentaires = commentaires;
        w->etat().setV(v);
        return w;
    }

private Q_SLOTS:
    // A failure here makes Qt Test skip all the tests of the class, none of which can do without
    // the server.
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        QVERIFY(essai::connecterMarie(banc, auth));
        fermetures = 0;
    }

    void chargeUnEvenement()
    {
        auto a = etat({702, std::nullopt, std::nullopt});
        QVERIFY(attendrePret(*a));
        QVERIFY(a->pret());
        QCOMPARE(a->code(), u"AG702"_s);
        QCOMPARE(a->v().date, QDate(2026, 3, 9));
        QVERIFY(a->v().plusieursJours);
        QVERIFY(a->v().journee);
        QVERIFY(a->v().rappel);
        QVERIFY(!a->modifiee());
        QCOMPARE(a->titre(), u"Agenda "_s);
        // Server values first sorted with those typed into events: "Visite 2" before "Visite 10".
        QVERIFY(essai::attendreQue([&] { return !a->types().isEmpty(); }, 10000));
        // The comparison is exact, so it fixes the order and the duplicates too: "Visite 2" and
        // "visite 2" differ by case and both stay.
        QCOMPARE(a->types(), (QStringList{u"Appel"_s, u"Salon"_s, u"Visite 2"_s, u"visite 2"_s,
                                         u"Visite 10"_s}));
        QCOMPARE(a->categories(), (QStringList{u"Client"_s, u"Fournisseur"_s, u"Prospect"_s}));
        // The company travels either as a form field or as a query parameter, the field being
        // looked at first. A request with neither gives an empty string and fails the test.
        for (const RequeteRecue &q : banc.serveur.journal())
            QCOMPARE(q.champ(u"societe"_s).isEmpty() ? q.parametre(u"societe"_s) : q.champ(u"societe"_s),
                     u"3"_s);
    }

    // The proposals are the window's company's: another company chosen while its lists are
    // asked, that company's lists in the shared cache when the replies come, changes nothing.
    void listesApresChangementDeSociete()
    {
        // The delay has to be in place before demarrer(), so that the lists are still unanswered
        // when the company changes.
        essai::listesEnRetard(banc);
        // The main window's state, its cache empty.
        GestionState principale;
        // Built by hand because etat() would pass the shared `gestion`. `principale` is declared
        // before the state, hence destroyed after it.
        AgendaEtat::Environnement e;
        e.auth = &auth;
        e.gestion = &principale;
        e.horloge = [] { return QTime(15, 40); };
        auto a = std::make_unique<AgendaEtat>(FenetreAgenda{702, std::nullopt, std::nullopt},
                                              std::move(e));
        a->demarrer();
        // "Négoce" belongs to company 5 alone: finding it in the lists compared below would mean
        // they had come from the shared cache.
        QVERIFY(essai::listesDeLaSociete5(banc, auth, principale, false,
                                          {{u"Type Contact"_s, {{u"9"_s, u"Négoce"_s}}},
                                           {u"Catégorie"_s, {{u"9"_s, u"Négoce"_s}}}}));
        QVERIFY(essai::attendreQue([&] { return !a->types().isEmpty(); }, 10000));
        QCOMPARE(a->types(), (QStringList{u"Appel"_s, u"Salon"_s, u"Visite 2"_s, u"visite 2"_s,
                                         u"Visite 10"_s}));
        QCOMPARE(a->categories(), (QStringList{u"Client"_s, u"Fournisseur"_s, u"Prospect"_s}));
    }

    void introuvable()
    {
        auto a = etat({999, std::nullopt, std::nullopt});
        QVERIFY(attendrePret(*a));
        QVERIFY(!a->pret());
        QCOMPARE(a->erreur(), AgendaEtat::texteIntrouvable);
    }

    // A new event is sent with "Utilisateur", found again by the code the server gave, then
    // is an existing event; saved again unchanged it sends nothing and closes.
    void nouvelEvenement()
    {
        // Id 0 with a fresh UUID opens a new event, and the third value, 101, arrives in the entry
        // as idRepertoire.
        auto a = etat({0, QUuid::createUuid(), 101});
        QVERIFY(attendrePret(*a));
        QVERIFY(essai::attendreQue([&] { return !a->types().isEmpty(); }, 10000));
        QCOMPARE(a->titre(), u"Nouvel événement"_s);
        QCOMPARE(a->v().heureDebut, u"15:40"_s);
        QCOMPARE(a->v().heureFin, u"16:40"_s);
        QCOMPARE(a->v().idRepertoire, 101);
        // The hours and the idRepertoire filled in at opening are no edits: closing such a window
        // has nothing to ask.
        QVERIFY(!a->modifiee());
        AgendaSaisie v = a->v();
        v.type = u"Appel"_s;
        a->setV(v);
        const bool enregistre = essai::attendre(a->enregistrer(true)).valeur.value_or(false);
        // Compared before the result so that a failed save prints its message and not just a
        // false.
        QCOMPARE(a->erreur().value_or(QString()), QString());
        QVERIFY(enregistre);
        const QList<RequeteRecue> envois = enregistrements();
        QCOMPARE(envois.size(), 1);
        // The empty code is what marks a creation; an update carries the event's code, as in
        // enregistreMaisIntrouvable(). The hour typed as 15:40 is sent with seconds.
        QCOMPARE(envois.first().champ(u"code"_s), QString());
        QCOMPARE(envois.first().champ(u"post"_s), u"Agenda"_s);
        QCOMPARE(envois.first().champ(u"Utilisateur"_s), u"DURAND Marie"_s);
        QCOMPARE(envois.first().champ(u"Heure Début"_s), u"15:40:00"_s);
        QCOMPARE(envois.first().champ(u"Type Contact"_s), u"Appel"_s);
        QCOMPARE(fermetures, 1);
        QCOMPARE(a->id(), 704);
        QCOMPARE(a->code(), u"AG704"_s);
        QCOMPARE(a->v().type, u"Appel"_s);
        QCOMPARE(a->v().date, QDate::currentDate());
        QVERIFY(!a->modifiee());
        QVERIFY(essai::attendre(a->enregistrer(true)).valeur.value_or(false));
        // Still the one request of the first save, while the close counter goes from 1 to 2: the
        // second call succeeds without reaching the server.
        QCOMPARE(enregistrements().size(), 1);
        QCOMPARE(fermetures, 2);
    }

    // Saved but kept out of the list: the window says so, stops counting as modified, and the
    // next save updates the record the server made instead of creating another.
    void enregistreMaisIntrouvable()
    {
        banc.serveur.definir(u"lignesOngletsCachees"_s, true);
        // Ids the other tests' saves never gave (the client's list cache outlives a test).
        banc.serveur.definir(u"lignesOngletsHors"_s, QJsonArray{QJsonObject{{u"Id"_s, 799}}});
        auto a = etat({0, QUuid::createUuid(), std::nullopt});
        QVERIFY(attendrePret(*a));
        // The result is false although the server did create the record, since the event could not
        // be read back; the window therefore stays open and `fermetures` remains 0.
        QVERIFY(!essai::attendre(a->enregistrer(true)).valeur.value_or(false));
        QCOMPARE(a->erreur(), AgendaEtat::texteNonRetrouve);
        QVERIFY(!a->modifiee());
        QCOMPARE(fermetures, 0);
        AgendaSaisie v = a->v();
        v.commentaires = u"Rappeler"_s;
        a->setV(v);
        QVERIFY(!essai::attendre(a->enregistrer(false)).valeur.value_or(false));
        const QList<RequeteRecue> envois = enregistrements();
        QCOMPARE(envois.size(), 2);
        // The server numbers on from the 799 put in above, so the record it made is 800. Its code
        // makes the second save an update, and "Utilisateur" goes with creations.
        QCOMPARE(envois.at(1).champ(u"code"_s), u"AG800"_s);
        QVERIFY(!envois.at(1).aChamp(u"Utilisateur"_s));
        // The 799 put in and the 800 created: a second creation would have made three.
        QCOMPARE(banc.serveur.etat(u"lignesOngletsHors"_s).toArray().size(), 2);
    }

    void refusAvantEnvoi_data()
    {
        QTest::addColumn<bool>("sansDate");
        QTest::addColumn<bool>("journee");
        QTest::addColumn<QString>("heure");
        QTest::addColumn<QString>("erreur");
        // Each refused row has one defect, so the message can come from that alone: the hour is
        // valid where the date is missing. In the last row the all-day flag makes an empty hour
        // acceptable.
        QTest::newRow("sans date") << true << false << u"9:30"_s << AgendaEtat::texteDateManquante;
        QTest::newRow("25:00") << false << false << u"25:00"_s << AgendaEtat::texteHeureIllisible;
        QTest::newRow("journée sans heure") << false << true << QString() << QString();
    }
    void refusAvantEnvoi()
    {
        QFETCH(bool, sansDate);
        QFETCH(bool, journee);
        QFETCH(QString, heure);
        QFETCH(QString, erreur);
        auto a = etat({701, std::nullopt, std::nullopt});
        QVERIFY(attendrePret(*a));
        AgendaSaisie v = a->v();
        if (sansDate)
            v.date.reset();
        v.journee = journee;
        v.heureDebut = heure;
        a->setV(v);
        const bool ok = essai::attendre(a->enregistrer(false)).valeur.value_or(false);
        // An empty expected message stands for success: the save must then return true and send
        // one request, where a refusal sends none.
        QCOMPARE(ok, erreur.isEmpty());
        QCOMPARE(a->erreur().value_or(QString()), erreur);
        QCOMPARE(enregistrements().size(), erreur.isEmpty() ? 1 : 0);
    }

    void voisins_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<std::optional<qint64>>("precedent");
        QTest::addColumn<std::optional<qint64>>("suivant");
        // Qt Test checks the type of each value against its column, hence the explicit qint64 and
        // optional: a plain 701 is an int and would be rejected.
        QTest::newRow("premier") << qint64(701) << std::optional<qint64>() << std::optional<qint64>(702);
        QTest::newRow("dernier") << qint64(703) << std::optional<qint64>(702) << std::optional<qint64>();
        QTest::newRow("absent") << qint64(999) << std::optional<qint64>() << std::optional<qint64>();
    }
    void voisins()
    {
        QFETCH(qint64, id);
        QFETCH(std::optional<qint64>, precedent);
        QFETCH(std::optional<qint64>, suivant);
        gestion.definirIdsAffiches(u"Agenda"_s, {701, 702, 703});
        auto a = etat({id, std::nullopt, std::nullopt});
        // Compared before loading ends: the neighbours come from the ids shown, in their order,
        // and not from the server. That is also why 999, absent from them, has none.
        QCOMPARE(a->voisins(), std::pair(precedent, suivant));
        // Its loads end before the next test resets the server under them.
        QVERIFY(attendrePret(*a));
    }

    // Moving with edits: "Enregistrer" saves then moves; an unchanged event moves at once.
    void naviguer()
    {
        gestion.definirIdsAffiches(u"Agenda"_s, {701, 702, 703});
        AgendaEtat::Environnement e;
        e.auth = &auth;
        e.gestion = &gestion;
        AgendaWindow w({701, std::nullopt, std::nullopt}, e);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(attendrePret(w.etat()));
        essai::attendre(w.naviguer(702));
        // The id changes with the move itself, whereas the code comes with the server's reply and
        // has to be waited for.
        QCOMPARE(w.etat().id(), 702);
        QVERIFY(essai::attendreQue([&] { return w.etat().code() == u"AG702"_s; }, 10000));
        AgendaSaisie v = w.etat().v();
        v.commentaires = u"Modifié"_s;
        w.etat().setV(v);
        // A bound of 0 hands control back while the question is open. Waiting for the end here
        // would block, since the answer is given by the next statement.
        auto tache = essai::attendre(w.naviguer(703), 0);
        essai::repondre(u"Enregistrer"_s);
        QTRY_COMPARE(w.etat().id(), 703);
        QCOMPARE(enregistrements().size(), 1);
        // The code is that of the event being left: the save must go out before the window takes
        // the id of the next one.
        QCOMPARE(enregistrements().first().champ(u"code"_s), u"AG702"_s);
        QVERIFY(essai::attendreQue([&] { return w.etat().code() == u"AG703"_s; }, 10000));
    }

    // One save of the toolbar is one write in flight: what quitting waits for says so.
    void unEnregistrementEnVol()
    {
        const auto w = fenetreModifiee(u"Une fois"_s);
        QVERIFY(w);
        Panne lente;
        lente.point = u"enregistrer"_s;
        // Holds the reply back long enough for the write to be seen in flight; the delay is scaled
        // like the other bounds for slow machines.
        lente.delaiMs = essai::delaiEchelle(1500);
        banc.serveur.panne(lente);
        auto *enregistrer = w->barre()->boutonEnregistrer();
        QTRY_VERIFY(enregistrer->isEnabled());
        QTest::mouseClick(enregistrer, Qt::LeftButton);
        // The request must have reached the server before the list of pending writes is read, or
        // the check could run ahead of the click's effect.
        QTRY_VERIFY(!enregistrements().isEmpty());
        QCOMPARE(EnregistrementsEnVol::shared().enAttente(), QStringList{u"Un enregistrement"_s});
        QVERIFY(essai::attendreQue([] { return !EnregistrementsEnVol::shared().occupe(); }, 20000));
        QCOMPARE(enregistrements().size(), 1);
        banc.serveur.effacerPannes();
    }

    // Moving away from edits asks first: "Ne pas enregistrer" drops them, "Annuler" stays.
    void naviguerSansEnregistrer_data()
    {
        QTest::addColumn<QString>("reponse");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("commentaires");
        // Once the draft is dropped, the comments expected are those of event 703, which are
        // empty; after "Annuler" the draft is still in event 701.
        QTest::newRow("ne pas enregistrer") << u"Ne pas enregistrer"_s << qint64(703) << QString();
        QTest::newRow("annuler") << u"Annuler"_s << qint64(701) << u"Brouillon"_s;
    }
    void naviguerSansEnregistrer()
    {
        QFETCH(QString, reponse);
        QFETCH(qint64, id);
        QFETCH(QString, commentaires);
        const auto w = fenetreModifiee(u"Brouillon"_s);
        QVERIFY(w);
        auto tache = essai::attendre(w->naviguer(703), 0);
        essai::repondre(reponse);
        QTRY_COMPARE(w->etat().id(), id);
        QTRY_COMPARE(w->etat().v().commentaires, commentaires);
        QVERIFY(
            essai::attendreQue([&] { return w->etat().pret() && !w->etat().erreur(); }, 10000));
        QCOMPARE(enregistrements().size(), 0);
    }

    // The form's shape follows the event, and its flags keep their rules.
    void formulaire()
    {
        AgendaEtat::Environnement e;
        e.auth = &auth;
        e.gestion = &gestion;
        // Half an hour before midnight, so that the default end hour, one hour later, has to wrap
        // round to 00:30.
        e.horloge = [] { return QTime(23, 30); };
        // An event no other test saves (the client's list cache outlives a test).
        AgendaWindow w({703, std::nullopt, std::nullopt}, e);
        w.resize(620, 560);
        w.show();
        QVERIFY(attendrePret(w.etat()));
        // The widgets are found by object name: renaming one in the form gives a null pointer
        // here, not a compile error.
        auto *plusieurs = w.findChild<QCheckBox *>(u"plusieursJours"_s);
        auto *journee = w.findChild<QCheckBox *>(u"journee"_s);
        auto *dateFin = w.findChild<ChampDateCompta *>(u"dateFin"_s);
        auto *debut = w.findChild<QLineEdit *>(u"heureDebut"_s);
        auto *enlever = w.findChild<QToolButton *>(u"enlever"_s);
        QCOMPARE(debut->text(), u"14:00"_s);
        // "Infos et Données" of the event shown.
        auto *donnees = w.findChild<QToolButton *>(u"boutonDonneesFiche"_s);
        QVERIFY(donnees && donnees->isEnabled());
        // isHidden() tells whether the widget itself was hidden, whatever its parents' state, so
        // it holds even if the window is not yet on screen.
        QVERIFY(dateFin->isHidden());
        QVERIFY(enlever->isHidden());
        QVERIFY(essai::attendreQue([&] { return !w.etat().types().isEmpty(); }, 10000));
        QVERIFY(!essai::capturer(&w, u"agenda-evenement"_s).isEmpty());

        plusieurs->click();
        QVERIFY(!dateFin->isHidden());
        QCOMPARE(w.etat().v().dateFin, w.etat().v().date);
        QVERIFY(w.etat().modifiee());
        QVERIFY(w.windowTitle().endsWith(u" — Modifié"_s));
        // Unticking clears the end date in the entry and does not merely hide its field, so no
        // leftover date can be saved.
        plusieurs->click();
        QVERIFY(!w.etat().v().dateFin);

        journee->click();
        QVERIFY(!debut->isVisible());
        QCOMPARE(w.etat().v().heureDebut, QString());
        // The hours were cleared by the first click, so unticking fills them from the clock:
        // 23:30, not the event's former 14:00.
        journee->click();
        QCOMPARE(w.etat().v().heureDebut, u"23:30"_s);
        QCOMPARE(w.etat().v().heureFin, u"00:30"_s);

        auto *unite = w.findChild<QComboBox *>(u"rappelUnite"_s);
        QVERIFY(!unite->isEnabled());
        AgendaSaisie v = w.etat().v();
        v.rappel = true;
        // The combo box has no entry for 7: it must show no choice, index -1, rather than pass for
        // another unit.
        v.rappelUnite = 7;
        v.idRepertoire = 101;
        w.etat().setV(v);
        QVERIFY(!enlever->isHidden());
        QVERIFY(unite->isEnabled());
        QCOMPARE(unite->currentIndex(), -1);

        // Zero is the value for no link: the click resets the id, and the button, shown for 101,
        // hides again.
        enlever->click();
        QCOMPARE(w.etat().v().idRepertoire, 0);
        QVERIFY(enlever->isHidden());
    }

    void nouveauCapture()
    {
        AgendaEtat::Environnement e;
        e.auth = &auth;
        e.gestion = &gestion;
        AgendaWindow w({0, QUuid::createUuid(), std::nullopt}, e);
        w.resize(620, 560);
        w.show();
        QVERIFY(attendrePret(w.etat()));
        // An exact comparison, so it also proves that a new event opens without the " — Modifié"
        // suffix.
        QCOMPARE(w.windowTitle(), u"Nouvel événement"_s);
        QVERIFY(!essai::capturer(&w, u"agenda-nouvel-evenement"_s).isEmpty());
    }
};

// The class declares Q_OBJECT in a .cpp file, so the meta-object code generated for it has to be
// included after it.
TAVOREL_ESSAI_MAIN_IHM(tst_AgendaWindow)
#include "tst_AgendaWindow.moc"
