/*
 * Exercises form actions sent to the accounting endpoint of a test server, from the fields sent to
 * recovery from an expired session. A test queues canned replies, makes the call, waits for its
 * result, then reads the server's journal to count requests and inspect them. The bench is shared
 * by all tests and reset before each one, and tests that log in first clear the journal so that
 * only later traffic is counted. The later tests also publish a session in the SessionCourante
 * singleton and withdraw it before checking the outcome.
 */
#include "AppelAction.h"
#include "Attente.h"
#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "SessionCourante.h"
#include "UrlServeur.h"

#include <QJsonObject>

namespace {

const QString pointCompta = QStringLiteral("tl/bloc/app|compta");
const QString pointLogin = QStringLiteral("tl/session/login-ok-admin");

// Builds a canned reply for the accounting endpoint. A status of 0 leaves the answer an ordinary
// success, as the tests that pass only a body rely on. The redirect target is filled in for 3xx
// statuses alone.
Panne reponse(const QByteArray &corps, int statut = 0)
{
    Panne p;
    p.point = pointCompta;
    p.corps = corps;
    p.statut = statut;
    p.typeContenu = QStringLiteral("application/json");
    if (statut >= 300 && statut < 400)
        p.location = QStringLiteral("https://127.0.0.1/connexion");
    return p;
}

} // namespace

class tst_AppelAction : public QObject
{
    Q_OBJECT

    BancSession banc;

    // Runs the "comptes" action and blocks until it ends. The outcome comes back as a value or an
    // error rather than as an exception, so tests can inspect both.
    essai::Resultat<QJsonObject> appeler(qint64 societe, const Formulaire &champs = {})
    {
        return essai::attendre(lectureAction<QJsonObject>(APIEndpoint::compta(), societe,
                                                          QStringLiteral("comptes"), champs));
    }

private Q_SLOTS:
    // If the server does not start, Qt Test runs none of the test functions. init() below runs
    // before each function and again before each data row.
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init() { banc.remettreAZero(); }

    void champsDeLAction_data()
    {
        QTest::addColumn<qint64>("societe");
        QTest::addColumn<QString>("texte");
        // The casts matter: a plain int would not match the qint64 column. Zero and negative
        // companies are sent as they are, and 1234 must appear without a thousands separator.
        QTest::newRow("zero") << qint64(0) << QStringLiteral("0");
        QTest::newRow("negatif") << qint64(-5) << QStringLiteral("-5");
        QTest::newRow("milliers") << qint64(1234) << QStringLiteral("1234");
    }
    void champsDeLAction()
    {
        QFETCH(qint64, societe);
        QFETCH(QString, texte);
        Formulaire champs;
        // These two entries clash on purpose with the fields that the call sets itself: the
        // company and action passed as arguments must win over "99" and "autre".
        champs.insert(QStringLiteral("societe"), QStringLiteral("99"));
        champs.insert(QStringLiteral("action"), QStringLiteral("autre"));
        // The space and the plus sign are characters that form encoding treats specially; the
        // value must come back unchanged on the server side.
        champs.insert(QStringLiteral("compte"), QStringLiteral("512 000+"));
        const Formulaire copie = champs;
        banc.serveur.panne(reponse(R"({"ok": true})"));
        QVERIFY(appeler(societe, champs).reussi());
        // The call completes its own copy of the form; the caller's must stay as it was.
        QCOMPARE(champs, copie);
        const auto q = banc.requetes(pointCompta);
        QCOMPARE(q.size(), 1);
        QCOMPARE(q.first().methode, QStringLiteral("POST"));
        // Three, not five: the caller's "societe" and "action" are replaced, not repeated.
        QCOMPARE(q.first().champs.size(), 3);
        QCOMPARE(q.first().champ(QStringLiteral("societe")), texte);
        QCOMPARE(q.first().champ(QStringLiteral("action")), QStringLiteral("comptes"));
        QCOMPARE(q.first().champ(QStringLiteral("compte")), QStringLiteral("512 000+"));
        // The company travels in the body only and must not be added to the address as well.
        QVERIFY(!q.first().aParametre(QStringLiteral("societe")));
    }

    void formulaireVide()
    {
        banc.serveur.panne(reponse(R"({"ok": true})"));
        QVERIFY(appeler(3).reussi());
        const auto q = banc.requetes(pointCompta);
        // With no field from the caller, just the company and the action remain.
        QCOMPARE(q.first().champs.size(), 2);
    }

    // An expired session, by status or by the reply's text: one re-login, then the same form
    // once more, whose outcome stands.
    void reconnexionUnique_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<int>("statut");
        QTest::addColumn<bool>("secondeExpiree");
        // Here the expiry is told by the body alone, under an ordinary status, so the reply has to
        // be decoded before it is noticed.
        const QByteArray session = R"({"ok": false, "erreur": "session"})";
        QTest::newRow("401") << QByteArray() << 401 << false;
        QTest::newRow("302") << QByteArray() << 302 << false;
        QTest::newRow("texte session") << session << 0 << false;
        QTest::newRow("expirée deux fois") << session << 0 << true;
    }
    void reconnexionUnique()
    {
        QFETCH(QByteArray, corps);
        QFETCH(int, statut);
        QFETCH(bool, secondeExpiree);
        // Logging in with true keeps the password, which the silent re-login needs. The journal is
        // cleared right after, or this first login would be counted with the one expected below.
        QVERIFY(banc.connecter(true));
        banc.serveur.effacerJournal();
        // Replies are used up in the order they are queued: this one meets the first sending, the
        // next one the repeat.
        banc.serveur.panne(reponse(corps, statut));
        banc.serveur.panne(secondeExpiree ? reponse(corps, statut)
                                          : reponse(R"({"ok": true, "n": 2})"));
        Formulaire champs;
        champs.insert(QStringLiteral("compte"), QStringLiteral("411"));
        const auto r = appeler(7, champs);
        // When the repeat finds the session expired too, the error is reported; the counts below
        // still demand two sendings and one login, so there is no loop.
        if (secondeExpiree) {
            QCOMPARE(nomCas(r.erreur<APIError>()->cas()), "sessionExpired");
        } else {
            QVERIFY(r.reussi());
            // The 2 comes from the second reply, which proves that the caller receives the outcome
            // of the repeat.
            QCOMPARE(r.valeur->value(u"n").toInt(), 2);
        }
        const auto q = banc.requetes(pointCompta);
        QCOMPARE(q.size(), 2);
        QCOMPARE(banc.nombre(pointLogin), 1);
        // The repeat must send the same fields, company and action included, not just those given
        // by the caller.
        QCOMPARE(q.at(1).champs, q.at(0).champs);
        QCOMPARE(q.at(1).champ(QStringLiteral("societe")), QStringLiteral("7"));
        // The second request carries the new session's cookie.
        QCOMPARE(q.at(1).entete(QStringLiteral("Cookie")),
                 BancSession::secret(QStringLiteral("tl_session_cookies")).value_or(QString()));
    }

    void reconnexionRefusee()
    {
        QVERIFY(banc.connecter(false)); // no password kept: no silent re-login
        banc.serveur.effacerJournal();
        // With no password to log in again, the 401 becomes sessionExpired at once: one request,
        // no login and no repeat.
        banc.serveur.panne(reponse({}, 401));
        const auto r = appeler(3);
        QCOMPARE(nomCas(r.erreur<APIError>()->cas()), "sessionExpired");
        QCOMPARE(banc.nombre(pointCompta), 1);
        QCOMPARE(banc.nombre(pointLogin), 0);
    }

    void autresErreursTelles_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<int>("statut");
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("message");
        // Qt Test stores a plain literal such as "acces" as a QString, so it fits the column. The
        // server's word "droits" is turned into the longer wording that the user sees.
        QTest::newRow("droits") << QByteArray(R"({"ok": false, "erreur": "droits"})") << 0
                                << "acces" << QStringLiteral("Accès refusé : droits insuffisants");
        QTest::newRow("indecodable") << QByteArray("<html/>") << 0 << "decodingError"
                                     << QStringLiteral(
                                            "Réponse inattendue du serveur (bloc app non déployé ?)");
        QTest::newRow("statut 500") << QByteArray() << 500 << "httpError"
                                    << QStringLiteral("Erreur serveur (500)");
    }
    void autresErreursTelles()
    {
        QFETCH(QByteArray, corps);
        QFETCH(int, statut);
        QFETCH(QString, cas);
        QFETCH(QString, message);
        QVERIFY(banc.connecter(true));
        banc.serveur.effacerJournal();
        banc.serveur.panne(reponse(corps, statut));
        const auto r = appeler(3);
        // Has to come before the lines below, which dereference the pointer; on failure QVERIFY
        // leaves the test.
        QVERIFY(r.erreur<APIError>());
        QCOMPARE(QString::fromUtf8(nomCas(r.erreur<APIError>()->cas())), cas);
        if (statut != 500)
            QCOMPARE(r.erreur<APIError>()->errorDescription(), message);
        // None of these errors means an expired session, so neither a repeat nor a login may
        // follow, even though a password was kept.
        QCOMPARE(banc.nombre(pointCompta), 1);
        QCOMPARE(banc.nombre(pointLogin), 0);
    }

    void erreurReseauSansReconnexion()
    {
        QVERIFY(banc.connecter(true));
        banc.serveur.effacerJournal();
        // Shortens the client's wait so that it gives up before the reply, held back for 2500 ms
        // below, arrives.
        BancSession::delaiCourt();
        Panne p = reponse(R"({"ok": true})");
        p.delaiMs = 2500;
        banc.serveur.panne(p);
        const auto r = appeler(3);
        QCOMPARE(nomCas(r.erreur<APIError>()->cas()), "networkError");
        // The server did receive the request, so it must not be sent again: an action could
        // otherwise be carried out twice.
        QCOMPARE(banc.nombre(pointCompta), 1);
        QCOMPARE(banc.nombre(pointLogin), 0);
    }

    // Two calls that find the session expired together share one re-login and each repeat once.
    void deuxExpirationsSimultanees()
    {
        QVERIFY(banc.connecter(true));
        banc.serveur.effacerJournal();
        Panne expiree = reponse({}, 401);
        // Each canned reply serves two requests: two refusals, then two successes, which makes the
        // four requests counted at the end.
        expiree.fois = 2;
        banc.serveur.panne(expiree);
        Panne ok = reponse(R"({"ok": true})");
        ok.fois = 2;
        banc.serveur.panne(ok);
        // Both calls are created before either is awaited; waiting for the first here would run
        // them one after the other and leave no expiry to share.
        auto a = lectureAction<QJsonObject>(APIEndpoint::compta(), 3, QStringLiteral("comptes"), {});
        auto b = lectureAction<QJsonObject>(APIEndpoint::compta(), 3, QStringLiteral("comptes"), {});
        const auto ra = essai::attendre(std::move(a));
        const auto rb = essai::attendre(std::move(b));
        QVERIFY(ra.reussi());
        QVERIFY(rb.reussi());
        QCOMPARE(banc.nombre(pointCompta), 4);
        QCOMPARE(banc.nombre(pointLogin), 1);
    }
    // A record's action goes under its origin's company and is refused, before anything
    // leaves, once the session has left that company, user or server.
    void sousSonOrigine_data()
    {
        QTest::addColumn<qint64>("societe");     // the session's now
        QTest::addColumn<qint64>("utilisateur"); // the session's now
        QTest::addColumn<bool>("fermee");
        QTest::addColumn<QString>("motif"); // empty: sent
        // Each row after this one changes a single thing from the origin's company 3 and user 17,
        // so the reason expected in the message has only one possible cause.
        QTest::newRow("même session") << qint64(3) << qint64(17) << false << QString();
        QTest::newRow("autre société")
            << qint64(5) << qint64(17) << false
            << u"Cette fiche de « Atelier Durand » n'est plus envoyée : la session est passée "
               u"à une autre société."_qs;
        QTest::newRow("autre utilisateur")
            << qint64(3) << qint64(23) << false
            << u"Cette fiche de « Atelier Durand » n'est plus envoyée : la session est passée "
               u"à un autre utilisateur."_qs;
        QTest::newRow("fermée") << qint64(3) << qint64(17) << true
                                << u"Cette fiche de « Atelier Durand » n'est plus envoyée : la "
                                   u"session est fermée."_qs;
    }
    void sousSonOrigine()
    {
        QFETCH(qint64, societe);
        QFETCH(qint64, utilisateur);
        QFETCH(bool, fermee);
        QFETCH(QString, motif);
        // The origin as the record remembers it: server key, company, user and company name. The
        // name published below is empty, yet the first row is still sent, so the name serves the
        // message and not the comparison.
        const Origine origine{serveurCourant().cle(), 3, 17, u"Atelier Durand"_qs};
        // An empty optional stands for a closed session. In that row the two numbers still equal
        // the origin's, but they are not published.
        if (fermee)
            SessionCourante::shared().publier(this, std::nullopt);
        else
            SessionCourante::shared().publier(this, Origine{{}, societe, utilisateur, {}});
        banc.serveur.panne(reponse(R"({"ok": true})"));
        const auto r = essai::attendre(appelAction<QJsonObject>(APIEndpoint::compta(), origine,
                                                                u"comptes"_qs, Formulaire{}));
        // Withdrawn before any check, because a failing QVERIFY or QCOMPARE returns at once and
        // would leave this session published for the next test.
        SessionCourante::shared().retirer(this);
        const auto q = banc.requetes(pointCompta);
        if (motif.isEmpty()) {
            QVERIFY(r.reussi());
            QCOMPARE(q.size(), 1);
            // The company sent is the origin's.
            QCOMPARE(q.first().champ(u"societe"_qs), u"3"_qs);
            return;
        }
        QVERIFY(!r.reussi());
        QCOMPARE(nomCas(r.erreur<APIError>()->cas()), nomCas(APIError::Cas::origineQuittee));
        QCOMPARE(r.erreur<APIError>()->errorDescription(), motif);
        // The refusal comes before sending: the journal is empty and the queued reply is never
        // used.
        QVERIFY(q.isEmpty());
    }

    // A read is made for a company or for an origin: a window's read stops once the session has
    // left its origin, a read for the company alone (a list) is sent whatever the session holds.
    void lectureSelonLecteur_data()
    {
        QTest::addColumn<bool>("pourOrigine");
        QTest::addColumn<bool>("envoyee");
        QTest::newRow("origine quittée") << true << false;
        QTest::newRow("société seule") << false << true;
    }
    void lectureSelonLecteur()
    {
        QFETCH(bool, pourOrigine);
        QFETCH(bool, envoyee);
        const Origine origine{serveurCourant().cle(), 3, 17, u"Atelier Durand"_qs};
        // The session has moved to company 5 while both readers below ask for company 3; only the
        // user is unchanged.
        SessionCourante::shared().publier(this, Origine{{}, 5, 17, {}});
        banc.serveur.panne(reponse(R"({"ok": true})"));
        // Both branches name the type so that the conditional has a single one. The origin is
        // checked against the session, whereas the bare number is not.
        const Echanges::Lecteur lecteur =
            pourOrigine ? Echanges::Lecteur(origine) : Echanges::Lecteur(qint64(3));
        // This call does not go through lectureAction, so the test writes the company and the
        // action into the form itself.
        const std::optional<Formulaire> champs(
            Formulaire{{u"societe"_qs, u"3"_qs}, {u"action"_qs, u"comptes"_qs}});
        const auto r = essai::attendre(
            Echanges::lireDecode<QJsonObject>(lecteur, APIEndpoint::compta(), champs));
        SessionCourante::shared().retirer(this);
        QCOMPARE(r.reussi(), envoyee);
        // A refused read leaves no trace in the journal; it is not sent and then discarded.
        QCOMPARE(banc.requetes(pointCompta).size(), envoyee ? 1 : 0);
        if (!envoyee)
            QCOMPARE(nomCas(r.erreur<APIError>()->cas()), nomCas(APIError::Cas::origineQuittee));
    }

    // The session moves while the first sending meets an expired session: the repeat after the
    // re-login is not sent under the new company.
    void repriseApresDepart()
    {
        QVERIFY(banc.connecter(true));
        const Origine origine{serveurCourant().cle(), 3, 17, u"Atelier Durand"_qs};
        // The published session matches the origin at first, so the first sending is let through
        // and meets the expired reply.
        SessionCourante::shared().publier(this, Origine{{}, 3, 17, {}});
        banc.serveur.effacerJournal();
        banc.serveur.panne(reponse(R"({"ok": false, "erreur": "session"})"));
        // The re-login is slow: the session moves while it runs.
        Panne lente;
        // Aimed at the login endpoint, so only the re-login is slowed. Its 1500 ms leave time to
        // change the session while it is still running.
        lente.point = pointLogin;
        lente.delaiMs = 1500;
        lente.corps = {}; // the normal answer, late
        banc.serveur.panne(lente);
        // The test has to act while the call is in progress, so it does not use attendre, which
        // would block until the end. The wrapper fills this shared result, and the test polls its
        // "fini" flag.
        auto r = std::make_shared<essai::Resultat<QJsonObject>>();
        auto tache = essai::detail::enveloppe<QJsonObject>(
            appelAction<QJsonObject>(APIEndpoint::compta(), origine, u"comptes"_qs, Formulaire{}),
            r);
        // Waits until the login request has reached the server, running the event loop meanwhile.
        // Only then does the session move, which places the change between the first sending and
        // the repeat.
        QTRY_COMPARE(banc.nombre(pointLogin), 1);
        SessionCourante::shared().publier(this, Origine{{}, 5, 17, {}});
        // The limit of ten seconds leaves ample room for the 1500 ms login delay.
        QTRY_VERIFY_WITH_TIMEOUT(r->fini, 10000);
        SessionCourante::shared().retirer(this);
        QVERIFY(!r->reussi());
        QCOMPARE(nomCas(r->erreur<APIError>()->cas()), nomCas(APIError::Cas::origineQuittee));
        // Only the first sending is recorded: the origin is compared with the session again before
        // the repeat, not just once at the start.
        QCOMPARE(banc.requetes(pointCompta).size(), 1);
    }
};

TAVOREL_ESSAI_MAIN(tst_AppelAction)
#include "tst_AppelAction.moc"
