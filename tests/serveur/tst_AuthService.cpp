/*
 * Runs login, re-login, session check and logout against a test server, then checks what was sent,
 * what came back and what stayed stored. A typical test logs in through the bench, scripts an
 * answer with a Panne, clears the server's journal, runs the coroutine to its end with
 * essai::attendre and compares. Stockage takes a snapshot of settings and secrets, so that a
 * refused login can be shown to have changed nothing. The services are shared objects, so init()
 * resets the bench and the popup cache before each row. Order matters: a Panne set before the
 * preparatory login would be spent on it.
 */
#include "APIClient.h"
#include "Attente.h"
#include "AuthService.h"
#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "PopupService.h"
#include "UrlServeur.h"
#include "UtilisateurEnregistre.h"

namespace {

const QString pointSociete = QStringLiteral("tl/session/login-societe-admin");
const QString pointLogin = QStringLiteral("tl/session/login-ok-admin");
const QString pointSession = QStringLiteral("tl/bloc/app|session");
const QString pointDeconnexion = QStringLiteral("tl/session/deconnexion-admin");
const QString pointPopup = QStringLiteral("tl/bloc/app|popup");

// These names are secrets, read with BancSession::secret and changed through KeychainService.
// Names such as tl_serveur are settings that go through Reglages, so a test must use the store
// that holds its key.
const QString cleCookies = QStringLiteral("tl_session_cookies");
const QString cleLogin = QStringLiteral("tl_login");
const QString clePasse = QStringLiteral("tl_passe");

// Builds a scripted answer for one endpoint. Callers pass statut 0 when the body alone makes the
// case, and a real status with no body when the status does.
Panne panne(const QString &point, int statut, const QByteArray &corps = {})
{
    Panne p;
    p.point = point;
    p.statut = statut;
    p.corps = corps;
    if (!corps.isEmpty())
        p.typeContenu = QStringLiteral("application/json");
    if (statut >= 300 && statut < 400)
        p.location = QStringLiteral("https://127.0.0.1/connexion");
    return p;
}

// Everything a login may write, to compare before and after.
struct Stockage
{
    // An absent entry and an empty one are different states: sessionCouranteSansCookie() stores an
    // empty cookie that still counts. Hence optional texts and not plain strings.
    std::optional<QString> serveur;
    std::optional<QString> cookies;
    std::optional<QString> login;
    std::optional<QString> passe;
    std::optional<QString> serveurIdentifiants;
    QVariant societe;
    QVariant utilisateur;

    static Stockage lire()
    {
        Stockage s;
        if (Reglages::contient(QStringLiteral("tl_serveur")))
            s.serveur = Reglages::texte(QStringLiteral("tl_serveur"));
        s.cookies = BancSession::secret(cleCookies);
        s.login = BancSession::secret(cleLogin);
        s.passe = BancSession::secret(clePasse);
        s.serveurIdentifiants = BancSession::secret(AuthService::cleServeurIdentifiants);
        s.societe = Reglages::valeur(QStringLiteral("tl_societe_session"));
        s.utilisateur = Reglages::valeur(QStringLiteral("tl_utilisateur"));
        return s;
    }
    // Compares every member, so a new field takes part in the checks as soon as lire() fills it.
    bool operator==(const Stockage &) const = default;
};

} // namespace

namespace QTest {
// QCOMPARE prints differing snapshots through this specialisation. It has to be declared before
// the first QCOMPARE on a Stockage, which would otherwise instantiate the general template.
template <>
char *toString(const Stockage &s)
{
    const auto t = [](const std::optional<QString> &v) {
        return v ? *v : QStringLiteral("(absent)");
    };
    // QtTest frees the text with delete[], which matches qstrdup. The copy is also needed because
    // the QByteArray behind constData() dies at the end of the statement.
    return qstrdup(QStringLiteral("serveur=%1 cookies=%2 login=%3 passe=%4 lie=%5 societe=%6")
                       .arg(t(s.serveur), t(s.cookies), t(s.login), t(s.passe),
                            t(s.serveurIdentifiants), s.societe.toString())
                       .toUtf8()
                       .constData());
}
} // namespace QTest

class tst_AuthService : public QObject
{
    Q_OBJECT

    BancSession banc;

    // Logs in with the bench's user and waits for the end; a thrown error is kept in the Resultat
    // for erreur<APIError>(). Tests that only need a logged-in state use banc.connecter() instead.
    essai::Resultat<UtilisateurSession> connecter(const QString &serveur, const QString &motDePasse,
                                                  bool resterConnecte)
    {
        return essai::attendre(AuthService::shared().connecter(serveur, BancSession::identifiant,
                                                               motDePasse, resterConnecte));
    }

    // True only when the call ended without an error and answered true. Testing reussi() first
    // keeps the value from being read after a failure.
    bool reconnexion()
    {
        auto r = essai::attendre(AuthService::shared().reconnecter());
        return r.reussi() && *r.valeur;
    }

    // Fills the popup cache with one value.
    void remplirPopups()
    {
        Panne p = panne(pointPopup, 0, R"({"impressionsWP": ["F"]})");
        banc.serveur.panne(p);
        essai::attendre(PopupService::shared().popups(3, QStringLiteral("Factures")));
        // Proves that the cache was really filled; without it, a later size of 0 would prove
        // nothing.
        QCOMPARE(PopupService::shared().taille(), 1);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        PopupService::shared().vider();
    }

    void connexion_data()
    {
        QTest::addColumn<bool>("resterConnecte");
        QTest::newRow("souvenir") << true;
        QTest::newRow("sans souvenir") << false;
    }
    // Follows one full login: credentials, company login, session read, then what is stored. Both
    // rows start with an old password in the keychain, so "sans souvenir" shows a removal and not
    // just an absence.
    void connexion()
    {
        QFETCH(bool, resterConnecte);
        // An earlier login kept a password: a login without "souvenir" removes it.
        KeychainService::shared().enregistrer(clePasse, QStringLiteral("ancien"));
        // Spaces, scheme and path must be accepted around the address. The text is later found
        // unchanged in tl_serveur, while the address tied to the credentials is the one
        // urlServeur() works out.
        const QString tape = QStringLiteral(" https://") + banc.serveur.adresse() +
                             QStringLiteral("/app/ ");
        const auto r = connecter(tape, BancSession::motDePasse, resterConnecte);
        QVERIFY(r.reussi());

        const auto societe = banc.requetes(pointSociete);
        QCOMPARE(societe.size(), 1);
        QCOMPARE(societe.first().champ(QStringLiteral("login")), BancSession::identifiant);
        QCOMPARE(societe.first().champ(QStringLiteral("password")), BancSession::motDePasse);
        // No company is known yet and no session is open, so neither a company parameter nor a
        // cookie may go out.
        QVERIFY(!societe.first().aParametre(QStringLiteral("societe")));
        QVERIFY(societe.first().entete(QStringLiteral("Cookie")).isEmpty());
        const auto login = banc.requetes(pointLogin);
        QCOMPARE(login.size(), 1);
        QCOMPARE(login.first().champ(QStringLiteral("souvenir")),
                 resterConnecte ? QStringLiteral("on") : QString());
        QVERIFY(login.first().aChamp(QStringLiteral("souvenir")));

        const auto session = banc.requetes(pointSession);
        QCOMPARE(session.size(), 1);
        QCOMPARE(session.first().methode, QStringLiteral("GET"));
        const std::optional<QString> cookies = BancSession::secret(cleCookies);
        QVERIFY(cookies && !cookies->isEmpty());
        QCOMPARE(session.first().entete(QStringLiteral("Cookie")), *cookies);
        const qint64 numero = Reglages::entier(QStringLiteral("tl_societe_session"), -1);
        QCOMPARE(login.first().champ(QStringLiteral("societe")), QString::number(numero));
        QCOMPARE(session.first().parametre(QStringLiteral("societe")), QString::number(numero));

        QCOMPARE(Reglages::texte(QStringLiteral("tl_serveur")), tape);
        QCOMPARE(BancSession::secret(cleLogin), std::optional<QString>(BancSession::identifiant));
        QCOMPARE(BancSession::secret(clePasse),
                 resterConnecte ? std::optional<QString>(BancSession::motDePasse) : std::nullopt);
        QCOMPARE(BancSession::secret(AuthService::cleServeurIdentifiants),
                 std::optional<QString>(urlServeur().toString()));
        QCOMPARE(utilisateurEnregistre(), std::optional<UtilisateurSession>(*r.valeur));
    }

    // The refusal comes at the exchange, hence no session request. Starting from a full login
    // gives the snapshot real values that a half-done login would overwrite.
    void identifiantsRefuses()
    {
        QVERIFY(banc.connecter(true));
        const Stockage avant = Stockage::lire();
        banc.serveur.effacerJournal();
        const auto r = connecter(banc.serveur.adresse(), QStringLiteral("faux"), true);
        QCOMPARE(nomCas(r.erreur<APIError>()->cas()), "identifiantsRefuses");
        QCOMPARE(Stockage::lire(), avant);
        QCOMPARE(banc.nombre(pointSession), 0);
    }

    // A host name cannot contain a space, so the address is refused before anything is sent or
    // stored.
    void adresseInvalide()
    {
        const Stockage avant = Stockage::lire();
        const auto r = connecter(QStringLiteral("mon serveur"), BancSession::motDePasse, true);
        QCOMPARE(nomCas(r.erreur<APIError>()->cas()), "invalidURL");
        QCOMPARE(Stockage::lire(), avant);
        QVERIFY(banc.serveur.journal().isEmpty());
    }

    // The exchange worked but the session request did not: the new cookie and credentials are
    // not kept, what the previous login stored is back.
    void sessionRefuseeApresEchange_data()
    {
        QTest::addColumn<int>("statut");
        QTest::addColumn<QByteArray>("corps");
        QTest::newRow("statut 500") << 500 << QByteArray();
        QTest::newRow("indecodable") << 0 << QByteArray(R"({"nom": "x"})");
        QTest::newRow("droits") << 0 << QByteArray(R"({"ok": false, "erreur": "droits"})");
    }
    void sessionRefuseeApresEchange()
    {
        QFETCH(int, statut);
        QFETCH(QByteArray, corps);
        QVERIFY(banc.connecter(true));
        const Stockage avant = Stockage::lire();
        // Set after banc.connecter(), whose own session read would otherwise use it up.
        banc.serveur.panne(panne(pointSession, statut, corps));
        // This login asks not to be remembered while the first one was: had its effects remained,
        // the kept password would be missing and the snapshots would differ.
        const auto r = connecter(banc.serveur.adresse(), BancSession::motDePasse, false);
        QVERIFY(r.erreur<APIError>());
        QCOMPARE(Stockage::lire(), avant);
    }

    void premiereConnexionRefuseeNeLaisseRien()
    {
        banc.serveur.panne(panne(pointSession, 500));
        // An address already in the settings would be put back after the failure, and the result
        // would not equal an empty Stockage.
        Reglages::supprimer(QStringLiteral("tl_serveur"));
        const auto r = connecter(banc.serveur.adresse(), BancSession::motDePasse, true);
        QVERIFY(r.erreur<APIError>());
        QCOMPARE(Stockage::lire(), Stockage());
    }

    void reconnecter_data()
    {
        QTest::addColumn<bool>("login");
        QTest::addColumn<bool>("passe");
        QTest::addColumn<bool>("attendu");
        QTest::newRow("rien") << false << false << false;
        QTest::newRow("sans mot de passe") << true << false << false;
        QTest::newRow("complet") << true << true << true;
    }
    void reconnecter()
    {
        QFETCH(bool, login);
        QFETCH(bool, passe);
        QFETCH(bool, attendu);
        // The row starts from complete credentials, then removes what it wants missing. The
        // journal is cleared after that, since the preparatory login is recorded in it too.
        QVERIFY(banc.connecter(true));
        const QString ancien = *BancSession::secret(cleCookies);
        if (!login)
            KeychainService::shared().supprimer(cleLogin);
        if (!passe)
            KeychainService::shared().supprimer(clePasse);
        banc.serveur.effacerJournal();
        QCOMPARE(reconnexion(), attendu);
        // With a login or password missing, the answer is false without a single request;
        // otherwise one login goes out and the stored cookie is replaced.
        QCOMPARE(banc.nombre(pointLogin), attendu ? 1 : 0);
        if (!attendu)
            QVERIFY(banc.serveur.journal().isEmpty());
        else
            QVERIFY(*BancSession::secret(cleCookies) != ancien);
    }

    // The second login removes the password kept by the first, so reconnecter() has nothing to
    // send and answers false without contacting the server.
    void sansSouvenirPasDeReconnexion()
    {
        QVERIFY(banc.connecter(true));
        QVERIFY(banc.connecter(false));
        banc.serveur.effacerJournal();
        QVERIFY(!reconnexion());
        QVERIFY(banc.serveur.journal().isEmpty());
    }

    // A refused re-login answers false but leaves the old cookie and credentials in place, unlike
    // a logout.
    void reconnexionRefuseeGardeTout()
    {
        QVERIFY(banc.connecter(true));
        const Stockage avant = Stockage::lire();
        banc.serveur.panne(panne(pointLogin, 0, "Non"));
        QVERIFY(!reconnexion());
        QCOMPARE(Stockage::lire(), avant);
    }

    // Credentials go to the server they were given for, never to the address now in use.
    void identifiantsLiesAuServeur()
    {
        ServeurEssai b;
        QVERIFY(b.demarrer());
        APIClient::reinitialiserShared(); // a new manager trusts the second server too
        QVERIFY(banc.connecter(true));
        // Only the address in use changes. The one tied to the credentials still names the first
        // server, and this mismatch stops the re-login.
        Reglages::ecrire(QStringLiteral("tl_serveur"), b.adresse());
        QVERIFY(!reconnexion());
        QVERIFY(b.journal().isEmpty());

        // The same server typed another way is the same server.
        const QString autreForme =
            QStringLiteral("HTTPS://") + banc.serveur.adresse() + QStringLiteral("/admin");
        // Capitals in the scheme and another path do not count as a different server, so the
        // credentials may be used.
        Reglages::ecrire(QStringLiteral("tl_serveur"), autreForme);
        QVERIFY(reconnexion());
    }

    // A failed login on another server, then an expired session: the stored address is back on
    // the first server and the re-login goes there, with the password stored for it.
    void echecSurUnAutreServeurPuisExpiration()
    {
        QVERIFY(banc.connecter(true));
        const auto r = connecter(BancSession::adresseFermee(), QStringLiteral("faux"), true);
        QVERIFY(r.erreur<APIError>());
        QCOMPARE(Reglages::texte(QStringLiteral("tl_serveur")), banc.serveur.adresse());

        banc.serveur.effacerJournal();
        // This 401 is spent on the first session request; the repeat after the re-login gets the
        // server's normal answer.
        banc.serveur.panne(panne(pointSession, 401));
        const auto s = essai::attendre(AuthService::shared().session(5));
        QVERIFY(s.reussi());
        QCOMPARE(banc.nombre(pointLogin), 1);
        QCOMPARE(banc.requetes(pointLogin).first().champ(QStringLiteral("password")),
                 BancSession::motDePasse);
    }

    // Reading the session for another company is a query only: the stored company and user remain
    // those of the login.
    void sessionDUneSociete()
    {
        QVERIFY(banc.connecter(true));
        const Stockage avant = Stockage::lire();
        banc.serveur.effacerJournal();
        const auto r = essai::attendre(AuthService::shared().session(5));
        QVERIFY(r.reussi());
        const auto q = banc.requetes(pointSession);
        QCOMPARE(q.size(), 1);
        QCOMPARE(q.first().parametre(QStringLiteral("societe")), QStringLiteral("5"));
        QCOMPARE(Stockage::lire(), avant);
    }

    // The repeat after the re-login carries the same company; the re-login's own session
    // request goes without it.
    void sessionExpireeUneFois_data()
    {
        // An expired session is recognised from a 401, from a redirect, or from the error
        // "session" in the body.
        QTest::addColumn<int>("statut");
        QTest::addColumn<QByteArray>("corps");
        QTest::newRow("401") << 401 << QByteArray();
        QTest::newRow("302") << 302 << QByteArray();
        QTest::newRow("texte session") << 0 << QByteArray(R"({"ok": false, "erreur": "session"})");
    }
    void sessionExpireeUneFois()
    {
        QFETCH(int, statut);
        QFETCH(QByteArray, corps);
        QVERIFY(banc.connecter(true));
        banc.serveur.effacerJournal();
        banc.serveur.panne(panne(pointSession, statut, corps));
        const auto r = essai::attendre(AuthService::shared().session(5));
        QVERIFY(r.reussi());
        QCOMPARE(banc.nombre(pointLogin), 1);
        QStringList societes;
        for (const auto &x : banc.requetes(pointSession))
            societes.append(x.parametre(QStringLiteral("societe")));
        // Three reads in order: company 5 meets the expiry, the re-login reads its own session,
        // then company 5 is asked again.
        QCOMPARE(societes.size(), 3);
        QCOMPARE(societes.first(), QStringLiteral("5"));
        QCOMPARE(societes.last(), QStringLiteral("5"));
    }

    // Requests that meet an expired session together share one re-login, then each repeats
    // once; a request whose expired answer comes after that re-login repeats without another.
    void uneSeuleReconnexionPourPlusieursRequetes()
    {
        QVERIFY(banc.connecter(true));
        // Unlike a Panne, which serves one request, this expires the sessions already open on the
        // server, so all four requests below are refused at first.
        banc.serveur.expirerSessions();
        banc.serveur.effacerJournal();
        const auto plusieurs = []() -> QCoro::Task<int> {
            // QCoro starts a task as soon as it is called, so the four requests are under way
            // before the first co_await. Awaiting inside the first loop would run them one by one
            // and no longer test the shared re-login. Companies 3 and 5 come twice, and the total
            // of nine reads shows that equal requests are not merged.
            std::vector<QCoro::Task<UtilisateurSession>> taches;
            for (const qint64 societe : {3, 5, 3, 5})
                taches.push_back(AuthService::shared().session(societe));
            int reussies = 0;
            for (auto &t : taches) {
                co_await std::move(t);
                ++reussies;
            }
            co_return reussies;
        };
        const auto r = essai::attendre(plusieurs());
        QVERIFY(r.reussi());
        QCOMPARE(*r.valeur, 4);
        QCOMPARE(banc.nombre(pointLogin), 1);
        // Four expired, the re-login's own read, four repeats.
        QCOMPARE(banc.requetes(pointSession).size(), 9);
    }

    // No password was kept, so the expiry, here a 403, is reported at once: one session request,
    // no login and no repeat.
    void sessionExpireeSansReconnexion()
    {
        QVERIFY(banc.connecter(false));
        banc.serveur.effacerJournal();
        banc.serveur.panne(panne(pointSession, 403));
        const auto r = essai::attendre(AuthService::shared().session(5));
        QCOMPARE(nomCas(r.erreur<APIError>()->cas()), "sessionExpired");
        QCOMPARE(banc.serveur.journal().size(), 1);
    }

    void sessionCourante_data()
    {
        QTest::addColumn<int>("cas"); // 0 ok, 1 network, 2 http 500, 3 undecodable, 4 expired no relogin
        QTest::addColumn<bool>("utilisateur");
        QTest::newRow("réponse") << 0 << true;
        QTest::newRow("hors de portée") << 1 << true;
        QTest::newRow("statut 500") << 2 << false;
        QTest::newRow("indécodable") << 3 << false;
        QTest::newRow("expirée sans reconnexion") << 4 << false;
    }
    // Failures come back as an absent user and not as an error, so reussi() is expected in every
    // row. Only an unreachable server falls back on the stored user; a bad answer or an expired
    // session gives none.
    void sessionCourante()
    {
        QFETCH(int, cas);
        QFETCH(bool, utilisateur);
        QVERIFY(banc.connecter(false));
        const std::optional<UtilisateurSession> stocke = utilisateurEnregistre();
        QVERIFY(stocke);
        Panne p;
        p.point = pointSession;
        if (cas == 1)
            Reglages::ecrire(QStringLiteral("tl_serveur"), BancSession::adresseFermee());
        else if (cas == 2)
            p.statut = 500;
        else if (cas == 3)
            p.corps = "[]";
        else if (cas == 4)
            p.statut = 401;
        if (cas > 1)
            banc.serveur.panne(p);
        const auto r = essai::attendre(AuthService::shared().sessionCourante());
        QVERIFY(r.reussi());
        QCOMPARE(r.valeur->has_value(), utilisateur);
        if (utilisateur)
            QCOMPARE(**r.valeur, *stocke);
    }

    void sessionCouranteSansCookie()
    {
        QVERIFY(banc.connecter(true));
        // Without the cookie no request is made, even though login and password are still stored.
        KeychainService::shared().supprimer(cleCookies);
        banc.serveur.effacerJournal();
        const auto r = essai::attendre(AuthService::shared().sessionCourante());
        QCOMPARE(*r.valeur, std::nullopt);
        QVERIFY(banc.serveur.journal().isEmpty());

        // An empty stored cookie still counts: the request goes, without a Cookie header.
        KeychainService::shared().enregistrer(cleCookies, QString());
        essai::attendre(AuthService::shared().sessionCourante());
        // At least one and not exactly one: with the password kept, an expired answer can lead to
        // a re-login, which reads the session again. The first request is the one sent with the
        // empty cookie.
        QVERIFY(banc.nombre(pointSession) >= 1);
        QVERIFY(banc.requetes(pointSession).first().entete(QStringLiteral("Cookie")).isEmpty());
    }

    void sessionCouranteEnregistreLUtilisateur()
    {
        QVERIFY(banc.connecter(true));
        Reglages::supprimer(QStringLiteral("tl_utilisateur"));
        const auto r = essai::attendre(AuthService::shared().sessionCourante());
        QVERIFY(r.valeur->has_value());
        QCOMPARE(utilisateurEnregistre(), **r.valeur);
    }

    void deconnexion_data()
    {
        QTest::addColumn<bool>("horsDePortee");
        QTest::newRow("serveur joignable") << false;
        QTest::newRow("serveur injoignable") << true;
    }
    // Logout clears the local session even when the server cannot be told. Secrets, user and popup
    // cache go; the server address and the ping signatures stay.
    void deconnexion()
    {
        QFETCH(bool, horsDePortee);
        QVERIFY(banc.connecter(true));
        const QString cookies = *BancSession::secret(cleCookies);
        QVariantMap signatures;
        signatures.insert(QStringLiteral("127.0.0.1|3|Factures"), QStringLiteral("x|y"));
        Reglages::ecrire(QStringLiteral("tl_ping_signatures"), signatures);
        remplirPopups();
        banc.serveur.effacerJournal();
        // Changed only once the login and the popup cache are in place, as both need the reachable
        // server.
        if (horsDePortee)
            Reglages::ecrire(QStringLiteral("tl_serveur"), BancSession::adresseFermee());
        const QString tape = Reglages::texte(QStringLiteral("tl_serveur"));

        QVERIFY(essai::attendre(AuthService::shared().deconnecter()).reussi());

        const auto q = banc.requetes(pointDeconnexion);
        QCOMPARE(q.size(), horsDePortee ? 0 : 1);
        if (!horsDePortee) {
            QCOMPARE(q.first().methode, QStringLiteral("GET"));
            QCOMPARE(q.first().entete(QStringLiteral("Cookie")), cookies);
        }
        for (const QString &cle : {cleCookies, cleLogin, clePasse, AuthService::cleServeurIdentifiants})
            QCOMPARE(BancSession::secret(cle), std::nullopt);
        // The default -1 keeps a missing key apart from a stored 0: after a logout the key is
        // expected to exist with 0.
        QCOMPARE(Reglages::entier(QStringLiteral("tl_societe_session"), -1), qint64(0));
        QVERIFY(!Reglages::contient(QStringLiteral("tl_utilisateur")));
        QCOMPARE(Reglages::texte(QStringLiteral("tl_serveur")), tape);
        QCOMPARE(Reglages::valeur(QStringLiteral("tl_ping_signatures")).toMap(), signatures);
        QCOMPARE(PopupService::shared().taille(), 0);
    }

    // Logging out forgets the session here before it asks the server, and sends the session's
    // own cookie: a login finished while the logout's answer is slow to come stays.
    void connexionPendantUneDeconnexionLente()
    {
        QVERIFY(banc.connecter(true));
        const std::optional<QString> ancien = BancSession::secret(cleCookies);
        QVERIFY(ancien.has_value());
        Panne lente;
        lente.point = pointDeconnexion;
        lente.delaiMs = 3000;
        banc.serveur.panne(lente);
        banc.serveur.effacerJournal();

        // Not awaited yet: the task runs up to its first suspension when called, and the next two
        // checks require the secrets to be gone by then.
        auto deconnexion = AuthService::shared().deconnecter();
        QCOMPARE(BancSession::secret(cleCookies), std::nullopt);
        QCOMPARE(BancSession::secret(cleLogin), std::nullopt);
        QTRY_COMPARE(banc.nombre(pointDeconnexion), 1);
        QCOMPARE(banc.requetes(pointDeconnexion).first().entete(QStringLiteral("Cookie")), *ancien);

        const QString paul = QStringLiteral("paul");
        const auto connexion = essai::attendre(AuthService::shared().connecter(
            banc.serveur.adresse(), paul, QStringLiteral("essai paul+1"), true));
        QVERIFY(connexion.reussi());
        const Stockage apres = Stockage::lire();
        QCOMPARE(apres.login, paul);
        QVERIFY(apres.cookies.has_value() && apres.cookies != ancien);

        QVERIFY(essai::attendre(std::move(deconnexion)).reussi());
        QCOMPARE(Stockage::lire(), apres);
    }

    // A session check answered after a logout stores nothing: its user is no longer the session's.
    void sessionCouranteApresDeconnexion()
    {
        QVERIFY(banc.connecter(true));
        Panne lente;
        lente.point = pointSession;
        lente.delaiMs = 1500;
        banc.serveur.panne(lente);
        banc.serveur.effacerJournal();

        auto verification = AuthService::shared().sessionCourante();
        // The check must have reached the server before the logout starts. Its answer is held for
        // 1.5 seconds so that it comes back once the session is forgotten.
        QTRY_COMPARE(banc.nombre(pointSession), 1);
        QVERIFY(essai::attendre(AuthService::shared().deconnecter()).reussi());
        const auto r = essai::attendre(std::move(verification));
        QVERIFY(r.reussi());
        QCOMPARE(*r.valeur, std::nullopt);
        QVERIFY(!Reglages::contient(QStringLiteral("tl_utilisateur")));
    }

    void popupsViderALaConnexion()
    {
        remplirPopups();
        QVERIFY(banc.connecter(true));
        QCOMPARE(PopupService::shared().taille(), 0);
    }
};

TAVOREL_ESSAI_MAIN(tst_AuthService)
#include "tst_AuthService.moc"
