/*
 * Sends record pages to the test server in their different phases and checks the form that leaves,
 * how a reply is judged and what happens when the session ends. Canned replies serve the form and
 * reply rules, while other tests let the server's own records answer. The bench is reset before
 * each test without signing in, so a test that expects a new login signs in first and then clears
 * the log, which leaves only the later requests to count.
 */
#include "Attente.h"
#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "FichePageService.h"

namespace {

const QString pointPage = QStringLiteral("tl/bloc/app|page");
const QString pointLogin = QStringLiteral("tl/session/login-ok-admin");

// Names the endpoint and no action, so the phase being sent does not matter. Replies set up one
// after the other are used in that order, which reconnexion() relies on.
Panne reponse(const QByteArray &corps, int statut = 0)
{
    Panne p;
    p.point = pointPage;
    p.corps = corps;
    p.statut = statut;
    p.typeContenu = QStringLiteral("application/json");
    return p;
}

} // namespace

class tst_FichePageService : public QObject
{
    Q_OBJECT

    BancSession banc;

    // Waits for the reply and hands back the outcome, success or error, so a test can look into a
    // failure without catching it. By default it saves record 12 of "Produits" with no fields of
    // its own.
    essai::Resultat<FichePageReponse> page(std::optional<qint64> id = 12, QString code = {},
                                           QString top = {}, Formulaire champs = {},
                                           FichePageService::Phase phase =
                                               FichePageService::Phase::enregistrer)
    {
        return essai::attendre(FichePageService::shared().page(
            phase, banc.session(), QStringLiteral("Produits"), id, code, top, champs));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init() { banc.remettreAZero(); }

    void formulaire_data()
    {
        QTest::addColumn<std::optional<qint64>>("id");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QStringList>("champs");
        // The expected fields are listed in sorted order, because the test sorts what it captured.
        // The negative id must go out as it is.
        QTest::newRow("tout") << std::optional<qint64>(-4) << "P01" << "t"
                              << QStringList({"code=P01", "id=-4", "phase=page", "prix=12,5",
                                              "societe=3", "table=Produits", "top=t"});
        // Without id, code or top, the caller's own fields of those names stay.
        QTest::newRow("sans identifiants") << std::optional<qint64>() << "" << ""
                                           << QStringList({"code=c", "id=i", "phase=page",
                                                           "prix=12,5", "societe=3",
                                                           "table=Produits", "top=t"});
    }
    void formulaire()
    {
        QFETCH(std::optional<qint64>, id);
        QFETCH(QString, code);
        QFETCH(QString, top);
        QFETCH(QStringList, champs);
        Formulaire f;
        // Each of these names starts out with its own first letter as value, so an overwrite
        // shows: phase changes from "p" to "page", while id stays "i" when no id is given. "prix"
        // is not one of the service's names and must pass through untouched.
        for (const char *c : {"phase", "table", "societe", "id", "code", "top"})
            f.insert(QString::fromUtf8(c), QString::fromUtf8(c).left(1));
        f.insert(QStringLiteral("prix"), QStringLiteral("12,5"));
        // The reply only has to be accepted; what is checked is the request.
        banc.serveur.panne(reponse(R"({"ok": true, "fiche": {"Id": 1}})"));
        QVERIFY(page(id, code, top, f, FichePageService::Phase::page).reussi());
        QStringList envoyes;
        // Held in a variable because the loop runs over a member of one of its elements. Taken
        // straight from the returned list, that element would be gone before the loop began.
        const auto requetes = banc.requetes(pointPage);
        for (const auto &c : requetes.first().champs)
            envoyes.append(c.first + u'=' + c.second);
        envoyes.sort();
        QCOMPARE(envoyes, champs);
    }

    void reponses_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<QString>("erreur"); // empty: success
        QTest::newRow("fiche") << QByteArray(R"({"ok": true, "table": "Produits",
            "phase": "page-enregistrer", "fiche": {"Id": 12, "Code": "P01"}})") << QString();
        // Success takes both a true ok and a fiche that is an object. A missing fiche and a fiche
        // that is a number give the same message.
        QTest::newRow("sans fiche") << QByteArray(R"({"ok": true})")
                                    << QStringLiteral("Réponse serveur invalide");
        QTest::newRow("fiche nombre") << QByteArray(R"({"ok": true, "fiche": 3})")
                                      << QStringLiteral("Réponse serveur invalide");
        // With neither ok nor erreur in the reply, the message falls back on the word "page".
        QTest::newRow("vide") << QByteArray("{}") << QStringLiteral("Erreur serveur : page");
        // This sentence from the server is shown as it stands, while the single word "verrou"
        // below gets the "Erreur serveur : " prefix.
        QTest::newRow("erreur sans ok") << QByteArray(R"({"erreur": "Code déjà pris."})")
                                        << QStringLiteral("Code déjà pris.");
        // ok has to be the JSON boolean: the text "true" is refused even though a fiche object
        // comes with it.
        QTest::newRow("ok texte") << QByteArray(R"({"ok": "true", "fiche": {}})")
                                  << QStringLiteral("Erreur serveur : page");
        QTest::newRow("ok faux") << QByteArray(R"({"ok": false, "erreur": "verrou"})")
                                 << QStringLiteral("Erreur serveur : verrou");
        // Valid JSON, but an array: this gets a message of its own, apart from the errors reported
        // inside an object.
        QTest::newRow("pas un objet") << QByteArray("[]")
                                      << QStringLiteral(
                                             "Réponse inattendue du serveur (bloc app non déployé ?)");
    }
    void reponses()
    {
        QFETCH(QByteArray, corps);
        QFETCH(QString, erreur);
        banc.serveur.panne(reponse(corps));
        const auto r = page();
        if (erreur.isEmpty()) {
            QVERIFY(r.reussi());
            QCOMPARE(r.valeur->fiche->texte(QStringLiteral("Code")), QStringLiteral("P01"));
            QCOMPARE(r.valeur->table, QStringLiteral("Produits"));
            QCOMPARE(r.valeur->phase, QStringLiteral("page-enregistrer"));
        } else {
            QVERIFY(r.erreur<APIError>());
            QCOMPARE(r.erreur<APIError>()->errorDescription(), erreur);
        }
        // None of these replies is asked for again, so one request is logged in the error rows as
        // well.
        QCOMPARE(banc.nombre(pointPage), 1);
    }

    void reconnexion_data()
    {
        QTest::addColumn<bool>("secondeExpiree");
        QTest::newRow("puis réponse") << false;
        QTest::newRow("expirée deux fois") << true;
    }
    void reconnexion()
    {
        QFETCH(bool, secondeExpiree);
        // Signing in comes first so that there is a session to renew. The log is cleared after it,
        // so the single login counted at the end is the renewal.
        QVERIFY(banc.connecter(true));
        banc.serveur.effacerJournal();
        const QByteArray session = R"({"ok": false, "erreur": "session"})";
        // The first reply says that the session is over; the second one meets the request sent
        // again after the login.
        banc.serveur.panne(reponse(session));
        banc.serveur.panne(reponse(secondeExpiree ? session
                                                  : QByteArray(R"({"ok": true, "fiche": {}})")));
        Formulaire f;
        f.insert(QStringLiteral("Prix"), QStringLiteral("3"));
        const auto r = page(12, QStringLiteral("P"), {}, f);
        // One call renews the session once. If the second reply says "session" too, the error goes
        // to the caller instead of starting another login.
        if (secondeExpiree)
            QCOMPARE(nomCas(r.erreur<APIError>()->cas()), "sessionExpired");
        else
            QVERIFY(r.reussi());
        const auto q = banc.requetes(pointPage);
        QCOMPARE(q.size(), 2);
        // The second send must carry the same fields, "Prix" included, or the user's entry would
        // be lost with the old session.
        QCOMPARE(q.at(1).champs, q.at(0).champs);
        QCOMPARE(banc.nombre(pointLogin), 1);
    }

    // The server lays the sent fields over its record; only the save phase keeps them.
    void surLeServeur()
    {
        QVERIFY(banc.connecter(true));
        FichePageService &s = FichePageService::shared();
        Formulaire champs;
        champs.insert(QStringLiteral("Prix"), QStringLiteral("5,2"));
        const QString t = QStringLiteral("Produits");
        // The opening phase answers with the stored 4.9 although 5,2 is sent along.
        const auto debut = essai::attendre(
            s.page(FichePageService::Phase::debut, banc.session(), t, 201, QStringLiteral("P201"), {}, champs));
        QCOMPARE(debut.valeur->fiche->texte(QStringLiteral("Prix")), QStringLiteral("4.9"));
        // The page phase answers with the value sent, comma and all, but stores nothing: the read
        // that follows still finds 4.9.
        const auto calcul = essai::attendre(
            s.page(FichePageService::Phase::page, banc.session(), t, 201, QStringLiteral("P201"), {}, champs));
        QCOMPARE(calcul.valeur->fiche->texte(QStringLiteral("Prix")), QStringLiteral("5,2"));
        QCOMPARE(calcul.valeur->phase, QStringLiteral("page"));
        const auto relu = essai::attendre(
            s.page(FichePageService::Phase::debut, banc.session(), t, 201, {}, {}, {}));
        QCOMPARE(relu.valeur->fiche->texte(QStringLiteral("Prix")), QStringLiteral("4.9"));
        QVERIFY(essai::attendre(s.page(FichePageService::Phase::enregistrer, banc.session(), t, 201, {}, {},
                                       champs))
                    .reussi());
        // No fields are sent with this read, so 5,2 can only come from the record that was saved.
        const auto garde = essai::attendre(
            s.page(FichePageService::Phase::debut, banc.session(), t, 201, {}, {}, {}));
        QCOMPARE(garde.valeur->fiche->texte(QStringLiteral("Prix")), QStringLiteral("5,2"));

        const auto absente = essai::attendre(
            s.page(FichePageService::Phase::debut, banc.session(), t, 999, {}, {}, {}));
        QCOMPARE(absente.erreur<APIError>()->errorDescription(), QStringLiteral("Fiche introuvable."));
    }

    // The server ended the session: the page request logs in again and goes through.
    void sessionTermineeParLeServeur()
    {
        QVERIFY(banc.connecter(true));
        // The client is not told that its session is gone. Its first page request is refused, one
        // login follows, and the second request succeeds, hence the counts of 2 and 1.
        banc.serveur.expirerSessions();
        banc.serveur.effacerJournal();
        const auto r = essai::attendre(FichePageService::shared().page(
            FichePageService::Phase::debut, banc.session(), QStringLiteral("Produits"), 202, {}, {},
            {}));
        QVERIFY(r.reussi());
        QCOMPARE(r.valeur->fiche->texte(QStringLiteral("Code")), QStringLiteral("P202"));
        QCOMPARE(banc.nombre(pointPage), 2);
        QCOMPARE(banc.nombre(pointLogin), 1);
    }

    void reconnexionRefusee()
    {
        // No sign-in comes before this call, and the refusal is an HTTP 403 instead of a JSON
        // error. It is reported as an expired session, with no login tried and no second send.
        banc.serveur.panne(reponse({}, 403));
        const auto r = page();
        QCOMPARE(nomCas(r.erreur<APIError>()->cas()), "sessionExpired");
        QCOMPARE(banc.nombre(pointPage), 1);
        QCOMPARE(banc.nombre(pointLogin), 0);
    }
};

TAVOREL_ESSAI_MAIN(tst_FichePageService)
#include "tst_FichePageService.moc"
