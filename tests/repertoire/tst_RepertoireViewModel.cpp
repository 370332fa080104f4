/*
 * Runs RepertoireViewModel against a test server and the real cache store, with no window. A case
 * usually writes a list to the cache, sets a fault on the server if it needs one, activates a
 * company and waits for the returned task. It then compares the model's state with the signals it
 * sent, the requests in the server's journal and what the cache now holds. The server bench, the
 * cache store and the service are shared by the cases, so init() resets the server and empties the
 * cache before each one.
 */
#include "APIError.h"
#include "BancSession.h"
#include "CacheStore.h"
#include "EnvironnementEssai.h"
#include "repertoire/RepertoireService.h"
#include "repertoire/RepertoireViewModel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

namespace {

// Names the directory request, both for the faults set on the server and for counting requests in
// its journal.
const QString pointRepertoire = QStringLiteral("tl/bloc/app|repertoire");
const QString pointLogin = QStringLiteral("tl/session/login-ok-admin");

// An empty code becomes C followed by the id, so contact(101, ...) gets C101. The fields set to {}
// here and the town Lyon also appear in the list that signature() is checked against.
Contact contact(qint64 id, const QString &nom, const QString &type = QStringLiteral("Client"),
                const QString &code = {}, const QString &modification = {})
{
    return Contact(id, code.isEmpty() ? QStringLiteral("C%1").arg(id) : code, nom, {}, {}, {}, {},
                   QStringLiteral("Lyon"), {}, {}, {}, type, false, 0, modification, {});
}

// 16 December 2026, 10:00 in Paris: the service's clock in every case.
const QDateTime horloge = QDateTime(QDate(2026, 12, 16), QTime(9, 0), Qt::UTC);

// A list stored the day before the clock, last loaded whole then: young enough to be read on
// from its cursor.
RepertoireSnapshot stocke(QList<Contact> contacts)
{
    RepertoireSnapshot s;
    // The model sends this cursor back as "depuis", which lets listeStockeeDAbord recognise an
    // incremental request.
    s.horodatage = QStringLiteral("20261201090000");
    s.contacts = std::move(contacts);
    s.dateSynchro = horloge.addDays(-1);
    s.dateComplete = s.dateSynchro;
    return s;
}

// Keeps the order of the contacts. No snapshot and a snapshot without contacts both give an empty
// list, so a case that must tell them apart compares the optionals themselves.
QStringList noms(const std::optional<RepertoireSnapshot> &s)
{
    QStringList l;
    if (s) {
        for (const Contact &c : s->contacts)
            l.append(c.nom);
    }
    return l;
}

// The delay holds the answer back long enough for a case to act on the model while its request is
// still running.
Panne lente(int ms = 400)
{
    Panne p;
    p.point = pointRepertoire;
    p.delaiMs = ms;
    return p;
}

} // namespace

// The directory model driven against the test server, without any window.
class tst_RepertoireViewModel : public QObject
{
    Q_OBJECT

    BancSession banc;

    // Stores under the key the service itself uses, so the model finds the list when the company
    // is activated. A failed QVERIFY returns from this helper only: the calling case is marked as
    // failed but goes on.
    static void ecrire(qint64 societe, const RepertoireSnapshot &s)
    {
        QVERIFY(essai::attendre(
                    CacheStore::shared().ecrire(s, RepertoireService::cleRepertoire(societe)))
                    .reussi());
    }
    // A read without a value and a read whose value is an empty optional both return nullopt.
    static std::optional<RepertoireSnapshot> lire(qint64 societe)
    {
        auto r = essai::attendre(CacheStore::shared().lire<RepertoireSnapshot>(
            RepertoireService::cleRepertoire(societe)));
        return r.valeur ? *r.valeur : std::nullopt;
    }
    // A model on company 3 with its server list installed.
    static void activer(RepertoireViewModel &vm, qint64 societe = 3)
    {
        // The wait covers the first synchronisation too, so a case can check the list and the
        // flags right after. The task succeeds even when the server refuses or the network is cut:
        // those outcomes are read from error() and sessionPerdue().
        QVERIFY(essai::attendre(vm.activerSociete(societe)).reussi());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(banc.demarrer());
        // The service is a shared instance, so one call fixes the clock for all the cases. The age
        // of a list made by stocke() is counted from it.
        RepertoireService::shared().definirHorloge([] { return horloge; });
    }
    void init()
    {
        // The reset comes before anything is set on the server, and the journal is cleared last so
        // that request counts start from zero when the case begins.
        banc.remettreAZero();
        CacheStore::shared().tables().effacerDossier();
        QVERIFY(banc.connecter(true));
        banc.serveur.definir(QStringLiteral("horodatageRepertoire"),
                             QStringLiteral("20261216100000"));
        banc.serveur.effacerJournal();
    }

    void sansSocieteRienNeSeFait()
    {
        RepertoireViewModel vm;
        // A spy also catches a flag raised and lowered again during the call, which reading
        // isSyncing() afterwards would miss.
        QSignalSpy syncing(&vm, &RepertoireViewModel::isSyncingChange);
        QVERIFY(essai::attendre(vm.synchroniser(true)).reussi());
        QCOMPARE(syncing.size(), 0);
        QCOMPARE(vm.snapshot(), std::nullopt);
        QCOMPARE(banc.nombre(pointRepertoire), 0);
    }

    // The stored list shows before the server answers, then the server's list replaces it.
    void listeStockeeDAbord()
    {
        // Id 101 is also Boulangerie Martin's on the server, so the answer must replace this
        // contact, not add a second one. Its type, Fournisseur, must then leave types().
        ecrire(3,
               stocke({contact(101, QStringLiteral("Ancien nom"), QStringLiteral("Fournisseur"))}));
        banc.serveur.panne(lente());
        RepertoireViewModel vm;
        // Both lists are filled inside the slot, because the state at the moment of each signal is
        // what counts; after the wait only the last one could be seen.
        QList<QStringList> vus;
        QList<bool> pendant;
        connect(&vm, &RepertoireViewModel::snapshotChange, this, [&] {
            vus.append(noms(vm.snapshot()));
            pendant.append(vm.isSyncing());
        });
        activer(vm);
        QCOMPARE(vus,
                 (QList<QStringList>{{"Ancien nom"},
                                     {"Boulangerie Martin", "Garage des Alpes", "Marie Durand"}}));
        // The stored list is published before the synchronisation flag goes up, and the server's
        // list before it comes down.
        QCOMPARE(pendant, (QList<bool>{false, true}));
        QCOMPARE(vm.types(), (QStringList{"Client", "Prospect"}));
        QCOMPARE(vm.societeId(), std::optional<qint64>(3));
        QVERIFY(!vm.isSyncing());
        // Incremental from the stored cursor.
        QCOMPARE(banc.requetes(pointRepertoire).first().parametre(QStringLiteral("depuis")),
                 QStringLiteral("20261201090000"));
    }

    void memeSocieteNeRechargePas()
    {
        RepertoireViewModel vm;
        activer(vm);
        QSignalSpy changements(&vm, &RepertoireViewModel::snapshotChange);
        activer(vm);
        QCOMPARE(changements.size(), 0);
        // The one request is the first activation's.
        QCOMPARE(banc.nombre(pointRepertoire), 1);
    }

    // Another company empties the list at once; the answer for the former one is dropped.
    void changementDeSocietePendantLaSynchronisation()
    {
        RepertoireViewModel vm;
        activer(vm);
        // Set after the first activation, so that only later requests are slowed.
        banc.serveur.panne(lente());
        ecrire(4, stocke({contact(7, QStringLiteral("Société quatre"))}));
        auto premiere = vm.synchroniser(true);
        QVERIFY(vm.isSyncing());
        // One request came from the activation and the second is the one just started. Waiting for
        // it ensures that the company changes while an answer for company 3 is pending.
        QVERIFY(essai::attendreQue([this] { return banc.nombre(pointRepertoire) == 2; }));
        bool videAussitot = false;
        connect(&vm, &RepertoireViewModel::snapshotChange, this, [&] {
            // This state lasts only until company 4's list is published, so it is caught in the
            // slot and remembered in a flag.
            if (!vm.snapshot() && vm.societeId() == std::nullopt)
                videAussitot = true;
        });
        activer(vm, 4);
        QVERIFY(videAussitot);
        // The dropped synchronisation still ends as a success. The checks on the company and the
        // list come after it, so a late answer that got through would show there.
        QVERIFY(essai::attendre(std::move(premiere)).reussi());
        QCOMPARE(vm.societeId(), std::optional<qint64>(4));
        // Company 4's stored list with the server's changes since its cursor.
        QCOMPARE(noms(vm.snapshot()), (QStringList{"Boulangerie Martin", "Garage des Alpes",
                                                   "Marie Durand", "Société quatre"}));
        QCOMPARE(banc.requetes(pointRepertoire).last().parametre(QStringLiteral("societe")),
                 QStringLiteral("4"));
        QVERIFY(!vm.isSyncing());
    }

    // A call while one runs is dropped, not queued.
    void appelPendantUneSynchronisation()
    {
        RepertoireViewModel vm;
        activer(vm);
        // Removes the activation's request, so the count of 1 below belongs to the first call
        // alone.
        banc.serveur.effacerJournal();
        banc.serveur.panne(lente());
        auto premiere = vm.synchroniser(false);
        QSignalSpy erreurs(&vm, &RepertoireViewModel::errorChange);
        QVERIFY(essai::attendre(vm.synchroniser(true)).reussi());
        // Still syncing here means that the second call returned without waiting for the first.
        QVERIFY(vm.isSyncing());
        QVERIFY(essai::attendre(std::move(premiere)).reussi());
        QCOMPARE(banc.nombre(pointRepertoire), 1);
        QCOMPARE(erreurs.size(), 0);
    }

    // A reset while the server answers: the late success publishes nothing and leaves the flags.
    void remiseAZeroPendantLaSynchronisation()
    {
        RepertoireViewModel vm;
        activer(vm);
        banc.serveur.panne(lente());
        auto tache = vm.synchroniser(true);
        vm.reinitialiser();
        // The flag falls inside reinitialiser() itself, while the request is still running.
        QVERIFY(!vm.isSyncing());
        QCOMPARE(vm.snapshot(), std::nullopt);
        QCOMPARE(vm.types(), QStringList());
        // The spies are created after the reset, whose own signals would otherwise be counted with
        // those of the late answer.
        QSignalSpy changements(&vm, &RepertoireViewModel::snapshotChange);
        QSignalSpy syncing(&vm, &RepertoireViewModel::isSyncingChange);
        QVERIFY(essai::attendre(std::move(tache)).reussi());
        QCOMPARE(changements.size(), 0);
        QCOMPARE(syncing.size(), 0);
        QCOMPARE(vm.snapshot(), std::nullopt);
    }

    // A network failure is silent while a list (even an empty one) is shown.
    void erreurReseau_data()
    {
        QTest::addColumn<std::optional<RepertoireSnapshot>>("stockee");
        QTest::addColumn<bool>("message");
        QTest::newRow("liste stockée")
            << std::optional(stocke({contact(101, QStringLiteral("Martin"))})) << false;
        // A company with no contacts still has a list to show, so only the row without any
        // snapshot expects a message.
        QTest::newRow("liste vide stockée") << std::optional(stocke({})) << false;
        QTest::newRow("rien") << std::optional<RepertoireSnapshot>() << true;
    }
    void erreurReseau()
    {
        QFETCH(std::optional<RepertoireSnapshot>, stockee);
        QFETCH(bool, message);
        if (stockee)
            ecrire(3, *stockee);
        Panne coupure;
        coupure.point = pointRepertoire;
        coupure.coupure = true;
        // With -1 the fault is not used up by the first request, so trying again would fail too.
        coupure.fois = -1;
        banc.serveur.panne(coupure);
        RepertoireViewModel vm;
        activer(vm);
        // The optionals are compared, not the names, because noms() would not tell an empty list
        // from none.
        QCOMPARE(vm.snapshot(), stockee);
        if (message)
            QVERIFY(vm.error() && vm.error()->startsWith(QStringLiteral("Erreur réseau")));
        else
            QCOMPARE(vm.error(), std::nullopt);
        QVERIFY(!vm.sessionPerdue());
        QVERIFY(!vm.isSyncing());
    }

    // Unlike a network failure, a refusal is shown even with a list on screen. Free text from the
    // server is passed on as it is, while the word "droits" is turned into a sentence.
    void autresErreurs_data()
    {
        QTest::addColumn<QString>("erreur");
        QTest::addColumn<QString>("message");
        QTest::newRow("refus") << QStringLiteral("Base en maintenance.")
                               << QStringLiteral("Base en maintenance.");
        QTest::newRow("droits") << QStringLiteral("droits")
                                << QStringLiteral("Accès refusé : droits insuffisants");
    }
    void autresErreurs()
    {
        QFETCH(QString, erreur);
        QFETCH(QString, message);
        ecrire(3, stocke({contact(101, QStringLiteral("Martin"))}));
        Panne refus;
        refus.point = pointRepertoire;
        refus.erreur = erreur;
        // The number of times is left at its default, unlike in erreurReseau: the synchronisation
        // at the end has to be answered normally for the message to go.
        banc.serveur.panne(refus);
        RepertoireViewModel vm;
        activer(vm);
        QCOMPARE(vm.error(), std::optional(message));
        QCOMPARE(noms(vm.snapshot()), QStringList{"Martin"});
        // The next synchronisation clears it.
        QVERIFY(essai::attendre(vm.synchroniser()).reussi());
        QCOMPARE(vm.error(), std::nullopt);
    }

    void sessionPerdue()
    {
        // init() has already connected with the password kept, so the bench is reset before
        // connecting again without it.
        banc.remettreAZero();
        QVERIFY(banc.connecter(false)); // no password kept: the re-login is refused
        banc.serveur.expirerSessions();
        banc.serveur.effacerJournal();
        RepertoireViewModel vm;
        QSignalSpy perdue(&vm, &RepertoireViewModel::sessionPerdueChange);
        activer(vm);
        QVERIFY(vm.sessionPerdue());
        QCOMPARE(perdue.size(), 1);
        // A lost session is reported by its own flag and not as an error message.
        QCOMPARE(vm.error(), std::nullopt);
        // The directory request is not sent a second time once the re-login is refused.
        QCOMPARE(banc.nombre(pointRepertoire), 1);
        // A reset leaves the flag to its observer.
        vm.reinitialiser();
        QVERIFY(vm.sessionPerdue());
    }

    void mettreAJour_data()
    {
        QTest::addColumn<Contact>("modifie");
        QTest::addColumn<bool>("change");
        // Code and modification date are also absent from signature(). The other fields that
        // contact() fills must match the server's contact 101, otherwise this row would count as a
        // change.
        QTest::newRow("code et date seuls")
            << contact(101, QStringLiteral("Boulangerie Martin"), QStringLiteral("Client"),
                       QStringLiteral("Z9"), QStringLiteral("20270101000000"))
            << false;
        QTest::newRow("autre nom") << contact(101, QStringLiteral("Martin & fils")) << true;
        QTest::newRow("autre type")
            << contact(101, QStringLiteral("Boulangerie Martin"), QStringLiteral("Fournisseur"))
            << true;
        QTest::newRow("id inconnu") << contact(999, QStringLiteral("Inconnu")) << false;
    }
    void mettreAJour()
    {
        QFETCH(Contact, modifie);
        QFETCH(bool, change);
        RepertoireViewModel vm;
        activer(vm);
        const std::optional<RepertoireSnapshot> avant = vm.snapshot();
        QSignalSpy changements(&vm, &RepertoireViewModel::snapshotChange);
        const auto r = essai::attendre(vm.mettreAJour(modifie));
        QVERIFY(r.reussi());
        QCOMPARE(*r.valeur, change);
        QCOMPARE(changements.size(), change ? 1 : 0);
        if (!change) {
            QCOMPARE(vm.snapshot(), avant);
            // The cache must be untouched as well, still holding what the activation stored.
            QCOMPARE(lire(3), avant);
            return;
        }
        // In its place, and stored.
        QCOMPARE(vm.snapshot()->contacts.first(), modifie);
        // A renamed contact keeps its position: "Martin & fils" stays first, though by name it
        // would come after "Marie Durand".
        QCOMPARE(vm.snapshot()->contacts.size(), 3);
        QCOMPARE(lire(3), vm.snapshot());
        // The types follow the edit: Fournisseur, which the server's list does not have, is there
        // after the "autre type" row.
        QVERIFY(vm.types().contains(modifie.type));
    }

    void retirer()
    {
        RepertoireViewModel vm;
        activer(vm);
        QSignalSpy changements(&vm, &RepertoireViewModel::snapshotChange);
        // An empty set of ids stops early, with no signal, whereas an unknown id goes through the
        // whole removal.
        QVERIFY(essai::attendre(vm.retirer({})).reussi());
        QCOMPARE(changements.size(), 0);

        // Unknown ids still republish and store the unchanged list.
        QVERIFY(essai::attendre(vm.retirer({999})).reussi());
        QCOMPARE(changements.size(), 1);
        QCOMPARE(noms(vm.snapshot()),
                 (QStringList{"Boulangerie Martin", "Garage des Alpes", "Marie Durand"}));

        // The names by id: one map per list, shared by whoever reads it.
        const QMap<qint64, QString> avant = vm.noms();
        // QMap sorts by id, so Marie Durand (17) comes first here although she is last in the
        // list.
        QCOMPARE(avant.keys(), (QList<qint64>{17, 101, 102}));
        // Equal content would not be enough: a map rebuilt at each call would compare equal but
        // share no data.
        QVERIFY(avant.isSharedWith(vm.noms()));

        QVERIFY(essai::attendre(vm.retirer({102, 999})).reussi());
        QCOMPARE(noms(vm.snapshot()), (QStringList{"Boulangerie Martin", "Marie Durand"}));
        QCOMPARE(vm.noms(), (QMap<qint64, QString>{{17, QStringLiteral("Marie Durand")},
                                                   {101, QStringLiteral("Boulangerie Martin")}}));
        // Garage des Alpes (102) was the only Prospect, so that type goes with it.
        QCOMPARE(vm.types(), QStringList{"Client"});
        QCOMPARE(lire(3), vm.snapshot());
        // Nothing asked of the server.
        QCOMPARE(banc.nombre(pointRepertoire), 1);
    }

    void signature()
    {
        Contact c = contact(5, QStringLiteral("Nom"));
        // Set by hand because contact() has no parameter for these two fields. They come last in
        // the signature, as the texts "true" and "12", while the id and the code C5 are left out.
        c.idSociete = 12;
        c.estUneSociete = true;
        QCOMPARE(RepertoireViewModel::signature(c),
                 (QStringList{"Nom", "", "", "", "", "Lyon", "", "", "", "Client", "true", "12"}));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
TAVOREL_ESSAI_MAIN(tst_RepertoireViewModel)
#include "tst_RepertoireViewModel.moc"
