/*
 * Drives the state object behind one payment's sheet against a test server, without the sheet's
 * window, and checks both what the state holds and what the server received. init() gives every
 * test a signed-in session on company 3, an empty request journal and a close counter at zero. A
 * test then builds a state with etat() or charge(), edits it, and runs its load, save or delete as
 * a task. essai::attendre runs a task to its end; a task kept in a variable lets the test act
 * while the request is still out. envois() reads the journal back, so a refusal is proved by a
 * request that is absent.
 */
#include "BancSession.h"
#include "BoiteMessage.h"
#include "EnvironnementEssai.h"
#include "reglements/EtatReglementFiche.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace tst_EtatReglementFiche_ns {

using namespace Qt::StringLiterals;

namespace {

// Shared by the delays and the journal filter, so a request slowed down here is also one that
// envois() can count.
const QString point = u"tl/bloc/app|reglements"_s;

} // namespace

// Qt Test runs the private slots on one object: init() comes before each test and each data row,
// while members that init() leaves alone keep their values from one test to the next.
class TestEtatReglementFiche : public QObject
{
    Q_OBJECT

    BancSession banc;
    AuthViewModel auth;
    // Not reset by init(): the ids that deplacement() puts here remain for the tests that run
    // after it, so a test that reads neighbours sets its own list.
    GestionState gestion;
    // Calls of the state's close callback since init(); 0 means the sheet was asked to stay open.
    int fermetures = 0;

    // Builds the state without loading it, for tests that need to act before or during the load.
    // The callback captures this object, so the state must not outlive it.
    std::unique_ptr<EtatReglementFiche> etat(qint64 id)
    {
        EtatReglementFiche::Environnement e;
        e.auth = &auth;
        e.gestion = &gestion;
        e.fermer = [this] { ++fermetures; };
        return std::make_unique<EtatReglementFiche>(id, e);
    }

    // The load's result is dropped on purpose: a load that fails still gives back its state, whose
    // erreur() the test can read.
    std::unique_ptr<EtatReglementFiche> charge(qint64 id)
    {
        auto e = etat(id);
        (void)essai::attendre(e->charger());
        return e;
    }

    // The server answers the action `action` after `delaiMs`, once.
    void ralentir(const QString &action, int delaiMs)
    {
        Panne lente;
        lente.point = point;
        lente.action = action;
        lente.delaiMs = delaiMs;
        banc.serveur.panne(lente);
    }

    // One endpoint serves several actions, so the `action` field tells them apart. The count
    // starts at the last clearing of the journal, which init() does before each test.
    QList<RequeteRecue> envois(const QString &action) const
    {
        QList<RequeteRecue> r;
        for (const RequeteRecue &q : banc.requetes(point))
            if (q.champ(u"action"_s) == action)
                r.append(q);
        return r;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        // The order matters: the server is reset before the sign-in, and the journal is cleared
        // last so that nothing sent while connecting is counted by a test.
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        auth.choisirSociete({3, u"Atelier Durand"_s});
        banc.serveur.effacerJournal();
        fermetures = 0;
    }

    void chargement()
    {
        auto e = charge(41);
        QVERIFY(e->fiche());
        QCOMPARE(e->titre(), u"Réglement de Atelier Morin : 150,00 €"_s);
        QCOMPARE(e->v().date, QDate(2026, 12, 1));
        // Payment 41 has no fees and shows an empty text, not a zero; 42 below shows its fees with
        // a decimal comma.
        QCOMPARE(e->v().frais, QString());
        QCOMPARE(e->detail().size(), 2);
        QCOMPARE(e->totalAffecte(), 150.0);
        QVERIFY(e->encaissementAffiche());
        QVERIFY(!e->modifiee());
        const auto r = envois(u"fiche"_s);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].champ(u"id"_s), u"41"_s);
        QCOMPARE(r[0].champ(u"societe"_s), u"3"_s);

        auto sans = charge(42);
        QCOMPARE(sans->v().date, std::nullopt);
        QCOMPARE(sans->v().frais, u"2,50"_s);

        // An unknown id leaves no payment installed and puts the reason in erreur().
        auto inconnu = charge(99);
        QVERIFY(!inconnu->fiche());
        QCOMPARE(inconnu->erreur(), std::optional(u"Réglement introuvable."_s));

        // Id 0 asks the server nothing: the three requests counted are those for 41, 42 and 99.
        auto zero = charge(0);
        QVERIFY(envois(u"fiche"_s).size() == 3);
    }

    // `frais` is what the user types and `envoye` what the server must receive; an empty `envoye`
    // marks a text that must be refused. "12,50" goes as "12.5", an empty text as "0.0", and
    // "1,255" keeps its third decimal as "1.255".
    void enregistrement_data()
    {
        QTest::addColumn<QString>("frais");
        QTest::addColumn<QString>("envoye");
        QTest::newRow("virgule") << u"12,50"_s << u"12.5"_s;
        QTest::newRow("entier") << u"10"_s << u"10.0"_s;
        QTest::newRow("blancs autour") << u"  2,5\t"_s << u"2.5"_s;
        QTest::newRow("vide") << u""_s << u"0.0"_s;
        QTest::newRow("cent mille") << u"100 000"_s << u"100000.0"_s;
        QTest::newRow("sous le centime") << u"1,255"_s << u"1.255"_s;
        QTest::newRow("illisible") << u"12 €x"_s << QString();
        QTest::newRow("lettres") << u"abc"_s << QString();
    }
    void enregistrement()
    {
        QFETCH(QString, frais);
        QFETCH(QString, envoye);
        auto e = charge(41);
        // The comment is changed as well because the "vide" row types the empty fees that payment
        // 41 already has: without "vu" the sheet would not count as modified.
        e->modifier([&](ReglementSaisie &v) {
            v.frais = frais;
            v.commentaires = u"vu"_s;
        });
        QVERIFY(e->modifiee());
        const auto r = essai::attendre(e->enregistrer(false));
        // A refused entry is not a failed task: the task succeeds and its value, true or false,
        // says whether the save went through.
        QVERIFY(r.reussi());
        const auto recus = envois(u"fiche-enregistrer"_s);
        if (envoye.isEmpty()) {
            // A typo never overwrites the stored fees with 0: nothing goes.
            QCOMPARE(*r.valeur, false);
            QCOMPARE(recus.size(), 0);
            QCOMPARE(e->erreur(), std::optional(u"Frais : nombre illisible."_s));
            QVERIFY(e->modifiee());
            return;
        }
        QCOMPARE(*r.valeur, true);
        QCOMPARE(recus.size(), 1);
        QCOMPARE(recus[0].champ(u"frais"_s), envoye);
        QCOMPARE(recus[0].champ(u"date"_s), u"2026-12-01"_s);
        // The change token read with the payment goes back with the save; the server compares it
        // to detect a change made elsewhere.
        QCOMPARE(recus[0].champ(u"modification"_s), u"20261201100000"_s);
        QCOMPARE(recus[0].champ(u"effacerEncaissement"_s), u"0"_s);
        QCOMPARE(recus[0].champ(u"commentaires"_s), u"vu"_s);
        QVERIFY(!e->modifiee());
        // The answer's new token replaces the loaded one (here a "1" is added at the end), so a
        // second save from the same sheet is not taken for a stale one.
        QCOMPARE(e->modification(), u"202612011000001"_s);
        QCOMPARE(fermetures, 0);
    }

    void effacementEtRefus()
    {
        auto e = charge(41);
        ReglementSaisie v = e->v();
        v.effacerEncaissement = true;
        e->setV(v);
        // The deposit disappears from the sheet as soon as it is marked for clearing, before any
        // save.
        QVERIFY(!e->encaissementAffiche());
        QVERIFY(essai::attendre(e->enregistrer(true)).valeur.value_or(false));
        QCOMPARE(envois(u"fiche-enregistrer"_s).value(0).champ(u"effacerEncaissement"_s), u"1"_s);
        QCOMPARE(e->fiche()->remise, QString());
        // The mark is dropped once saved; otherwise the next save would ask for the clearing
        // again.
        QVERIFY(!e->v().effacerEncaissement);
        QCOMPARE(fermetures, 1);

        // A stale change token: the server refuses, the edits stay.
        auto vieux = charge(41);
        banc.serveur.effacerJournal();
        auto autre = charge(41);
        v = autre->v();
        v.numero = u"X"_s;
        autre->setV(v);
        // `vieux` and `autre` were loaded with the same token. This save changes it on the server,
        // which makes the one held by `vieux` stale.
        QVERIFY(essai::attendre(autre->enregistrer(false)).valeur.value_or(false));
        v = vieux->v();
        v.numero = u"Y"_s;
        vieux->setV(v);
        QCOMPARE(essai::attendre(vieux->enregistrer(false)).valeur, std::optional(false));
        QCOMPARE(vieux->erreur(),
                 std::optional(u"Le réglement a été modifié par un autre poste."_s));
        QCOMPARE(vieux->v().numero, u"Y"_s);
    }

    void sansDate()
    {
        auto e = charge(42);
        ReglementSaisie v = e->v();
        // The edit is needed to reach the date check: an unchanged sheet has nothing to save and
        // returns true, as `f` shows below.
        v.numero = u"1"_s;
        e->setV(v);
        QCOMPARE(essai::attendre(e->enregistrer(false)).valeur, std::optional(false));
        QCOMPARE(e->erreur(), std::optional(u"Indiquez la date du réglement."_s));
        QCOMPARE(envois(u"fiche-enregistrer"_s).size(), 0);
        // Unchanged: nothing to send, the toolbar's save closes at once.
        auto f = charge(41);
        QCOMPARE(essai::attendre(f->enregistrer(true)).valeur, std::optional(true));
        QCOMPARE(fermetures, 1);
    }

    // The server forgets its sessions before the load. The payment still arrives, and the journal
    // shows two requests: the first one and its repeat.
    void reconnexion()
    {
        banc.serveur.expirerSessions();
        auto e = charge(41);
        QVERIFY(e->fiche());
        QCOMPARE(envois(u"fiche"_s).size(), 2);
    }

    // Loads that overlap: only the payment asked last installs, whatever reply comes last.
    void chargementsCroises()
    {
        // The delay serves once, so it hits the load of 41 only; the load of 42 overtakes it and
        // its reply comes first.
        ralentir(u"fiche"_s, 600);
        auto e = etat(41);
        auto premier = e->charger(); // slow, for 41
        e->deplacer(42);
        auto second = e->charger(); // fast, for 42
        QTRY_VERIFY(e->fiche());
        QCOMPARE(e->fiche()->id, 42);
        (void)essai::attendre(std::move(premier));
        (void)essai::attendre(std::move(second));
        // Checked again once both tasks have ended: the late reply for 41 must not replace 42.
        QCOMPARE(e->fiche()->id, 42);
        QCOMPARE(e->idAffiche(), 42);
        QVERIFY(e->pret());
    }

    // A move drops the edits before the next payment loads, and nothing is saved or deleted
    // until the new payment is shown: the edits typed meanwhile never go under the new id.
    void deplacement()
    {
        // Neighbours come from the list of ids on display: 41 sits between 40 and 42, and 42, the
        // last, has no next one.
        gestion.definirIdsAffiches(u"Réglements"_s, {40, 41, 42});
        auto e = charge(41);
        QCOMPARE(e->voisins().first, std::optional<qint64>(40));
        QCOMPARE(e->voisins().second, std::optional<qint64>(42));
        e->modifier([](ReglementSaisie &v) { v.commentaires = u"à ne pas garder"_s; });
        ralentir(u"fiche"_s, 800);
        e->deplacer(42);
        auto chargement = e->charger();
        // id() is the payment asked for and changes at once; idAffiche() follows only when its
        // data is installed. courantAffiche() is false between the two.
        QCOMPARE(e->id(), 42);
        QVERIFY(!e->courantAffiche());
        QVERIFY(!e->modifiee());
        e->modifier([](ReglementSaisie &v) { v.commentaires = u"tapé pendant le chargement"_s; });
        QCOMPARE(essai::attendre(e->enregistrer(false)).valeur, std::optional(false));
        (void)essai::attendre(e->supprimer());
        QCOMPARE(envois(u"fiche-enregistrer"_s).size(), 0);
        QCOMPARE(envois(u"supprimer"_s).size(), 0);
        (void)essai::attendre(std::move(chargement));
        QCOMPARE(e->idAffiche(), 42);
        // The text typed during the load is replaced by the comment that the server holds for 42.
        QCOMPARE(e->v().commentaires, u"Deuxième"_s);
        QCOMPARE(e->voisins().second, std::nullopt);
    }

    // Text typed while the save is on its way stays an edit: the answer marks what was sent
    // saved, never the values as they are now.
    void saisiePendantEnregistrement()
    {
        auto e = charge(41);
        e->modifier([](ReglementSaisie &v) { v.numero = u"CH 7"_s; });
        ralentir(u"fiche-enregistrer"_s, 600);
        // The values to send are taken at this call, so the comment typed below is not part of the
        // request.
        auto enregistrement = e->enregistrer(false);
        QVERIFY(e->occupe());
        e->modifier([](ReglementSaisie &v) { v.commentaires = u"tapé pendant"_s; });
        QCOMPARE(essai::attendre(std::move(enregistrement)).valeur, std::optional(true));
        const auto r = envois(u"fiche-enregistrer"_s);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].champ(u"numero"_s), u"CH 7"_s);
        QVERIFY(r[0].champ(u"commentaires"_s) != u"tapé pendant"_s);
        // The reference values move up to what was sent: the number is now saved, while the
        // comment still differs from them and keeps the sheet modified.
        QCOMPARE(e->charge().numero, u"CH 7"_s);
        QCOMPARE(e->v().numero, u"CH 7"_s);
        QCOMPARE(e->v().commentaires, u"tapé pendant"_s);
        QVERIFY(e->modifiee());
        QVERIFY(!e->occupe());
    }

    // Nothing goes before the payment is installed; a second save waits for the first.
    void avantInstallation()
    {
        ralentir(u"fiche"_s, 600);
        auto e = etat(41);
        auto chargement = e->charger();
        e->modifier([](ReglementSaisie &v) { v.numero = u"trop tôt"_s; });
        QCOMPARE(essai::attendre(e->enregistrer(false)).valeur, std::optional(false));
        (void)essai::attendre(e->supprimer());
        (void)essai::attendre(std::move(chargement));
        QVERIFY(e->disponible());
        // What was typed before the payment arrived is gone: installing the payment sets its own
        // values and leaves nothing modified.
        QVERIFY(!e->modifiee());
        QVERIFY(envois(u"fiche-enregistrer"_s).isEmpty());
        QVERIFY(envois(u"supprimer"_s).isEmpty());
        banc.serveur.effacerPannes();
        e->modifier([](ReglementSaisie &v) { v.numero = u"une fois"_s; });
        auto premier = e->enregistrer(false);
        // A save asked while another is out returns false at once and is not queued; the journal
        // ends with a single request.
        QCOMPARE(essai::attendre(e->enregistrer(false)).valeur, std::optional(false));
        QCOMPARE(essai::attendre(std::move(premier)).valeur, std::optional(true));
        QCOMPARE(envois(u"fiche-enregistrer"_s).size(), 1);
    }

    void suppression()
    {
        QWidget fenetre;
        fenetre.show();
        auto e = charge(41);
        // The deletion waits for the answer to its question, so the task is kept and the box
        // answered before the task is awaited.
        auto tache = e->supprimer();
        essai::repondre(u"Supprimer"_s);
        (void)essai::attendre(std::move(tache));
        const auto r = envois(u"supprimer"_s);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].champ(u"ids"_s), u"41"_s);
        QCOMPARE(r[0].champ(u"achats"_s), u"0"_s);
        QCOMPARE(fermetures, 1);
    }
};

} // namespace tst_EtatReglementFiche_ns

using tst_EtatReglementFiche_ns::TestEtatReglementFiche;

// Supplies the program's entry point. The .moc include after it is required because a class with
// Q_OBJECT is defined in a .cpp file.
TAVOREL_ESSAI_MAIN_IHM(TestEtatReglementFiche)
#include "tst_EtatReglementFiche.moc"
