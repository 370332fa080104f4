/*
 * Checks when a failed request to the état endpoint is sent a second time and when its error is
 * handed back at once. regle asks the decision function directly, while the other tests send real
 * requests and count those that reached the test server. Replies and faults queued on banc.serveur
 * are played in order, so a late answer followed by a good one stands for a read that recovers.
 * Where the server or the company has to change between two attempts, a timer does it during the
 * wait.
 */
#include "Attente.h"
#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "RequeteAvecReessai.h"
#include "SessionCourante.h"
#include "UrlServeur.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QTimer>

namespace tst_RequeteAvecReessai_ns {

namespace {

const QString pointEtat = QStringLiteral("tl/bloc/app|etat");

// Tied to one endpoint and one action, so requests for other actions are not touched by it.
Panne panneEtat(const QString &action)
{
    Panne p;
    p.point = pointEtat;
    p.action = action;
    return p;
}

// An answer that comes after the client gave up (BancSession::delaiCourt): the request reached
// the server, which may have carried it out.
Panne horsDelai(const QString &action, int fois = 1)
{
    Panne p = panneEtat(action);
    p.corps = R"({"ok": true})";
    p.typeContenu = QStringLiteral("application/json");
    // Longer than the 1000 ms the client waits once delaiCourt has been called, so the client
    // gives up first.
    p.delaiMs = 2500;
    // With 1 only the first attempt is late and the second gets the next queued reply; with -1
    // both are late.
    p.fois = fois;
    return p;
}

Panne reponseEtat(const QString &action, const QByteArray &corps)
{
    Panne p = panneEtat(action);
    p.corps = corps;
    p.typeContenu = QStringLiteral("application/json");
    return p;
}

// The action matters twice: the retry rule reads it to tell a read from a change, and the test
// server uses it to pick the matching Panne.
Formulaire formulaire(const QString &action)
{
    Formulaire f;
    f.insert(QStringLiteral("societe"), QStringLiteral("3"));
    f.insert(QStringLiteral("action"), action);
    f.insert(QStringLiteral("genre"), QStringLiteral("modele"));
    return f;
}

} // namespace

class tst_RequeteAvecReessai : public QObject
{
    Q_OBJECT

    BancSession banc;

    // Returns the whole result, not just the value, because most tests look at the error. The
    // QJsonObject type also means that a reply holding an array fails to decode.
    essai::Resultat<QJsonObject> envoyer(const QString &action)
    {
        return essai::attendre(requeteAvecReessai<QJsonObject>(APIEndpoint::etat(),
                                                               formulaire(action)));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init() { banc.remettreAZero(); }

    void regle_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("avantEnvoi");
        QTest::addColumn<bool>("reessai");
        // Reads change nothing on the server, so they may be repeated even if the first sending
        // was carried out.
        for (const char *a : {"liste", "champs", "logo", "donnees"})
            QTest::addRow("%s après envoi", a) << QString::fromUtf8(a) << false << true;
        // An empty action is treated like a change: what is not known as a read is not repeated.
        for (const char *a : {"enregistrer", "supprimer", ""})
            QTest::addRow("'%s' après envoi", a) << QString::fromUtf8(a) << false << false;
        // The request never left, so repeating it cannot carry out the change twice.
        QTest::newRow("enregistrer avant envoi") << QStringLiteral("enregistrer") << true << true;
    }
    void regle()
    {
        QFETCH(QString, action);
        QFETCH(bool, avantEnvoi);
        QFETCH(bool, reessai);
        // The flag is the last argument; the network code only goes with it, a refused connection
        // before sending or a time-out after it.
        const auto e = APIError::networkError(avantEnvoi ? QNetworkReply::ConnectionRefusedError
                                                         : QNetworkReply::TimeoutError,
                                              avantEnvoi);
        QCOMPARE(RequeteAvecReessai::peutReessayer(e, formulaire(action)), reessai);
        // An expired session is refused whatever the action, since the same request would meet the
        // same answer.
        QCOMPARE(RequeteAvecReessai::peutReessayer(APIError::sessionExpired(), formulaire(action)),
                 false);
    }

    void reussiteDuPremierCoup()
    {
        banc.serveur.panne(reponseEtat(QStringLiteral("liste"), R"({"etats": [1]})"));
        const auto r = envoyer(QStringLiteral("liste"));
        QVERIFY(r.reussi());
        QCOMPARE(r.valeur->value(u"etats").toArray().size(), 1);
        QCOMPARE(banc.nombre(pointEtat), 1);
        QCOMPARE(banc.requetes(pointEtat).first().champ(QStringLiteral("genre")),
                 QStringLiteral("modele"));
    }

    void autresErreursSansReessai_data()
    {
        QTest::addColumn<int>("statut");
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<int>("cas");
        QTest::newRow("statut 500") << 500 << QByteArray() << int(APIError::Cas::httpError);
        // Three refusals with the same shape, told apart by their error text: "session" and
        // "droits" have cases of their own, and another text such as "verrou" becomes serveur.
        QTest::newRow("session") << 0 << QByteArray(R"({"ok": false, "erreur": "session"})")
                                 << int(APIError::Cas::sessionExpired);
        QTest::newRow("droits") << 0 << QByteArray(R"({"ok": false, "erreur": "droits"})")
                                << int(APIError::Cas::acces);
        QTest::newRow("message") << 0 << QByteArray(R"({"ok": false, "erreur": "verrou"})")
                                 << int(APIError::Cas::serveur);
        // Valid JSON, but an array where an object is expected.
        QTest::newRow("indecodable") << 0 << QByteArray("[]") << int(APIError::Cas::decodingError);
    }
    void autresErreursSansReessai()
    {
        QFETCH(int, statut);
        QFETCH(QByteArray, corps);
        QFETCH(int, cas);
        // "liste" is a read, which would be repeated after a time-out. A count of 1 below
        // therefore shows that the kind of error ruled out the second attempt, not the action.
        Panne p = reponseEtat(QStringLiteral("liste"), corps);
        p.statut = statut;
        banc.serveur.panne(p);
        const auto r = envoyer(QStringLiteral("liste"));
        QVERIFY(r.erreur<APIError>());
        // Compared by name, so that a failure prints the two cases as words instead of numbers.
        QCOMPARE(nomCas(r.erreur<APIError>()->cas()), nomCas(APIError::Cas(cas)));
        QCOMPARE(banc.nombre(pointEtat), 1);
    }

    // A read that failed after it was sent is sent once more, 300 ms later.
    void lectureHorsDelaiReessayee()
    {
        // Must come before the request is sent, since it shortens the time the client waits for an
        // answer.
        BancSession::delaiCourt();
        // The order of these two matters: the first sending takes the late answer, the second the
        // good one.
        banc.serveur.panne(horsDelai(QStringLiteral("donnees")));
        banc.serveur.panne(reponseEtat(QStringLiteral("donnees"), R"({"etats": [7]})"));
        QElapsedTimer chrono;
        // The lower bound is (1000 + 300) * 95 / 100 = 1235 ms: the client's time-out, then the
        // pause before the second sending.
        chrono.start();
        const auto r = envoyer(QStringLiteral("donnees"));
        // Both delays are coarse timers, which Qt may fire up to 5 % early.
        QVERIFY(chrono.elapsed() >= (1000 + 300) * 95 / 100);
        QVERIFY(r.reussi());
        // The late answer holds no "etats", so the 7 can only come from the second reply.
        QCOMPARE(r.valeur->value(u"etats").toArray().first().toInt(), 7);
        QCOMPARE(banc.nombre(pointEtat), 2);
    }

    void deuxEchecsDeSuite()
    {
        BancSession::delaiCourt();
        banc.serveur.panne(horsDelai(QStringLiteral("liste"), -1));
        const auto r = envoyer(QStringLiteral("liste"));
        QVERIFY(r.erreur<APIError>());
        QCOMPARE(nomCas(r.erreur<APIError>()->cas()), "networkError");
        // Two requests and no third: a failed second attempt ends the matter.
        QCOMPARE(banc.nombre(pointEtat), 2);
    }

    void secondeErreurRendue()
    {
        BancSession::delaiCourt();
        banc.serveur.panne(horsDelai(QStringLiteral("champs")));
        // The second attempt fails in another way than the first, which shows whose error is
        // returned: the 401 of the second, not the first one's time-out.
        Panne expiree = panneEtat(QStringLiteral("champs"));
        expiree.statut = 401;
        banc.serveur.panne(expiree);
        const auto r = envoyer(QStringLiteral("champs"));
        QCOMPARE(nomCas(r.erreur<APIError>()->cas()), "sessionExpired");
        QCOMPARE(banc.nombre(pointEtat), 2);
    }

    // A change the server may have carried out is never sent twice: a time-out of
    // "enregistrer" or "supprimer" is reported as it is.
    void ecritureJamaisRenvoyee_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("enregistrer") << QStringLiteral("enregistrer");
        QTest::newRow("supprimer") << QStringLiteral("supprimer");
    }
    void ecritureJamaisRenvoyee()
    {
        QFETCH(QString, action);
        BancSession::delaiCourt();
        banc.serveur.panne(horsDelai(action, -1));
        const auto r = envoyer(action);
        QVERIFY(r.erreur<APIError>());
        QCOMPARE(nomCas(r.erreur<APIError>()->cas()), "networkError");
        // This flag is what separates the case from a refused connection, after which the same
        // action would be sent again.
        QCOMPARE(r.erreur<APIError>()->avantEnvoi(), false);
        // A resend would be awaited within the call, so it would be counted by now.
        QCOMPARE(banc.nombre(pointEtat), 1);
    }

    // A refused connection sent nothing: even a change is tried again. The server comes back
    // during the wait (the client reads the address afresh for each request).
    void refusAvantEnvoiReessaye()
    {
        const QString fermee = BancSession::adresseFermee();
        QVERIFY(!fermee.isEmpty());
        Reglages::ecrire(QStringLiteral("tl_serveur"), fermee);
        // The first attempt is refused at once and the second follows after 300 ms, so a change at
        // 100 ms falls between them. The timer can fire because the wait below runs the event
        // loop.
        QTimer::singleShot(100, [this] {
            Reglages::ecrire(QStringLiteral("tl_serveur"), banc.serveur.adresse());
        });
        banc.serveur.panne(reponseEtat(QStringLiteral("enregistrer"), R"({"ok": true})"));
        const auto r = envoyer(QStringLiteral("enregistrer"));
        QVERIFY(r.reussi());
        // The refused attempt never reached the server, so only the second one is counted.
        QCOMPARE(banc.nombre(pointEtat), 1);
    }

    // A record window's request is tried again only while the session is still the window's:
    // a company chosen during the wait leaves the second attempt unsent.
    void reessaiSousOrigine_data()
    {
        QTest::addColumn<qint64>("societePendantLAttente");
        QTest::newRow("même société") << qint64(3);
        QTest::newRow("autre société") << qint64(5);
    }
    void reessaiSousOrigine()
    {
        QFETCH(qint64, societePendantLAttente);
        // Built while tl_serveur still names the test server. Its server key therefore matches
        // again once the timer has put the address back, and only the company can differ.
        const Origine origine{serveurCourant().cle(), 3, 17, QStringLiteral("Atelier Durand")};
        SessionCourante::shared().publier(this, origine);
        const QString fermee = BancSession::adresseFermee();
        QVERIFY(!fermee.isEmpty());
        Reglages::ecrire(QStringLiteral("tl_serveur"), fermee);
        // Address and company change in the same callback, so the server is reachable by the
        // second attempt in both rows. A count of 0 is then due to the company and not to a
        // connection that failed again.
        QTimer::singleShot(100, [this, societePendantLAttente, origine] {
            Reglages::ecrire(QStringLiteral("tl_serveur"), banc.serveur.adresse());
            Origine maintenant = origine;
            maintenant.societe = societePendantLAttente;
            SessionCourante::shared().publier(this, maintenant);
        });
        banc.serveur.panne(reponseEtat(QStringLiteral("enregistrer"), R"({"ok": true})"));
        const auto r = essai::attendre(requeteAvecReessai<QJsonObject>(
            APIEndpoint::etat(), formulaire(QStringLiteral("enregistrer")), origine));
        // Withdrawn before the checks, because a failing QVERIFY or QCOMPARE returns at once and
        // would leave this session published for the tests that follow.
        SessionCourante::shared().retirer(this);
        if (societePendantLAttente == origine.societe) {
            QVERIFY(r.reussi());
            QCOMPARE(banc.nombre(pointEtat), 1);
        } else {
            QVERIFY(r.erreur<APIError>());
            QCOMPARE(nomCas(r.erreur<APIError>()->cas()), "origineQuittee");
            QCOMPARE(banc.nombre(pointEtat), 0);
        }
    }

    void refusDeuxFois()
    {
        Reglages::ecrire(QStringLiteral("tl_serveur"), BancSession::adresseFermee());
        QElapsedTimer chrono;
        chrono.start();
        const auto r = envoyer(QStringLiteral("supprimer"));
        // At least 300 * 95 / 100 = 285 ms. No server sees either attempt, so the elapsed time is
        // the only sign that the pause before a second one took place.
        QVERIFY(chrono.elapsed() >= 300 * 95 / 100); // a coarse timer, up to 5 % early
        QCOMPARE(nomCas(r.erreur<APIError>()->cas()), "networkError");
        // Still marked as not sent, as the second attempt was refused like the first.
        QCOMPARE(r.erreur<APIError>()->avantEnvoi(), true);
    }

    void reponseOptionnelle()
    {
        BancSession::delaiCourt();
        banc.serveur.panne(horsDelai(QStringLiteral("logo")));
        // With an optional result type a JSON null is a success without an object, not a decoding
        // error. valeur then holds an empty optional, which is why it is dereferenced once and
        // compared with an empty one.
        banc.serveur.panne(reponseEtat(QStringLiteral("logo"), "null"));
        const auto r = essai::attendre(requeteAvecReessai<std::optional<QJsonObject>>(
            APIEndpoint::etat(), formulaire(QStringLiteral("logo"))));
        QVERIFY(r.reussi());
        QCOMPARE(*r.valeur, std::optional<QJsonObject>());
        QCOMPARE(banc.nombre(pointEtat), 2);
    }
};

} // namespace tst_RequeteAvecReessai_ns

using tst_RequeteAvecReessai_ns::tst_RequeteAvecReessai;

// The using declaration above lets the macro take the class name without its namespace.
TAVOREL_ESSAI_MAIN(tst_RequeteAvecReessai)
#include "tst_RequeteAvecReessai.moc"
