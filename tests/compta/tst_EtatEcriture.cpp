/*
 * Drives EtatEcriture, the state behind an accounting entry, with no window: the tests call its
 * methods, then check both its getters and the requests the bench server received. init() signs
 * in, picks a company and clears the request log, so the counts of sent requests start from the
 * test's own actions. environnement() turns closing, beeping, opening an account and the delete
 * question into lambdas that write the fixture's counters or read its flags. Asynchronous calls
 * are QCoro tasks: essai::attendre() waits for their result, and a few tests hold a task
 * unfinished to look at the state midway.
 */
#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "PanneCompta.h"
#include "compta/EcritureReponse.h"
#include "compta/EtatEcriture.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace tst_EtatEcriture_ns {

using namespace Qt::StringLiterals;

namespace {

// The endpoint envois() filters on; the action then picks one kind of request among those it
// receives.
const QString point = u"tl/bloc/app|compta"_s;


} // namespace

// Qt Test runs the test functions on one fixture object, so the members below carry over from test
// to test unless init() puts them back.
class tst_EtatEcriture : public QObject
{
    Q_OBJECT

    BancSession banc;
    // The states receive the addresses of auth and gestion, so these two must outlive them: they
    // are members here, while the states are locals of the tests.
    AuthViewModel auth;
    GestionState gestion;
    int fermetures = 0;
    int bips = 0;
    // The answer to the delete question; false must stop supprimer() before it sends a request.
    bool confirmer = true;
    // Tells a delete that stopped before asking from one that stopped after the question.
    int questions = 0;
    // Read again while the delete question is open.
    EtatEcriture *rechargee = nullptr;
    // Kept in opening order: ficheCompte() compares by index.
    QList<FenetreCompte> comptesOuverts;

    // The lambdas capture this and not the values, so a test can still change confirmer or
    // rechargee once its state is built.
    EtatEcriture::Environnement environnement()
    {
        EtatEcriture::Environnement e;
        e.auth = &auth;
        e.gestion = &gestion;
        e.fermer = [this] { ++fermetures; };
        e.bip = [this] { ++bips; };
        e.ouvrirCompte = [this](const FenetreCompte &f) { comptesOuverts.append(f); };
        // This lambda is a coroutine: with rechargee set it suspends until the reload is done, and
        // the caller gets its answer with another copy of the entry in place. The captures live in
        // the lambda object and not in the coroutine frame, so the stored function has to stay
        // alive while the question is open.
        e.confirmerSuppression = [this](qsizetype) -> QCoro::Task<bool> {
            ++questions;
            if (rechargee)
                co_await rechargee->charger();
            co_return confirmer;
        };
        return e;
    }

    // Builds a state and waits for its load; 0 stands for a new entry. The outcome of the load is
    // dropped, so a state whose load was partly refused is returned as well, which sansPlan()
    // relies on.
    std::unique_ptr<EtatEcriture> etat(qint64 numero, const QString &journal = {})
    {
        auto r = std::make_unique<EtatEcriture>(FenetreEcriture{numero, journal, std::nullopt},
                                                environnement());
        (void)essai::attendre(r->charger());
        return r;
    }

    // An empty list after a refused save shows that the refusal came before the server was asked.
    QList<RequeteRecue> envois(const QString &action) const
    {
        return banc.requetes(point, action);
    }

    // Types an account and Return on the line, then an amount.
    static void saisir(EtatEcriture &e, qsizetype i, const QString &compte, double debit,
                       double credit)
    {
        // The id is taken once and used from here on, as the changes below can add a line: filling
        // the last one takes the list from 1 line to 2, then to 3, in nouvelleEcritureEnBoucle().
        const QUuid id = e.lignes().at(i).id;
        e.modifierLigne(id, [&](LigneSaisie &l) { l.compte = compte; });
        e.validerCompte(id);
        // 0 means "leave this amount alone". Writing it would wipe the balancing amount the state
        // fills in, which callers that pass 0, 0 want to see.
        if (debit != 0)
            e.definirMontant(id, true, debit);
        if (credit != 0)
            e.definirMontant(id, false, credit);
    }

private Q_SLOTS:
    // When this check fails, Qt Test runs none of the test functions.
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        auth.choisirSociete({3, u"Atelier Durand"_s});
        gestion.suivre(auth);
        // Comes after the sign-in and the choice of company, so that their requests are not
        // counted by the tests.
        banc.serveur.effacerJournal();
        fermetures = 0;
        bips = 0;
        confirmer = true;
        questions = 0;
        // It points to a local of suppressionSurLaFicheDemandee(), gone when that test returns;
        // left set, the next delete question would use a dead object.
        rechargee = nullptr;
        comptesOuverts.clear();
    }

    void nouvelleEcritureEnBoucle()
    {
        auto e = etat(0);
        QVERIFY(!e->chargement());
        QCOMPARE(e->titre(), u"Nouvelle écriture"_s);
        // No journal was asked for in the descriptor, yet VT is in place once the load is done.
        QCOMPARE(e->journal(), u"VT"_s);
        QCOMPARE(e->lignes().size(), 1);
        QVERIFY(!e->estModifiee());
        // A blank entry is refused: the task gives false and the reason is left in erreur().
        QCOMPARE(*essai::attendre(e->enregistrer(false)).valeur, false);
        QCOMPARE(e->erreur(), std::optional(u"L'écriture saisie doit être équilibrée."_s));

        e->setDate(QDate(2026, 3, 2));
        e->setPiece(u"F77"_s);
        // setPiece() fills the header; the lines have a piece of their own, and the first is sent
        // with F77 below.
        e->appliquerPiece();
        saisir(*e, 0, u"411"_s, 120, 0);
        QCOMPARE(e->dernierCompte(), u"411"_s);
        QCOMPARE(e->lignes().size(), 2);
        saisir(*e, 1, u"706"_s, 0, 0);
        // The balancing amount comes by itself.
        QCOMPARE(e->lignes().at(1).credit(), 120.0);
        // saisir() writes no label, so this text was put there by the state.
        QCOMPARE(e->lignes().at(1).libelle, u"Clients"_s);
        QCOMPARE(e->lignes().size(), 3);
        QVERIFY(e->estModifiee());
        QCOMPARE(*essai::attendre(e->enregistrer(false)).valeur, true);
        const auto envoye = envois(u"ecriture-enregistrer"_s);
        QCOMPARE(envoye.size(), 1);
        // 0 asks the server for a new entry; an existing one is sent under its own number, as in
        // ecritureExistante().
        QCOMPARE(envoye.first().champ(u"ecriture"_s), u"0"_s);
        QCOMPARE(envoye.first().champ(u"journal"_s), u"VT"_s);
        QCOMPARE(envoye.first().champ(u"date"_s), u"2026-03-02"_s);
        QCOMPARE(envoye.first().champ(u"nb"_s), u"0"_s);
        QCOMPARE(envoye.first().champ(u"periodicite"_s), u"1"_s);
        QCOMPARE(envoye.first().champ(u"moment"_s), u"3"_s);
        const QJsonArray lignes =
            QJsonDocument::fromJson(envoye.first().champ(u"lignes"_s).toUtf8()).array();
        // Three lines are on screen but two are sent: the blank one at the end is left out.
        QCOMPARE(lignes.size(), 2);
        QCOMPARE(lignes.at(0)[u"compte"_s].toString(), u"411"_s);
        QCOMPARE(lignes.at(0)[u"debit"_s].toDouble(), 120.0);
        QCOMPARE(lignes.at(0)[u"piece"_s].toString(), u"F77"_s);
        QCOMPARE(lignes.at(1)[u"credit"_s].toDouble(), 120.0);
        // Ready for the next one: the header stays.
        QVERIFY(e->message()->startsWith(u"Écriture n° 9"_s));
        QVERIFY(e->message()->endsWith(u" enregistrée."_s));
        QCOMPARE(e->lignes().size(), 1);
        // Back to 0, so that the next save creates another entry instead of writing over the one
        // just stored.
        QCOMPARE(e->numero(), 0);
        QCOMPARE(e->date(), std::optional(QDate(2026, 3, 2)));
        QCOMPARE(e->piece(), u"F77"_s);
        QCOMPARE(e->dernierCompte(), QString());
        QVERIFY(!e->estModifiee());
    }

    // An account by its number: the first of a number given twice, none for an unknown one,
    // the same in a plan read from the server and in one filled by hand.
    void compteParNumero()
    {
        // The three rows share the id 1, so a lookup that passes here cannot rest on it.
        const auto compte = [](const char *numero, const char *libelle) {
            return QJsonObject{{u"id"_s, 1},
                               {u"compte"_s, QString::fromUtf8(numero)},
                               {u"libelle"_s, QString::fromUtf8(libelle)},
                               {u"taux"_s, 0},
                               {u"solde"_s, 0},
                               {u"journal"_s, QString()}};
        };
        const auto lu = ComptesSaisie::depuisJSON(QJsonObject{
            {u"comptes"_s, QJsonArray{compte("401", "Fournisseurs"), compte("411", "Clients"),
                                      compte("411", "Clients bis")}},
            {u"contrepartieAuto"_s, false},
            {u"longueur"_s, 0},
            {u"cloture"_s, QString()}});
        // Stops the test before lu is dereferenced if the JSON was not accepted.
        QVERIFY(lu);
        ComptesSaisie rempli;
        // Copies the list alone: rempli has not been through depuisJSON(), so compte() must answer
        // without anything that parsing may have prepared.
        rempli.comptes = lu->comptes;
        for (const ComptesSaisie *p : std::initializer_list<const ComptesSaisie *>{&*lu, &rempli}) {
            QVERIFY(p->compte(u"411"_s));
            QCOMPARE(p->compte(u"411"_s)->libelle, u"Clients"_s);
            QCOMPARE(p->compte(u"401"_s)->libelle, u"Fournisseurs"_s);
            // 41 begins both 411 rows and still finds nothing: the whole number has to match.
            // Offering accounts by their first digits is the work of validerCompte().
            QVERIFY(!p->compte(u"41"_s));
        }
    }

    void validerCompte_data()
    {
        // The columns are the text typed, the account left on the line, the accounts offered and
        // the number of beeps.
        QTest::addColumn<QString>("saisi");
        QTest::addColumn<QString>("compte");
        QTest::addColumn<QStringList>("candidats");
        QTest::addColumn<int>("bips");
        // 411 also begins 4110, yet no choice is offered: an exact number wins over the search by
        // first digits.
        QTest::newRow("exact") << u"411"_s << u"411"_s << QStringList() << 0;
        QTest::newRow("exact malgré un plus long") << u"4110"_s << u"4110"_s << QStringList() << 0;
        QTest::newRow("blancs autour") << u" 401 "_s << u"401"_s << QStringList() << 0;
        // Three accounts begin with 41: the typed text stays on the line while they are offered,
        // with no beep.
        QTest::newRow("plusieurs") << u"41"_s << u"41"_s
                                   << QStringList({u"411"_s, u"4110"_s, u"412"_s}) << 0;
        // Nothing begins with 5: the line's account is emptied and the user hears one beep.
        QTest::newRow("aucun") << u"5"_s << QString() << QStringList() << 1;
        QTest::newRow("vide") << QString() << QString() << QStringList() << 1;
    }
    void validerCompte()
    {
        QFETCH(QString, saisi);
        QFETCH(QString, compte);
        QFETCH(QStringList, candidats);
        QFETCH(int, bips);
        auto e = etat(0);
        const QUuid id = e->lignes().first().id;
        e->modifierLigne(id, [&](LigneSaisie &l) { l.compte = saisi; });
        e->validerCompte(id);
        QCOMPARE(e->lignes().first().compte, compte);
        QStringList offerts;
        // Without an open choice offerts stays empty, which is what the rows with no candidates
        // expect.
        if (e->choix())
            for (const CompteCompta &c : e->choix()->second)
                offerts.append(c.compte);
        QCOMPARE(offerts, candidats);
        // The fetched bips hides the member of the same name, hence this->.
        QCOMPARE(this->bips, bips);
    }

    // Lines the server would book wrongly are refused before anything is sent.
    void refus_data()
    {
        QTest::addColumn<QString>("compte2");
        QTest::addColumn<bool>("illisible");
        QTest::addColumn<QString>("erreur");
        QTest::newRow("compte manquant") << QString() << false << u"Ligne 2 : compte manquant."_s;
        QTest::newRow("compte inconnu") << u"999"_s << false << u"Ligne 2 : compte inconnu."_s;
        QTest::newRow("montant illisible") << u"706"_s << true << u"Ligne 2 : montant illisible."_s;
    }
    void refus()
    {
        QFETCH(QString, compte2);
        QFETCH(bool, illisible);
        QFETCH(QString, erreur);
        auto e = etat(0);
        saisir(*e, 0, u"411"_s, 50, 0);
        const QUuid id = e->lignes().at(1).id;
        // Written without validerCompte(), which would empty an unknown account such as 999 and
        // leave the "compte inconnu" case out of reach.
        e->modifierLigne(id, [&](LigneSaisie &l) { l.compte = compte2; });
        e->definirMontant(id, false, 50);
        // The last argument marks the debit as unreadable while its value stays 0. The entry still
        // balances at 50 on both sides, so the mark alone causes the refusal.
        if (illisible)
            e->definirMontant(id, true, 0, false);
        QCOMPARE(*essai::attendre(e->enregistrer(false)).valeur, false);
        QCOMPARE(e->erreur(), std::optional(erreur));
        QCOMPARE(envois(u"ecriture-enregistrer"_s).size(), 0);
    }

    // An amount that does not read keeps refusing the save once its line gets an account: a
    // line of 0 never goes in its place.
    void montantIllisiblePuisCompte()
    {
        auto e = etat(0);
        saisir(*e, 0, u"411"_s, 50, 0);
        saisir(*e, 1, u"706"_s, 0, 0);
        QCOMPARE(e->lignes().at(1).credit(), 50.0);
        const QUuid id = e->lignes().at(2).id;
        e->definirMontant(id, true, 0, false);
        // Validates the account and touches no amount, so the mark set just before has to survive
        // the validation.
        saisir(*e, 2, u"411"_s, 0, 0);
        QCOMPARE(e->lignes().at(2).compte, u"411"_s);
        QVERIFY(e->montantIllisible(id, true));
        QCOMPARE(*essai::attendre(e->enregistrer(false)).valeur, false);
        QCOMPARE(e->erreur(), std::optional(u"Ligne 3 : montant illisible."_s));
        QCOMPARE(envois(u"ecriture-enregistrer"_s).size(), 0);
        // Once the amount reads, the refusal goes.
        e->definirMontant(id, true, 0);
        // The value was 0 before as well; the mark hangs on the flag passed to definirMontant(),
        // not on the number.
        QVERIFY(!e->montantIllisible(id, true));
    }

    void ecritureExistante()
    {
        auto e = etat(812);
        QCOMPARE(e->titre(), u"Écriture n° 812"_s);
        QCOMPARE(e->lignes().size(), 4);
        QCOMPARE(e->piece(), u"F1"_s);
        QCOMPARE(e->date(), std::optional(QDate(2026, 2, 10)));
        QVERIFY(!e->estModifiee());
        // An account the plan lacks, kept as loaded, is the server's business.
        const QUuid id = e->lignes().first().id;
        // A label leaves the totals as they are, so the entry stays balanced and can be saved.
        e->modifierLigne(id, [](LigneSaisie &l) { l.libelle = u"Vente comptoir"_s; });
        QVERIFY(e->estModifiee());
        // true asks for the window to be closed after the save, seen through fermetures; false
        // keeps the form open.
        QCOMPARE(*essai::attendre(e->enregistrer(true)).valeur, true);
        QCOMPARE(fermetures, 1);
        const auto envoye = envois(u"ecriture-enregistrer"_s);
        QCOMPARE(envoye.size(), 1);
        // The signature belongs to the copy that was loaded and goes back with the save, which
        // lets the server notice that the entry has changed since.
        QCOMPARE(envoye.first().champ(u"signature"_s), u"s812-1"_s);
        QCOMPARE(envoye.first().champ(u"ecriture"_s), u"812"_s);
    }

    // The setup, the plan or the entry refused: the server's words in the footer.
    void echecDuChargement_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("init") << u"init"_s;
        QTest::newRow("comptes") << u"comptes"_s;
        QTest::newRow("ecriture") << u"ecriture"_s;
    }
    void echecDuChargement()
    {
        QFETCH(QString, action);
        // A new object carries over nothing that earlier tests loaded into the shared gestion.
        GestionState autre;
        autre.suivre(auth);
        banc.serveur.panne(panneCompta(action, 0, u"Base comptable verrouillée."_s));
        // The callbacks stay as the environment is built by default; the save below passes false
        // and so asks for no closing.
        EtatEcriture::Environnement env;
        env.auth = &auth;
        env.gestion = &autre;
        EtatEcriture e(FenetreEcriture{812, QString(), std::nullopt}, env);
        (void)essai::attendre(e.charger());
        QVERIFY(!e.chargement());
        QCOMPARE(e.erreur(), std::optional(u"Base comptable verrouillée."_s));
        // The form is there with the values it had, and takes a save: "Enregistrer" sends,
        // and the server's answer (here: the entry changed since, its version unknown) is in
        // the footer.
        QVERIFY(e.pret());
        QVERIFY(e.modifiable());
        QCOMPARE(e.numero(), qint64(812));
        QVERIFY(!e.lignes().isEmpty());
        // A refused plan is followed through to the save by sansPlan().
        if (action == u"comptes"_s)
            return;
        e.setDate(QDate(2026, 2, 3));
        saisir(e, 0, u"411"_s, 10, 0);
        saisir(e, 1, u"706"_s, 0, 10);
        QVERIFY(!*essai::attendre(e.enregistrer(false)).valeur);
        QCOMPARE(envois(u"ecriture-enregistrer"_s).size(), 1);
        // The number comes from the descriptor the state was opened with, so it holds even when
        // the entry could not be read.
        QCOMPARE(envois(u"ecriture-enregistrer"_s).first().champ(u"ecriture"_s), u"812"_s);
        QCOMPARE(e.erreur(), std::optional(u"L'écriture a été modifiée par un autre poste."_s));
    }

    // The chart refused: the entry still shows, its failure in the footer, and saves. Without
    // the chart the closing date is unknown: only an entry without a date is refused for it.
    void sansPlan_data()
    {
        QTest::addColumn<qint64>("numero");
        QTest::addColumn<std::optional<QDate>>("date");
        QTest::addColumn<bool>("enregistree");
        // 30 June 2025 lies before the closing date seen in dateCloturee(), 31 December 2025. It
        // passes here because that date comes with the chart, which was refused.
        QTest::newRow("écriture, date avant la clôture")
            << qint64(812) << std::optional(QDate(2025, 6, 30)) << true;
        QTest::newRow("nouvelle écriture") << qint64(0) << std::optional(QDate(2026, 2, 3)) << true;
        QTest::newRow("sans date") << qint64(0) << std::optional<QDate>() << false;
    }
    void sansPlan()
    {
        QFETCH(qint64, numero);
        QFETCH(std::optional<QDate>, date);
        QFETCH(bool, enregistree);
        banc.serveur.panne(panneCompta(u"comptes"_s, 0, u"Base comptable verrouillée."_s));
        auto e = etat(numero);
        QVERIFY(e->pret());
        QCOMPARE(e->erreur(), std::optional(u"Base comptable verrouillée."_s));
        QVERIFY(!e->lignes().isEmpty());
        e->setDate(date);
        if (numero == 0) {
            saisir(*e, 0, u"411"_s, 10, 0);
            saisir(*e, 1, u"706"_s, 0, 10);
        } else {
            // The existing entry already has balanced lines, so a new label is enough to give it
            // something to save.
            e->modifierLigne(e->lignes().first().id, [](LigneSaisie &l) { l.libelle = u"Sans plan"_s; });
        }
        const bool ok = *essai::attendre(e->enregistrer(false)).valeur;
        QCOMPARE(ok, enregistree);
        QCOMPARE(envois(u"ecriture-enregistrer"_s).size(), enregistree ? 1 : 0);
        if (!enregistree)
            QCOMPARE(e->erreur(), std::optional(u"La date est dans une période clôturée."_s));
    }

    void consultation()
    {
        auto e = etat(813);
        QVERIFY(!e->modifiable());
        QCOMPARE(e->sousTitre(), u"Consultation : écriture transférée ou clôturée"_s);
        QCOMPARE(e->lignes().size(), 2);
        // A read-only entry gives false and sends nothing, whatever the caller asks.
        QCOMPARE(*essai::attendre(e->enregistrer(false)).valeur, false);
        QCOMPARE(envois(u"ecriture-enregistrer"_s).size(), 0);
    }

    void dateCloturee_data()
    {
        QTest::addColumn<std::optional<QDate>>("date");
        QTest::addColumn<bool>("cloturee");
        // The closing day itself is closed: 31 December 2025 is refused, 1 January 2026 is
        // accepted. A date left empty counts as closed.
        QTest::newRow("jour de clôture") << std::optional(QDate(2025, 12, 31)) << true;
        QTest::newRow("lendemain") << std::optional(QDate(2026, 1, 1)) << false;
        QTest::newRow("sans date") << std::optional<QDate>() << true;
    }
    void dateCloturee()
    {
        QFETCH(std::optional<QDate>, date);
        QFETCH(bool, cloturee);
        auto e = etat(0);
        e->setDate(date);
        QCOMPARE(e->dateCloturee(), cloturee);
        saisir(*e, 0, u"411"_s, 10, 0);
        // The balancing amount completes the entry, so the date is the one thing left that can
        // refuse it.
        saisir(*e, 1, u"706"_s, 0, 0);
        const bool ok = *essai::attendre(e->enregistrer(false)).valeur;
        QCOMPARE(ok, !cloturee);
        if (cloturee)
            QCOMPARE(e->erreur(), std::optional(u"La date est dans une période clôturée."_s));
    }

    void suppression()
    {
        auto e = etat(812);
        // Read when the question is asked: the same state is first told no, then yes.
        confirmer = false;
        (void)essai::attendre(e->supprimer());
        QCOMPARE(envois(u"ecriture-supprimer"_s).size(), 0);
        confirmer = true;
        (void)essai::attendre(e->supprimer());
        const auto envoye = envois(u"ecriture-supprimer"_s);
        QCOMPARE(envoye.size(), 1);
        QCOMPARE(envoye.first().champ(u"signature"_s), u"s812-1"_s);
        QCOMPARE(fermetures, 1);
        // Nothing is left to save after a delete, so closing has no reason to ask.
        QVERIFY(!e->estModifiee());
    }

    // The delete acts on the entry in place when it was asked: nothing before the entry is
    // installed, nothing when another copy of it was installed while the question was open.
    void suppressionSurLaFicheDemandee()
    {
        // A delay and no message: the entry does arrive, but late enough for the delete to be
        // tried first.
        banc.serveur.panne(panneCompta(u"ecriture"_s, 400));
        EtatEcriture e(FenetreEcriture{812, QString(), std::nullopt}, environnement());
        // A QCoro task starts at once and runs to its first suspension, so the load is already
        // under way here.
        QCoro::Task<> chargement = e.charger();
        QVERIFY(!e.pret());
        QVERIFY(essai::attendre(e.supprimer()).reussi());
        QCOMPARE(questions, 0);
        QVERIFY(essai::attendre(std::move(chargement)).reussi());
        QVERIFY(e.pret());
        // The reload made inside the question would otherwise be held up by the same delay.
        banc.serveur.effacerPannes();

        // From here on the question reloads this state before it answers yes.
        rechargee = &e;
        QVERIFY(essai::attendre(e.supprimer()).reussi());
        QCOMPARE(questions, 1);
        // The answer was yes and still nothing was sent: the entry in place is no longer the one
        // the user was asked about.
        QCOMPARE(envois(u"ecriture-supprimer"_s).size(), 0);
        QCOMPARE(e.erreur(), std::optional(e.texteRemplacee));
        QCOMPARE(fermetures, 0);
        // The abandoned delete must release the busy flag, or the form would stay locked.
        QVERIFY(!e.enregistrement());
    }

    // Typing during a save would be dropped by the reload: the entry is read-only meanwhile.
    void saisiePendantEnregistrement()
    {
        auto e = etat(812);
        const QUuid id = e->lignes().first().id;
        e->modifierLigne(id, [](LigneSaisie &l) { l.libelle = u"Vente comptoir"_s; });
        banc.serveur.panne(panneCompta(u"ecriture-enregistrer"_s, 300));
        // The call returns at its first suspension with the busy flag already set, so the checks
        // below run while the server holds its answer.
        QCoro::Task<bool> t = e->enregistrer(false);
        QVERIFY(e->enregistrement());
        QVERIFY(!e->editable());
        // Both changes are ignored without an error while editable() is false.
        e->setPiece(u"Perdu"_s);
        e->modifierLigne(id, [](LigneSaisie &l) { l.libelle = u"Perdu"_s; });
        QCOMPARE(e->piece(), u"F1"_s);
        QCOMPARE(*essai::attendre(std::move(t)).valeur, true);
        QCOMPARE(e->message(), std::optional(u"Écriture enregistrée."_s));
        QCOMPARE(e->lignes().first().libelle, u"Vente comptoir"_s);
        QVERIFY(!e->estModifiee());
    }

    void ficheCompte()
    {
        auto e = etat(812);
        e->ouvrirFicheCompte(e->lignes().first().id);
        e->ouvrirFicheCompte(e->lignes().at(1).id);
        QCOMPARE(comptesOuverts.size(), 2);
        QCOMPARE(comptesOuverts.at(0), (FenetreCompte{12, std::nullopt}));
        QCOMPARE(comptesOuverts.at(1).id, 0);
        QVERIFY(comptesOuverts.at(1).instance.has_value());
    }
};

} // namespace tst_EtatEcriture_ns

using tst_EtatEcriture_ns::tst_EtatEcriture;

// The macro needs the class name outside its namespace, hence the using above. The .moc file is
// included because the Q_OBJECT class is declared in a .cpp.
TAVOREL_ESSAI_MAIN(tst_EtatEcriture)
#include "tst_EtatEcriture.moc"
