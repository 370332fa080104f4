/*
 * Drives the shared RepertoireService against a test server held by a BancSession, covering
 * directory loads, record details, sub-lists, saves and deletions. A test usually sets the
 * server's state or queues a Panne, runs one service call to its end through essai::attendre, then
 * checks the result, the requests the server logged and, for loads, the snapshot kept in
 * CacheStore. The service, the cache and the server outlive a single test, so init() resets what
 * the tests share and clears the request log last. Expected request counts depend on that order,
 * and on faults being queued after any load that has to succeed.
 */
#include "BancSession.h"
#include "APIError.h"
#include "Annulation.h"
#include "CacheStore.h"
#include "EnvironnementEssai.h"
#include "UtilisateurSession.h"
#include "repertoire/RepertoireService.h"

#include <QJsonArray>
#include <QJsonObject>

namespace tst_RepertoireService_ns {

namespace {

// The same strings select logged requests and aim a Panne, so they must match the names the server
// logs. Saves and deletions both go through this endpoint; a deletion differs by its "action"
// field.
const QString pointEnregistrer = QStringLiteral("enregistrer");
const QString pointLogin = QStringLiteral("tl/session/login-ok-admin");
const QString pointRepertoire = QStringLiteral("tl/bloc/app|repertoire");
const QString pointFiche = QStringLiteral("tl/bloc/app|fiche");
const QString pointSousListe = QStringLiteral("tl/bloc/app|sous-liste");
const QString pointListe = QStringLiteral("tl/bloc/app|liste");
// Serves both as the "post" value sent with a form and as the key of the table in the server's
// "fiches" state, so the accent matters.
const QString repertoire = QStringLiteral("Répertoire");
// Cursors are 14 digits, year down to seconds, in Paris time: this one is the same instant as
// horloge, and secondStamp is one hour later.
const QString premierStamp = QStringLiteral("20261216100000");
const QString secondStamp = QStringLiteral("20261216110000");

using Items = QList<QPair<QString, QString>>;

// Builds a canned JSON answer. A statut of 0 asks for no particular HTTP status, so the outcome
// depends on the body alone. The default point is the save endpoint, and tests of other endpoints
// must pass their own or the fault never meets their request.
Panne reponse(const QByteArray &corps, int statut = 0, const QString &point = pointEnregistrer)
{
    Panne p;
    p.point = point;
    p.corps = corps;
    p.statut = statut;
    p.typeContenu = QStringLiteral("application/json");
    return p;
}

// Keeps the snapshot's order, so comparing the result with a literal list checks the sorting as
// well as the content.
QStringList noms(const RepertoireSnapshot &s)
{
    QStringList l;
    for (const Contact &c : s.contacts)
        l.append(c.nom);
    return l;
}

} // namespace

// One instance runs all the tests, so banc and its server persist from one to the next. The
// helpers stand outside the slots section, because QtTest would run an argument-free private slot
// as a test.
class tst_RepertoireService : public QObject
{
    Q_OBJECT

    BancSession banc;

    // Overload of the supprimer() test slot, told apart by its arguments. The session is read at
    // the time of the call, so a test that reconnects first deletes under the new session.
    essai::Resultat<void> supprimer(const QString &code, const QString &post = repertoire)
    {
        const Origine origine = banc.session();
        return essai::attendre(RepertoireService::shared().supprimer(origine, post, code));
    }

    // Reads the codes from the server's own state, not from the service or the cache, to prove
    // what a request really changed. Trashed rows are still listed, with an "x" before their code.
    QStringList codes(const QString &table) const
    {
        QStringList l;
        const QJsonArray fiches =
            banc.serveur.etat(QStringLiteral("fiches")).toObject().value(table).toArray();
        for (const QJsonValue &v : fiches)
            l.append(v.toObject().value(u"Code").toString());
        return l;
    }

    // 16 December 2026, 10:00 in Paris.
    const QDateTime horloge = QDateTime(QDate(2026, 12, 16), QTime(9, 0), Qt::UTC);

    // Puts the fixed clock in place before handing out the service, which makes the age of a
    // stored load and the expected dateComplete exact. The closure captures this, so it is valid
    // only as long as the test object.
    RepertoireService &service()
    {
        RepertoireService::shared().definirHorloge([this] { return horloge; });
        return RepertoireService::shared();
    }

    // Company 3 is used throughout, and must match the 3 in the cache key of stocke() and
    // stocker().
    essai::Resultat<RepertoireSnapshot> synchroniser(bool complet = false)
    {
        return essai::attendre(service().synchroniser(3, complet));
    }

    // The read yields an optional inside the result: the outer one is empty when the read failed,
    // the inner one when nothing is stored. Both come out as nullopt here, so a test expecting
    // nullopt does not tell them apart.
    std::optional<RepertoireSnapshot> stocke()
    {
        auto r = essai::attendre(
            CacheStore::shared().lire<RepertoireSnapshot>(RepertoireService::cleRepertoire(3)));
        return r.valeur ? *r.valeur : std::nullopt;
    }

    // A failed QVERIFY returns from this helper and not from the calling test, which goes on with
    // the failure recorded.
    void stocker(const RepertoireSnapshot &s)
    {
        QVERIFY(essai::attendre(CacheStore::shared().ecrire(s, RepertoireService::cleRepertoire(3)))
                    .reussi());
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    // Runs before each test and before each data row, so rows never see one another's cache or
    // server changes.
    void init()
    {
        banc.remettreAZero();
        CacheStore::shared().tables().effacerDossier();
        // True keeps the password, which the silent re-login needs; reconnexionRefusee() covers
        // the other case.
        QVERIFY(banc.connecter(true));
        banc.serveur.definir(QStringLiteral("horodatageRepertoire"), premierStamp);
        // Must come last: the login above is logged too, and would otherwise be counted by tests
        // that expect 0 or 1 logins.
        banc.serveur.effacerJournal();
    }

    void cleRepertoire()
    {
        // The key keeps the host in lower case and drops the port: "Gestion.Example.FR:8443" with
        // company 12 gives "repertoire4-gestion.example.fr-12". Changing this form would orphan
        // the lists already stored under the old key.
        Reglages::ecrire(QStringLiteral("tl_serveur"), QStringLiteral("Gestion.Example.FR:8443"));
        QCOMPARE(RepertoireService::cleRepertoire(12),
                 QStringLiteral("repertoire4-gestion.example.fr-12"));
    }

    // Nothing stored: the whole directory without a cursor, sorted, stored as returned.
    void premierChargement()
    {
        const auto r = synchroniser();
        QVERIFY(r.reussi());
        QCOMPARE(noms(*r.valeur),
                 (QStringList{"Boulangerie Martin", "Garage des Alpes", "Marie Durand"}));
        QCOMPARE(r.valeur->horodatage, premierStamp);
        QCOMPARE(r.valeur->dateComplete, std::optional(horloge));
        const auto q = banc.requetes(pointRepertoire);
        QCOMPARE(q.size(), 1);
        QCOMPARE(q.first().methode, QStringLiteral("GET"));
        // The exact list also proves that no "depuis" parameter is sent when there is no stored
        // cursor.
        QCOMPARE(q.first().requete, (Items{{"societe", "3"}}));
        QCOMPARE(stocke(), r.valeur);
    }

    // The rows changed since the cursor, trashed ones included, are merged into the stored list.
    void chargementIncremental()
    {
        // The first load stores premierStamp as the cursor that the second one must send back.
        QVERIFY(synchroniser().reussi());
        // The server dates a modified row with its current stamp, so the stamp has to advance
        // before the deletion and the edit. Otherwise both changes would bear the very stamp of
        // the cursor.
        banc.serveur.definir(QStringLiteral("horodatageRepertoire"), secondStamp);
        QVERIFY(supprimer(QStringLiteral("C102")).reussi());
        // The ampersand separates fields in an encoded form, so this name also checks that values
        // are escaped on the way out.
        Formulaire champs{{QStringLiteral("Nom"), QStringLiteral("Boulangerie Martin & fils")}};
        QVERIFY(essai::attendre(service().enregistrer(banc.session(), repertoire, QStringLiteral("C101"), champs))
                    .reussi());
        // Drops the requests of the preparation, so that the single one counted below is the
        // second load's.
        banc.serveur.effacerJournal();

        const auto r = synchroniser();
        QVERIFY(r.reussi());
        // C102, "Garage des Alpes", was trashed and must leave the list, while C101 is replaced
        // under its new name rather than added twice.
        QCOMPARE(noms(*r.valeur), (QStringList{"Boulangerie Martin & fils", "Marie Durand"}));
        QCOMPARE(r.valeur->horodatage, secondStamp);
        // The date of the last whole load stays that of the first one.
        QCOMPARE(r.valeur->dateComplete, std::optional(horloge));
        const auto q = banc.requetes(pointRepertoire);
        QCOMPARE(q.size(), 1);
        QCOMPARE(q.first().requete, (Items{{"societe", "3"}, {"depuis", premierStamp}}));
        QCOMPARE(stocke(), r.valeur);
    }

    // A whole load is asked once the stored one is more than a week old, or when asked for.
    void rechargementComplet_data()
    {
        // An empty age stands for a snapshot that never had a whole load. The "depuis" column
        // tells whether a delta is expected, which settles the three checks of the test.
        QTest::addColumn<std::optional<qint64>>("age");
        QTest::addColumn<bool>("complet");
        QTest::addColumn<bool>("depuis");
        // 7 x 24 x 3600 = 604800 seconds. The limit is inclusive: at exactly one week a delta is
        // still asked, one second more brings a whole load.
        QTest::newRow("une semaine") << std::optional<qint64>(604800) << false << true;
        QTest::newRow("une semaine et une seconde") << std::optional<qint64>(604801) << false << false;
        QTest::newRow("jamais complet") << std::optional<qint64>() << false << false;
        // At 60 seconds old the snapshot would normally get a delta, so the whole load can come
        // only from the explicit request.
        QTest::newRow("demande") << std::optional<qint64>(60) << true << false;
    }
    void rechargementComplet()
    {
        QFETCH(std::optional<qint64>, age);
        QFETCH(bool, complet);
        QFETCH(bool, depuis);
        RepertoireSnapshot ancien;
        ancien.horodatage = QStringLiteral("20261201090000");
        // A contact the server does not have. Whether it survives shows if the reply was merged
        // into the stored list or replaced it.
        ancien.contacts = {Contact(999, QStringLiteral("C999"), QStringLiteral("Disparu"), {}, {},
                                   {}, {}, {}, {}, {}, {}, {}, false, 0, {}, {})};
        // A recent synchronisation in every row, so that the choice is seen to depend on
        // dateComplete and not on this date.
        ancien.dateSynchro = horloge.addDays(-1);
        if (age)
            ancien.dateComplete = horloge.addSecs(-*age);
        stocker(ancien);

        const auto r = synchroniser(complet);
        QVERIFY(r.reussi());
        QCOMPARE(banc.requetes(pointRepertoire).first().aParametre(QStringLiteral("depuis")), depuis);
        // A whole reply drops what it no longer holds; a delta keeps it.
        QCOMPARE(noms(*r.valeur).contains(QStringLiteral("Disparu")), depuis);
        // A delta carries the old date over, so a run of deltas cannot postpone the next whole
        // load for ever.
        QCOMPARE(r.valeur->dateComplete, depuis ? ancien.dateComplete : std::optional(horloge));
    }

    void mauvaisesReponses_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<bool>("stockee"); // a previous load is stored
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("message");
        // A valid row shared by several bodies, so that what is wrong with each of them is the
        // envelope around it.
        const QByteArray fiches = R"("fiches": [{"Id": 7, "Code": "C7", "Nom": "Sept"}])";
        QTest::newRow("sans fiches")
            << QByteArray(R"({"ok": true, "horodatage": "20261216120000", "complet": true})")
            << false << "invalidResponse" << QString();
        // The cursor has 10 digits instead of 14. It is refused even though the rows are readable,
        // since it would be stored and sent back at the next load.
        QTest::newRow("curseur invalide")
            << QByteArray(R"({"ok": true, "horodatage": "2026121612", "complet": true, )" + fiches + "}")
            << false << "invalidResponse" << QString();
        // With a list already stored, a reply that does not say whether it is complete could be
        // taken for either a delta or a replacement, so it is rejected rather than guessed.
        QTest::newRow("sans complet")
            << QByteArray(R"({"ok": true, "horodatage": "20261216120000", )" + fiches + "}") << true
            << "invalidResponse" << QString();
        // The reply is well formed, but nothing is stored to merge it into; accepting it would
        // pass a few changed rows off as the whole directory.
        QTest::newRow("delta sans base")
            << QByteArray(R"({"ok": true, "horodatage": "20261216120000", "complet": false, )" +
                          fiches + "}")
            << false << "invalidResponse" << QString();
        QTest::newRow("refus sans texte") << QByteArray(R"({"ok": false})") << true << "serveur"
                                          << QStringLiteral("Erreur serveur : inconnue");
        // Loading turns this refusal into the "acces" case. The same body on a save gives the
        // "serveur" case, see reponsesEnregistrer_data().
        QTest::newRow("droits") << QByteArray(R"({"ok": false, "erreur": "droits"})") << false
                                << "acces" << QString();
        QTest::newRow("sans ok") << QByteArray(R"({"horodatage": "20261216120000", "complet": true, )" +
                                               fiches + "}")
                                 << false << "decodingError" << QString();
        // One row without an Id fails the whole load; it is not skipped, which would silently lose
        // a contact.
        QTest::newRow("ligne illisible")
            << QByteArray(R"({"ok": true, "horodatage": "20261216120000", "complet": true, "fiches": [{"Nom": "Sans id"}]})")
            << false << "decodingError" << QString();
        QTest::newRow("pas du JSON") << QByteArray("<html>maintenance</html>") << false
                                     << "decodingError" << QString();
    }
    void mauvaisesReponses()
    {
        QFETCH(QByteArray, corps);
        QFETCH(bool, stockee);
        QFETCH(QString, cas);
        QFETCH(QString, message);
        std::optional<RepertoireSnapshot> avant;
        if (stockee) {
            // The good load has to run before the fault is queued, or it would receive the bad
            // body itself.
            QVERIFY(synchroniser().reussi());
            avant = stocke();
        }
        banc.serveur.panne(reponse(corps, 0, pointRepertoire));
        const auto e = synchroniser().erreur<APIError>();
        QVERIFY(e);
        // Compared by name so that a mismatch prints a readable case. The message is checked only
        // in rows that give one.
        QCOMPARE(QString::fromUtf8(nomCas(e->cas())), cas);
        if (!message.isEmpty())
            QCOMPARE(e->errorDescription(), message);
        // A failed load leaves the stored list as it was.
        QCOMPARE(stocke(), avant);
    }

    // A directory of realistic size comes whole, decoded and merged off the main thread.
    void grandRepertoire()
    {
        banc.serveur.definir(QStringLiteral("repertoireGenere"), 5000);
        // The longer wait leaves room for 5000 generated records on a slow machine.
        const auto r = essai::attendre(service().synchroniser(3, false), 120000);
        if (const auto e = r.erreur<APIError>())
            QFAIL(qPrintable(e->errorDescription()));
        QVERIFY(r.reussi());
        // The 5000 generated contacts come in addition to the three base ones.
        QCOMPARE(r.valeur->contacts.size(), 5003);
        // Sorted on cleTri, not on the displayed name, so the check has to use the same key.
        QVERIFY(std::is_sorted(r.valeur->contacts.cbegin(), r.valeur->contacts.cend(),
                               [](const Contact &a, const Contact &b) { return a.cleTri < b.cleTri; }));
        // Resetting the tables before the read checks that the large list can still be found again
        // and comes back identical.
        CacheStore::shared().tables().reinitialiser();
        QCOMPARE(stocke(), r.valeur);
    }

    void sessionExpiree()
    {
        // The first request meets the expired session, one login follows and the load is sent
        // again: hence two requests and one login, with no error for the caller.
        banc.serveur.expirerSessions();
        const auto r = synchroniser();
        QVERIFY(r.reussi());
        QCOMPARE(r.valeur->contacts.size(), 3);
        QCOMPARE(banc.nombre(pointRepertoire), 2);
        QCOMPARE(banc.nombre(pointLogin), 1);
    }

    void sansSession()
    {
        UtilisateurSession::enregistrer(std::nullopt);
        const auto e = synchroniser().erreur<APIError>();
        QVERIFY(e && e->est(APIError::Cas::sessionExpired));
        // With no registered user the failure comes before any network traffic.
        QCOMPARE(banc.nombre(pointRepertoire), 0);
    }

    // A logout while the server is answering: the load is dropped and nothing is stored.
    void changementDeSessionPendantLaRequete()
    {
        Panne lente;
        lente.point = pointRepertoire;
        // The delay holds the answer back long enough for the logout to happen between the request
        // and its reply.
        lente.delaiMs = 300;
        banc.serveur.panne(lente);
        auto tache = service().synchroniser(3, false);
        // The wrapper writes the outcome here when the task ends, so the test can go on meanwhile
        // and look at fini.
        auto attente = std::make_shared<essai::Resultat<RepertoireSnapshot>>();
        auto enveloppe = essai::detail::enveloppe<RepertoireSnapshot>(std::move(tache), attente);
        // Waits until the server has the request. Logging out any earlier would test sansSession()
        // again.
        QVERIFY(essai::attendreQue([this] { return banc.nombre(pointRepertoire) == 1; }));
        const std::optional<UtilisateurSession> utilisateur = UtilisateurSession::enregistre();
        UtilisateurSession::enregistrer(std::nullopt);
        QVERIFY(essai::attendreQue([&attente] { return attente->fini; }));
        // The outcome is an Annulation and not an APIError: a dropped load is not reported as a
        // failure of the server.
        QVERIFY(attente->erreur<Annulation>());
        // Put back only once the load has ended; restoring the user earlier could make the late
        // answer look valid again.
        UtilisateurSession::enregistrer(utilisateur);
        QCOMPARE(stocke(), std::nullopt);
    }

    // The detail fields with the reply's photo, and the record read again as a contact.
    void fiche()
    {
        // Qt's JSON containers are values, so each level read here is a copy. The changed record
        // must be put back into its array, the array into the object and the object into the
        // server, or the edit is lost.
        QJsonObject fiches = banc.serveur.etat(QStringLiteral("fiches")).toObject();
        QJsonArray contacts = fiches.value(repertoire).toArray();
        QJsonObject martin = contacts.at(0).toObject();
        martin.insert(QStringLiteral("Commentaires"), QStringLiteral("Livrer avant 7 h"));
        martin.insert(QStringLiteral("Ordre"), 4);
        martin.insert(QStringLiteral("Login"), QStringLiteral("martin"));
        martin.insert(QStringLiteral("Photo"), QStringLiteral("photos/101.jpg"));
        contacts.replace(0, martin);
        fiches.insert(repertoire, contacts);
        banc.serveur.definir(QStringLiteral("fiches"), fiches);
        // Adds an expired session to the same test: the detail is asked twice, and the second
        // request must carry the same parameters.
        banc.serveur.expirerSessions();

        const auto r = essai::attendre(service().fiche(3, 101));
        QVERIFY(r.reussi());
        QCOMPARE(r.valeur->commentaires, QStringLiteral("Livrer avant 7 h"));
        QCOMPARE(r.valeur->ordre, qint64(4));
        QCOMPARE(r.valeur->login, QStringLiteral("martin"));
        QCOMPARE(r.valeur->photo, QStringLiteral("photos/101.jpg"));
        QVERIFY(r.valeur->frais);
        QCOMPARE(r.valeur->frais->ville, QStringLiteral("Lyon"));
        const auto q = banc.requetes(pointFiche);
        QCOMPARE(q.size(), 2);
        QCOMPARE(q.last().requete, (Items{{"societe", "3"}, {"id", "101"}}));
        QCOMPARE(banc.nombre(pointLogin), 1);
    }

    // "lue" tells whether the reply is readable at all, "contact" whether the record could also be
    // read as a Contact, which fills frais.
    void lectureFiche_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<bool>("lue");
        QTest::addColumn<qint64>("ordre");
        QTest::addColumn<bool>("login");
        QTest::addColumn<bool>("contact");
        QTest::addColumn<QString>("photo");
        // A number sent as text is not converted: "3" leaves ordre at 0 instead of failing.
        QTest::newRow("ordre texte, sans cedex")
            << QByteArray(R"({"ok": true, "fiche": {"Id": 5, "Nom": "N", "Ordre": "3"}})") << true
            << qint64(0) << false << true << QString();
        // A null login counts as absent, while a login of the wrong type, as in "login nombre"
        // below, makes the whole reply unreadable.
        QTest::newRow("login nul") << QByteArray(R"({"ok": true, "fiche": {"Id": 5, "Login": null}, "photo": "p.png"})")
                                   << true << qint64(0) << false << true << QStringLiteral("p.png");
        QTest::newRow("photo d'un autre type") << QByteArray(R"({"ok": true, "fiche": {"Id": 5, "Ordre": 2}, "photo": 3})")
                                               << true << qint64(2) << false << true << QString();
        // Without an Id the record cannot become a contact, so frais stays empty, yet the detail
        // fields are still returned. In a directory load the same gap is an error.
        QTest::newRow("pas un contact") << QByteArray(R"({"ok": true, "fiche": {"Login": "l"}})")
                                        << true << qint64(0) << true << false << QString();
        QTest::newRow("login nombre") << QByteArray(R"({"ok": true, "fiche": {"Id": 5, "Login": 12}})")
                                      << false << qint64(0) << false << false << QString();
        QTest::newRow("sans fiche") << QByteArray(R"({"ok": true})") << false << qint64(0) << false
                                    << false << QString();
    }
    void lectureFiche()
    {
        QFETCH(QByteArray, corps);
        QFETCH(bool, lue);
        QFETCH(qint64, ordre);
        QFETCH(bool, login);
        QFETCH(bool, contact);
        QFETCH(QString, photo);
        banc.serveur.panne(reponse(corps, 0, pointFiche));
        const auto r = essai::attendre(service().fiche(3, 5));
        if (!lue) {
            const auto e = r.erreur<APIError>();
            QVERIFY(e && e->est(APIError::Cas::decodingError));
            return;
        }
        QVERIFY(r.reussi());
        QCOMPARE(r.valeur->ordre, ordre);
        QCOMPARE(r.valeur->login.has_value(), login);
        QCOMPARE(r.valeur->frais.has_value(), contact);
        QCOMPARE(r.valeur->photo, photo);
        // No row supplies a cedex, and a missing one must read as an empty string.
        QCOMPARE(r.valeur->cedex, QString());
    }

    void sousListe()
    {
        const auto r = essai::attendre(service().sousListe(3, 101, QStringLiteral("adresses")));
        QVERIFY(r.reussi());
        QVERIFY(r.valeur->ok);
        QCOMPARE(r.valeur->fiches.size(), 1);
        QCOMPARE(r.valeur->fiches.first().texte(QStringLiteral("Ville")), QStringLiteral("Lyon"));
        // "quoi" is passed on unchanged as the name of the sub-list.
        QCOMPARE(banc.requetes(pointSousListe).first().requete,
                 (Items{{"societe", "3"}, {"id", "101"}, {"quoi", "adresses"}}));
    }

    void lectureSousListe_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("fiches");
        QTest::addColumn<int>("titres");
        // Reading is lenient here: without "ok" the call still succeeds, with ok false and its row
        // kept. The caller has to look at ok.
        QTest::newRow("sans ok") << QByteArray(R"({"fiches": [{"Id": 1}]})") << false << 1 << 0;
        // A single entry that is not an object empties the whole fiches list, including the valid
        // row before it; titres is read separately and keeps its entry.
        QTest::newRow("une ligne texte") << QByteArray(R"({"ok": true, "fiches": [{"Id": 1}, "x"], "titres": [{"A": 1}]})")
                                         << true << 0 << 1;
        // Null or a number where a list is expected gives an empty list and no error.
        QTest::newRow("fiches nulles") << QByteArray(R"({"ok": true, "fiches": null, "titres": 4})")
                                       << true << 0 << 0;
    }
    void lectureSousListe()
    {
        QFETCH(QByteArray, corps);
        QFETCH(bool, ok);
        QFETCH(int, fiches);
        QFETCH(int, titres);
        banc.serveur.panne(reponse(corps, 0, pointSousListe));
        const auto r = essai::attendre(service().sousListe(3, 101, QStringLiteral("devis")));
        QVERIFY(r.reussi());
        QCOMPARE(r.valeur->ok, ok);
        QCOMPARE(r.valeur->fiches.size(), fiches);
        QCOMPARE(r.valeur->titres.size(), titres);
    }

    // A supplier's purchases come from the purchases list, newest first, without the sub-list
    // endpoint.
    void achatsDepuisLaListe()
    {
        QJsonObject onglets = banc.serveur.etat(QStringLiteral("listesOnglets")).toObject();
        QJsonArray achats;
        // The supplier is a QJsonValue so that rows can hold a whole number, a fraction or text.
        // An empty date leaves the field out altogether.
        const auto achat = [](int id, const QJsonValue &fournisseur, const QString &date) {
            QJsonObject o{{QStringLiteral("Id"), id}, {QStringLiteral("Code"), QStringLiteral("A%1").arg(id)},
                          {QStringLiteral("Id Fournisseur"), fournisseur},
                          {QStringLiteral("Modification"), QStringLiteral("20261201090000")}};
            if (!date.isEmpty())
                o.insert(QStringLiteral("Date"), date);
            return o;
        };
        achats.append(achat(1, 42, QStringLiteral("2026-11-02")));
        // 42.7 is cut down to 42 and therefore matches, whereas the text "42" of purchase 4 does
        // not.
        achats.append(achat(2, 42.7, QStringLiteral("2026-12-01")));
        achats.append(achat(3, 42, QString()));
        achats.append(achat(4, QStringLiteral("42"), QStringLiteral("2026-12-05")));
        achats.append(achat(5, 42, QStringLiteral("2026-12-01")));
        achats.append(achat(6, 43, QStringLiteral("2026-12-09")));
        onglets.insert(QStringLiteral("Achats"), achats);
        banc.serveur.definir(QStringLiteral("listesOnglets"), onglets);

        const auto r = essai::attendre(service().sousListe(3, 42, QStringLiteral("achats")));
        QVERIFY(r.reussi());
        QVERIFY(r.valeur->ok);
        QCOMPARE(r.valeur->quoi, QStringLiteral("achats"));
        QList<qint64> ids;
        for (const LigneBrute &l : r.valeur->fiches)
            ids.append(l.id());
        // 4 (text) and 6 (supplier 43) are filtered out. 5 and 2 share 2026-12-01 and the higher
        // Id comes first, then 1 from November, and 3, which has no date, goes last.
        QCOMPARE(ids, (QList<qint64>{5, 2, 1, 3}));
        QCOMPARE(banc.nombre(pointSousListe), 0);
        QCOMPARE(banc.requetes(pointListe).first().parametre(QStringLiteral("onglet")),
                 QStringLiteral("Achats"));
    }

    // Tab by tab, one after the other: refused and failed tabs are named, empty ones left out.
    void documents()
    {
        // Declares the sub-lists the server knows. "commandes" is left out on purpose, to obtain a
        // refusal different from the 500 below.
        banc.serveur.definir(QStringLiteral("sousListes"),
                             QJsonObject{{QStringLiteral("devis"),
                                          QJsonObject{{QStringLiteral("table"), QStringLiteral("Devis")},
                                                      {QStringLiteral("colonne"), QStringLiteral("Client")}}},
                                         {QStringLiteral("factures"),
                                          QJsonObject{{QStringLiteral("table"), QStringLiteral("Factures")},
                                                      {QStringLiteral("colonne"), QStringLiteral("Client")}}},
                                         {QStringLiteral("reglements"),
                                          QJsonObject{{QStringLiteral("table"), QStringLiteral("Réglements")},
                                                      {QStringLiteral("colonne"), QStringLiteral("Client")}}}});
        Panne panne;
        panne.point = pointSousListe;
        panne.statut = 500;
        // The fault hits the first sub-list request and is then used up. It falls on Factures
        // because the tabs are asked in the order given; a parallel or reordered run would make
        // another tab fail.
        banc.serveur.panne(panne);
        // Factures fails on the server, Devis answers, Réglements is empty, Commandes unknown.
        const QStringList onglets{QStringLiteral("Factures"), QStringLiteral("Devis"),
                                  QStringLiteral("Réglements"), QStringLiteral("Commandes")};
        const auto attente = essai::attendre(service().documents(3, 101, onglets));
        QVERIFY(attente.reussi());
        const DocumentsRepertoire &d = *attente.valeur;
        // Lists are keyed by the name sent to the server, in lower case and without accents, while
        // echecs keeps the tab names as the caller wrote them.
        QCOMPARE(d.listes.keys(), QStringList{"devis"});
        QCOMPARE(d.listes.value(QStringLiteral("devis")).fiches.first().id(), qint64(301));
        QCOMPARE(d.echecs, (QStringList{"Factures", "Commandes"}));
        QStringList demandes;
        for (const RequeteRecue &q : banc.requetes(pointSousListe))
            demandes.append(q.parametre(QStringLiteral("quoi")));
        // Four tabs, four requests: the failed one is not tried again, and its failure does not
        // stop those that follow.
        QCOMPARE(demandes, (QStringList{"factures", "devis", "reglements", "commandes"}));
    }
    void documentsSansOnglet()
    {
        // No tab means an empty result reached without a request, not an error.
        const auto r = essai::attendre(service().documents(3, 101, {}));
        QVERIFY(r.reussi());
        QCOMPARE(*r.valeur, DocumentsRepertoire());
        QCOMPARE(banc.nombre(pointSousListe), 0);
    }

    // The arguments name the table and the record whatever the fields say; the reply comes back
    // trimmed.
    void enregistrer()
    {
        // These "code" and "post" entries aim at another record and another table. If they won
        // over the arguments, the save would overwrite C102 in Produits.
        Formulaire champs{{QStringLiteral("Ville"), QStringLiteral("Villeurbanne")},
                          {QStringLiteral("code"), QStringLiteral("C102")},
                          {QStringLiteral("post"), QStringLiteral("Produits")}};
        const auto r =
            essai::attendre(service().enregistrer(banc.session(), repertoire, QStringLiteral("C101"), champs));
        QVERIFY(r.reussi());
        QCOMPARE(*r.valeur, QStringLiteral(R"({"id":101,"ok":true})"));
        const auto q = banc.requetes(pointEnregistrer);
        QCOMPARE(q.size(), 1);
        // One value for each name: the arguments replace the conflicting entries instead of being
        // sent beside them.
        QCOMPARE(q.first().champs, (Items{{"Ville", "Villeurbanne"}, {"code", "C101"}, {"post", repertoire}}));
        const QJsonObject martin = banc.serveur.etat(QStringLiteral("fiches")).toObject()
                                       .value(repertoire).toArray().at(0).toObject();
        QCOMPARE(martin.value(u"Ville").toString(), QStringLiteral("Villeurbanne"));
        // The server dates the saved row with its current stamp, which is how a later delta finds
        // it.
        QCOMPARE(martin.value(u"Modification").toString(), premierStamp);
    }

    void reponsesEnregistrer_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<QString>("texte");   // the result, when it succeeds
        QTest::addColumn<QString>("message"); // the error's text, when it fails
        // Unlike a load, a save accepts a body that is not JSON and returns it as trimmed text: "
        // 12\n" becomes "12".
        QTest::newRow("texte") << QByteArray("  12\n") << QStringLiteral("12") << QString();
        QTest::newRow("blancs") << QByteArray(" \r\n") << QString() << QString();
        // Bytes that are not valid UTF-8 give an empty text and still count as a success.
        QTest::newRow("pas UTF-8") << QByteArray("\xff\xfe ok") << QString() << QString();
        QTest::newRow("droits") << QByteArray(R"({"ok": false, "erreur": "droits"})") << QString()
                                << QStringLiteral("Erreur serveur : droits");
        QTest::newRow("sans texte") << QByteArray(R"({"ok": false})") << QString()
                                    << QStringLiteral("Erreur serveur : inconnue");
    }
    void reponsesEnregistrer()
    {
        QFETCH(QByteArray, corps);
        QFETCH(QString, texte);
        QFETCH(QString, message);
        banc.serveur.panne(reponse(corps));
        // Even with an empty form, "code" and "post" are sent, as the last check confirms.
        const auto r = essai::attendre(service().enregistrer(banc.session(), repertoire, QStringLiteral("C101"), {}));
        if (message.isEmpty()) {
            QVERIFY(r.reussi());
            QCOMPARE(*r.valeur, texte);
        } else {
            const auto e = r.erreur<APIError>();
            QVERIFY(e && e->est(APIError::Cas::serveur));
            QCOMPARE(e->errorDescription(), message);
        }
        QCOMPARE(banc.requetes(pointEnregistrer).first().champs,
                 (Items{{"code", "C101"}, {"post", repertoire}}));
    }

    // After the re-login the same form goes once more, and its failure is final.
    void enregistrerApresReconnexion()
    {
        // The first answer says the session expired; every later one is cut.
        Panne session = reponse(R"({"ok": false, "erreur": "session"})");
        // Queued before the cut, so that it answers the first request. In the opposite order the
        // cut, which never runs out, would hide it.
        banc.serveur.panne(session);
        Panne coupure;
        coupure.point = pointEnregistrer;
        coupure.coupure = true;
        // -1 keeps the fault active for every request to this endpoint. The login goes to another
        // one and still succeeds.
        coupure.fois = -1;
        banc.serveur.panne(coupure);
        const auto r = essai::attendre(service().enregistrer(
            banc.session(), repertoire, QStringLiteral("C101"), {{QStringLiteral("Ville"), QStringLiteral("Lyon 2")}}));
        const auto e = r.erreur<APIError>();
        QVERIFY(e && e->est(APIError::Cas::networkError));
        QCOMPARE(banc.nombre(pointLogin), 1);
        const auto q = banc.requetes(pointEnregistrer);
        // A lower bound, as the test does not fix how many times a cut request is sent; first and
        // last must carry the same form.
        QVERIFY(q.size() >= 2);
        QCOMPARE(q.last().champs, q.first().champs);
    }

    void supprimer()
    {
        QVERIFY(supprimer(QStringLiteral("C102")).reussi());
        const auto q = banc.requetes(pointEnregistrer);
        QCOMPARE(q.size(), 1);
        QCOMPARE(q.first().methode, QStringLiteral("POST"));
        QCOMPARE(q.first().champs,
                 (Items{{"action", "supprimer"}, {"code", "C102"}, {"post", repertoire}}));
        // Deletion is a move to the trash: the row keeps its place and its code becomes "xC102".
        QCOMPARE(codes(repertoire), (QStringList{"C101", "xC102", "C17"}));
    }

    void echecs_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<int>("statut");
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("message");
        // A sentence from the server reaches the user unchanged; without one, a generic message is
        // used instead.
        QTest::newRow("refus") << QByteArray(R"({"ok": false, "erreur": "Fiche verrouillée."})")
                               << 0 << "serveur" << QStringLiteral("Fiche verrouillée.");
        QTest::newRow("refus sans texte") << QByteArray(R"({"ok": false})") << 0 << "serveur"
                                          << QStringLiteral("Erreur serveur : inconnue");
        QTest::newRow("statut 500") << QByteArray() << 500 << "httpError" << QString();
        QTest::newRow("statut 404") << QByteArray("introuvable") << 404 << "httpError" << QString();
    }
    void echecs()
    {
        QFETCH(QByteArray, corps);
        QFETCH(int, statut);
        QFETCH(QString, cas);
        QFETCH(QString, message);
        banc.serveur.panne(reponse(corps, statut));
        const auto r = supprimer(QStringLiteral("C101"));
        const auto e = r.erreur<APIError>();
        QVERIFY(e);
        QCOMPARE(QString::fromUtf8(nomCas(e->cas())), cas);
        if (!message.isEmpty())
            QCOMPARE(e->errorDescription(), message);
        // The rows that leave statut at 0 are refusals inside the body, with no HTTP error code to
        // compare.
        if (statut)
            QCOMPARE(e->statusCode(), statut);
        // None of these failures is retried or leads to a login; that is kept for an expired
        // session.
        QCOMPARE(banc.nombre(pointEnregistrer), 1);
        QCOMPARE(banc.nombre(pointLogin), 0);
    }

    // The server's own refusal of an unknown record.
    void ficheInconnue()
    {
        // No fault is queued: the text comes from the server's own lookup and names the code asked
        // for.
        const auto e = supprimer(QStringLiteral("C999")).erreur<APIError>();
        QVERIFY(e);
        QCOMPARE(e->errorDescription(), QStringLiteral("Fiche C999 introuvable."));
    }

    // The session expired on the server: one silent re-login, then the same form once more.
    void reconnexion()
    {
        banc.serveur.expirerSessions();
        QVERIFY(supprimer(QStringLiteral("C101")).reussi());
        const auto q = banc.requetes(pointEnregistrer);
        QCOMPARE(q.size(), 2);
        QCOMPARE(q.at(1).champs, q.at(0).champs);
        QCOMPARE(banc.nombre(pointLogin), 1);
        QCOMPARE(codes(repertoire), (QStringList{"xC101", "C102", "C17"}));
        // Two requests but one recorded deletion: the first was turned away before it changed
        // anything, so repeating it does not delete twice.
        QCOMPARE(banc.serveur.etat(QStringLiteral("suppressions")).toArray().size(), 1);
    }

    void expireeDeuxFois()
    {
        Panne session = reponse(R"({"ok": false, "erreur": "session"})");
        // Two uses cover the first attempt and the one after the re-login. The second refusal must
        // end in sessionExpired; a second login would risk an endless loop.
        session.fois = 2;
        banc.serveur.panne(session);
        const auto e = supprimer(QStringLiteral("C101")).erreur<APIError>();
        QVERIFY(e);
        QCOMPARE(nomCas(e->cas()), "sessionExpired");
        QCOMPARE(banc.nombre(pointEnregistrer), 2);
        QCOMPARE(banc.nombre(pointLogin), 1);
    }

    void reconnexionRefusee()
    {
        // init() has already connected with a stored password, so the bench is reset to start
        // again without one.
        banc.remettreAZero();
        QVERIFY(banc.connecter(false)); // no password kept
        banc.serveur.expirerSessions();
        // Clears the new login from the log, so that the zero below speaks of the deletion alone.
        banc.serveur.effacerJournal();
        const auto e = supprimer(QStringLiteral("C101")).erreur<APIError>();
        QVERIFY(e);
        QCOMPARE(nomCas(e->cas()), "sessionExpired");
        // With no password there is no login attempt and the form is not sent again; the records
        // stay as they were.
        QCOMPARE(banc.nombre(pointEnregistrer), 1);
        QCOMPARE(banc.nombre(pointLogin), 0);
        QCOMPARE(codes(repertoire), (QStringList{"C101", "C102", "C17"}));
    }
};

} // namespace tst_RepertoireService_ns

using tst_RepertoireService_ns::tst_RepertoireService;

TAVOREL_ESSAI_MAIN(tst_RepertoireService)
#include "tst_RepertoireService.moc"
