/*
 * Drives AuthViewModel through login, launch, expiry, logout, company choice and remembered
 * connections, against the test server of one BancApp that the tests share and init resets. Calls
 * that talk to the server are coroutines: essai::attendre runs them to their end, while company
 * refreshes go on behind, so laisserFinir drains those before a fault is planted or requests are
 * counted. Several tests let a first view model die in an inner scope and build a second one, as a
 * relaunch would; what the second one shows then comes from the settings and the keychain.
 */
#include "BancApp.h"
#include "EnvironnementEssai.h"

#include "session/AuthViewModel.h"

#include "AuthService.h"
#include "ClientEssai.h"
#include "TrousseauInvite.h"
#include "UrlServeur.h"
#include "UtilisateurEnregistre.h"

#include <QScopeGuard>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTimer>

namespace {

using Societe = UtilisateurSession::Societe;

// The running session's own keychain entries. A remembered connection keeps a separate copy of its
// password under ConnexionMemorisee::clePasse, so the two can be removed independently: logout
// clears these three and leaves that copy.
const QString cleCookies = QStringLiteral("tl_session_cookies");
const QString cleLogin = QStringLiteral("tl_login");
const QString clePasse = QStringLiteral("tl_passe");

// Without a name the company is called after its id: societe(5) is "S5". Tests that compare with
// the server's companies pass the real name, because the name takes part in the comparison.
Societe societe(qint64 id, const QString &nom = {})
{
    return Societe{id, nom.isEmpty() ? QStringLiteral("S%1").arg(id) : nom};
}

// The three optional arguments stay unset unless given: an unset company list means that the
// companies are unknown, which entreesConnexion treats like an undecided choice.
ConnexionMemorisee connexion(const QString &serveur, const QString &identifiant,
                             std::optional<QList<Societe>> societes = std::nullopt,
                             std::optional<qint64> societeId = std::nullopt,
                             std::optional<QList<qint64>> recentes = std::nullopt)
{
    ConnexionMemorisee c;
    c.serveur = serveur;
    c.identifiant = identifiant;
    c.libelle = QStringLiteral("Marie Durand");
    c.societes = std::move(societes);
    c.societeId = societeId;
    c.recentes = std::move(recentes);
    return c;
}

// Reduces menu rows to company ids, in order. A row without a company becomes 0, so the expected
// list {0} means one row for the connection itself.
QList<qint64> ids(const QList<EntreeConnexion> &lignes)
{
    QList<qint64> r;
    for (const auto &e : lignes)
        r.append(e.societe ? e.societe->id : 0);
    return r;
}

// Waits until the running coroutines of the view model have settled (company refreshes): the
// server got their requests and the client holds no reply any more. A reply is deleted once the
// coroutine that awaited it has gone past it, and a re-login sends its request before that.
void laisserFinir(BancApp &banc, const QString &point, qsizetype attendus)
{
    // The count runs from the last time the journal was cleared, and more requests than asked for
    // are accepted. A check that fails here returns from this helper alone; the test is marked
    // failed but its next lines still run.
    QTRY_VERIFY_WITH_TIMEOUT(banc.nombre(point) >= attendus, 10000);
    const auto *reseau = essai::client::reseau();
    QVERIFY(reseau);
    // Replies are children of the manager that sent them, so an empty search means that none is
    // pending or waiting to be deleted.
    QTRY_VERIFY_WITH_TIMEOUT(reseau->findChildren<QNetworkReply *>().isEmpty(), 10000);
}

} // namespace

class tst_AuthViewModel : public QObject
{
    Q_OBJECT

    BancApp banc;

    // Logs in through a view model as the login form would.
    bool connecter(AuthViewModel &vm, const QString &login, const QString &passe, bool rester,
                   const QString &serveur = {})
    {
        // An empty address stands for the test server, so that tests name one only when the
        // address itself matters.
        vm.setServeur(serveur.isEmpty() ? banc.serveur.adresse() : serveur);
        vm.setIdentifiant(login);
        vm.setMotDePasse(passe);
        vm.setResterConnecte(rester);
        // Both conditions count: the call can end normally without a login, as the ignored second
        // call in secondeConnexionIgnoree does.
        return essai::attendre(vm.connecter()).reussi() && vm.isAuthenticated();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    // Qt Test calls this before each data row too, so rows don't inherit each other's settings,
    // secrets or planted faults.
    void init() { banc.remettreAZero(); }

    // --- Login

    void connecter_data()
    {
        QTest::addColumn<bool>("rester");
        QTest::newRow("rester connecté") << true;
        QTest::newRow("sans rester connecté") << false;
    }

    // Checks the whole state a successful login leaves: form, user, company, remembered
    // connection, keychain. Qt Test runs this overload, which is a slot without parameters; the
    // helper of the same name is neither.
    void connecter()
    {
        QFETCH(bool, rester);
        AuthViewModel vm;
        QSignalSpy auth(&vm, &AuthViewModel::isAuthenticatedChange);
        QVERIFY(connecter(vm, BancApp::paul, BancApp::passePaul, rester));

        QCOMPARE(vm.motDePasse(), QString());
        QCOMPARE(vm.isLoading(), false);
        QCOMPARE(vm.error(), std::nullopt);
        QCOMPARE(vm.utilisateur()->id, 42);
        // Paul has one company: it is taken without asking.
        QCOMPARE(vm.societe(), societe(8, QStringLiteral("Leroux SARL")));
        QCOMPARE(vm.doitChoisirSociete(), false);
        QCOMPARE(Reglages::entier(AuthViewModel::cleSociete), 8);
        // One signal for the whole login: the view model doesn't announce itself authenticated and
        // then change its mind.
        QCOMPARE(auth.size(), 1);

        const QString cle = ConnexionMemorisee::cle(banc.serveur.adresse(), BancApp::paul);
        QCOMPARE(vm.connexions().size(), 1);
        QCOMPARE(vm.connexions().first().cle(), cle);
        QCOMPARE(vm.connexions().first().libelle, QStringLiteral("Paul Leroux"));
        QCOMPARE(vm.connexionChoisie(), cle);
        QCOMPARE(AuthViewModel::chargerConnexions(), vm.connexions());
        // The choice to stay logged in decides for both copies of the password, the connection's
        // and the session's. The cookies below are stored in either case.
        const auto passe = rester ? std::optional(BancApp::passePaul) : std::nullopt;
        QCOMPARE(BancApp::secret(ConnexionMemorisee::clePasse(cle)), passe);
        QCOMPARE(BancApp::secret(clePasse), passe);
        QVERIFY(BancApp::secret(cleCookies).has_value());
        // The server was told whether to keep the session.
        QCOMPARE(banc.requetes(BancApp::pointLogin).last().champ(QStringLiteral("souvenir")),
                 rester ? QStringLiteral("on") : QString());
    }

    void connecterChoisitLaSocieteVoulue_data()
    {
        QTest::addColumn<std::optional<qint64>>("voulue");
        QTest::addColumn<qint64>("stockee");
        QTest::addColumn<std::optional<qint64>>("attendue");
        // The wanted company wins when the user may open it. 99 is not among the user's companies,
        // so the stored 3 is taken; a stored 0 stands for no company, and with two to choose from
        // the user is asked.
        QTest::newRow("voulue permise") << std::optional<qint64>(5) << qint64(0)
                                        << std::optional<qint64>(5);
        QTest::newRow("voulue interdite, société stockée")
            << std::optional<qint64>(99) << qint64(3) << std::optional<qint64>(3);
        QTest::newRow("rien de voulu, deux sociétés")
            << std::optional<qint64>() << qint64(0) << std::optional<qint64>();
    }

    void connecterChoisitLaSocieteVoulue()
    {
        QFETCH(std::optional<qint64>, voulue);
        QFETCH(qint64, stockee);
        QFETCH(std::optional<qint64>, attendue);
        // Stored before the view model exists, as a former run would have left it.
        Reglages::ecrire(AuthViewModel::cleSociete, stockee);
        AuthViewModel vm;
        vm.setSocieteVoulue(voulue);
        QVERIFY(connecter(vm, BancApp::marie, BancApp::passeMarie, true));
        QCOMPARE(vm.societe() ? std::optional(vm.societe()->id) : std::nullopt, attendue);
        QCOMPARE(vm.doitChoisirSociete(), !attendue.has_value());
        // The title depends on an open company, so it is absent exactly while the choice is
        // pending.
        QCOMPARE(vm.titreSociete().has_value(), attendue.has_value());
        // The company opened becomes the connection's default; without one, the wanted id stays.
        QCOMPARE(vm.connexions().first().societeId, attendue ? attendue : voulue);
    }

    void champsManquants_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("passe");
        QTest::newRow("login en blancs") << QStringLiteral("   ") << BancApp::passeMarie;
        QTest::newRow("mot de passe vide") << BancApp::marie << QString();
    }

    // Missing fields are refused before any work starts: the loading state never moves and no
    // request leaves. A login made of blanks counts as missing.
    void champsManquants()
    {
        QFETCH(QString, login);
        QFETCH(QString, passe);
        AuthViewModel vm;
        QSignalSpy chargement(&vm, &AuthViewModel::isLoadingChange);
        QVERIFY(!connecter(vm, login, passe, true));
        QCOMPARE(vm.error(), AuthViewModel::messageChampsManquants);
        // The spy was set before the call, so even a brief change to loading and back would show.
        QCOMPARE(chargement.size(), 0);
        QCOMPARE(banc.serveur.journal().size(), 0);
    }

    void loginRogne()
    {
        AuthViewModel vm;
        QVERIFY(connecter(vm, QStringLiteral("  paul "), BancApp::passePaul, true));
        // The field keeps what was typed; the trimmed login is what goes to the server and into
        // the remembered connection, whose key would otherwise differ from one typing to the next.
        QCOMPARE(vm.identifiant(), QStringLiteral("  paul "));
        QCOMPARE(banc.requetes(BancApp::pointLogin).last().champ(QStringLiteral("login")),
                 BancApp::paul);
        QCOMPARE(vm.connexions().first().identifiant, BancApp::paul);
    }

    void echecs_data()
    {
        QTest::addColumn<QString>("serveur");
        QTest::addColumn<QString>("passe");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("coupure");
        // One message serves both network cases: an address where nobody listens and a connection
        // cut before any answer. An address that can't be parsed has its own message.
        const QString reseau = QStringLiteral("Erreur réseau — vérifiez votre connexion");
        QTest::newRow("mauvais mot de passe")
            << QString() << QStringLiteral("faux")
            << QStringLiteral("Vos identifiants n'ont pas été reconnus") << false;
        QTest::newRow("serveur muet") << BancApp::adresseFermee() << BancApp::passeMarie << reseau
                                      << false;
        QTest::newRow("connexion coupée sans réponse")
            << QString() << BancApp::passeMarie << reseau << true;
        QTest::newRow("adresse inutilisable") << QStringLiteral("deux mots") << BancApp::passeMarie
                                              << QStringLiteral("Adresse du serveur invalide")
                                              << false;
    }

    void echecs()
    {
        QFETCH(QString, serveur);
        QFETCH(QString, passe);
        QFETCH(QString, message);
        QFETCH(bool, coupure);
        if (coupure) {
            Panne p;
            p.coupure = true;
            // -1 keeps the fault in force for all later requests, so a repeated attempt would meet
            // it too.
            p.fois = -1;
            banc.serveur.panne(p);
        }
        AuthViewModel vm;
        QVERIFY(!connecter(vm, BancApp::marie, passe, true, serveur));
        QCOMPARE(vm.error(), message);
        QCOMPARE(vm.isLoading(), false);
        QCOMPARE(vm.isAuthenticated(), false);
        // The typed password survives a failure so that the user can correct or retry, and a
        // connection is remembered only after a login that worked.
        QCOMPARE(vm.motDePasse(), passe);
        QVERIFY(vm.connexions().isEmpty());
    }

    // Return in the password field while the button's login runs must not start a second one.
    void secondeConnexionIgnoree()
    {
        AuthViewModel vm;
        // No address is set: a new view model starts with the stored one, here the test server's.
        vm.setIdentifiant(BancApp::paul);
        vm.setMotDePasse(BancApp::passePaul);
        auto premiere = vm.connecter();
        // The coroutine runs up to its first wait inside the call itself, so the loading state is
        // already set when connecter returns. The second call relies on that state.
        QVERIFY(vm.isLoading());
        QVERIFY(essai::attendre(vm.connecter()).reussi());
        // The second call has ended, yet the first is still loading: being ignored must not reset
        // the state that the first one owns.
        QVERIFY(vm.isLoading());
        QTRY_VERIFY_WITH_TIMEOUT(vm.isAuthenticated(), 10000);
        QCOMPARE(banc.nombre(BancApp::pointLogin), 1);
        QCOMPARE(vm.connexions().size(), 1);
    }

    // A keyring that asks the user something (a new keyring's password) holds the login, not the
    // window: the event loop runs on until the question is answered, then the login ends.
    void questionDuTrousseauPendantLaConnexion()
    {
        auto *invite = new TrousseauInvite;
        // The keychain service takes ownership; the plain pointer stays usable as long as the
        // service holds this store.
        KeychainService::reinitialiserShared(std::unique_ptr<KeychainService::Stockage>(invite));
        // Answers the question on every way out, a failed check included, so that no keychain call
        // stays waiting. On the normal path liberer runs twice, here and below.
        const auto fin = qScopeGuard([invite] { invite->liberer(); });
        AuthViewModel vm;
        vm.setIdentifiant(BancApp::paul);
        vm.setMotDePasse(BancApp::passePaul);
        auto connexion = vm.connecter();
        // Waits until the login has reached the keyring's question, so that the checks below
        // really look at a login on hold.
        QTRY_VERIFY(invite->attend());

        // A timer fires only if the event loop turns, which shows that the waiting keyring does
        // not block the thread of the window.
        bool minuterie = false;
        QTimer::singleShot(0, [&minuterie] { minuterie = true; });
        QTRY_VERIFY(minuterie);
        QVERIFY(vm.isLoading());
        QVERIFY(!vm.isAuthenticated());

        invite->liberer();
        QVERIFY(essai::attendre(std::move(connexion)).reussi());
        QVERIFY(vm.isAuthenticated());
        // Queued after the login's writes: once read, the store holds them.
        const QString temoin = QStringLiteral("tl_temoin");
        (void)KeychainService::shared().lire(temoin).result();
        // The session's entries have to be in the replaced store itself, read here without going
        // through the service.
        QCOMPARE(invite->valeur(cleLogin), BancApp::paul.toUtf8());
        QCOMPARE(invite->valeur(cleCookies), BancApp::secret(cleCookies)->toUtf8());
    }

    // An address typed with blanks is stored once, trimmed, everywhere: a relaunch finds its
    // connection, adds no second one, and a menu row of that connection does not log out.
    void adresseRogneePartout()
    {
        const QString tape = QStringLiteral("  ") + banc.serveur.adresse() + QStringLiteral(" ");
        {
            // The inner scope is the first run; the view model made after it knows nothing but
            // what was stored.
            AuthViewModel vm;
            QVERIFY(connecter(vm, BancApp::marie, BancApp::passeMarie, true, tape));
            QCOMPARE(vm.serveur(), banc.serveur.adresse());
        }
        QCOMPARE(Reglages::texte(AuthViewModel::cleServeur), banc.serveur.adresse());

        AuthViewModel relance;
        QCOMPARE(relance.connexions().size(), 1);
        // The key is computed from the trimmed address. Had the blanks been kept in one place and
        // not in another, the stored address and the connection would no longer meet.
        const QString cle = ConnexionMemorisee::cle(banc.serveur.adresse(), BancApp::marie);
        QCOMPARE(relance.connexionChoisie(), cle);
        QCOMPARE(relance.motDePasse(), BancApp::passeMarie);
        QCOMPARE(BancApp::secret(ConnexionMemorisee::clePasse(cle)), BancApp::passeMarie);
        QVERIFY(relance.isAuthenticated());

        // Cleared so that the logout count below covers the menu row alone.
        banc.serveur.effacerJournal();
        // Same connection, other company: changerConnexion then switches company inside the open
        // session instead of logging out and in.
        const EntreeConnexion ligne{relance.connexions().first(), societe(5, "Durand Négoce")};
        QVERIFY(essai::attendre(relance.changerConnexion(ligne)).reussi());
        QCOMPARE(banc.nombre(BancApp::pointDeconnexion), 0);
        QVERIFY(relance.isAuthenticated());
        QCOMPARE(relance.societe()->id, 5);
    }

    // An address stored with blanks by an earlier version still meets its connection.
    void ancienneAdresseAvecBlancs()
    {
        const QString cle = ConnexionMemorisee::cle(banc.serveur.adresse(), BancApp::marie);
        // The connection is stored under the clean address while the setting gets a trailing tab,
        // so the match depends on trimming at reading time. Both are written before the view model
        // is built.
        AuthViewModel::enregistrerConnexions({connexion(banc.serveur.adresse(), BancApp::marie)});
        Reglages::ecrire(AuthViewModel::cleServeur,
                         QString(banc.serveur.adresse() + QStringLiteral("\t")));
        KeychainService::shared().enregistrer(cleLogin, BancApp::marie);
        AuthViewModel vm;
        // The keychain answers for "tl_passe", never asked yet, on its own thread.
        QTRY_COMPARE(vm.connexionChoisie(), cle);
        // A failed match would have shown as a second connection for the same user.
        QCOMPARE(vm.connexions().size(), 1);
    }

    // --- Launch, expiry, logout

    void constructionSansSession()
    {
        AuthViewModel vm;
        QCOMPARE(vm.isAuthenticated(), false);
        // With nothing stored, the check counts as running from construction until
        // restaurerSession has ended. With a stored session it is false from the start, as
        // restaurer shows.
        QCOMPARE(vm.isCheckingSession(), true);
        QCOMPARE(vm.serveur(), banc.serveur.adresse());
        QVERIFY(essai::attendre(vm.restaurerSession()).reussi());
        QCOMPARE(vm.isCheckingSession(), false);
        QCOMPARE(vm.isAuthenticated(), false);
        // No stored session, so there is nothing to ask the server.
        QCOMPARE(banc.serveur.journal().size(), 0);
    }

    void restaurer_data()
    {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<bool>("rester");
        QTest::addColumn<bool>("connecte");
        // A silent server leaves the session open, since no answer says nothing about its
        // validity, whereas an HTTP error closes it. An expired session is renewed without the
        // user when the password was kept, and closed otherwise.
        QTest::newRow("session valide") << QStringLiteral("valide") << false << true;
        QTest::newRow("expirée, reconnexion") << QStringLiteral("expiree") << true << true;
        QTest::newRow("expirée sans mot de passe") << QStringLiteral("expiree") << false << false;
        QTest::newRow("serveur muet") << QStringLiteral("muet") << false << true;
        QTest::newRow("erreur HTTP") << QStringLiteral("http") << false << false;
    }

    void restaurer()
    {
        QFETCH(QString, cas);
        QFETCH(bool, rester);
        QFETCH(bool, connecte);
        {
            AuthViewModel vm;
            // This user has two companies; naming one lets the session open without a choice, and
            // the relaunch must find the same one.
            vm.setSocieteVoulue(3);
            QVERIFY(connecter(vm, BancApp::marie, BancApp::passeMarie, rester));
        }
        // Two session requests follow this login, a company refresh among them. They have to
        // settle before the faults below are planted, or they would meet them in place of the
        // relaunch.
        laisserFinir(banc, BancApp::pointSession, 2);
        if (cas == QLatin1String("expiree"))
            banc.serveur.expirerSessions();
        else if (cas == QLatin1String("muet"))
            Reglages::ecrire(AuthViewModel::cleServeur, BancApp::adresseFermee());
        else if (cas == QLatin1String("http")) {
            // Every session request fails: the company refresh of the launch sends one too.
            Panne p;
            p.point = BancApp::pointSession;
            p.statut = 500;
            p.fois = -1;
            banc.serveur.panne(p);
        }
        banc.serveur.effacerJournal();

        // The stored session opens at once, before the server says anything.
        AuthViewModel vm;
        QCOMPARE(vm.isAuthenticated(), true);
        QCOMPARE(vm.isCheckingSession(), false);
        QCOMPARE(vm.identifiant(), BancApp::marie);
        QCOMPARE(vm.societe()->id, 3);
        QVERIFY(essai::attendre(vm.restaurerSession()).reussi());
        QCOMPARE(vm.isAuthenticated(), connecte);
        QCOMPARE(vm.error(), connecte ? std::nullopt
                                      : std::optional(AuthViewModel::messageSessionExpiree));
        // Cookies and stored user go together with the session: if either stayed, the next launch
        // would find half of one.
        QCOMPARE(BancApp::secret(cleCookies).has_value(), connecte);
        QCOMPARE(AuthViewModel::utilisateurEnregistre().has_value(), connecte);
    }

    // The server's answer to the launch's check, when it comes after a logout, is not installed.
    void restaurationApresDeconnexion()
    {
        {
            AuthViewModel vm;
            vm.setSocieteVoulue(3);
            QVERIFY(connecter(vm, BancApp::marie, BancApp::passeMarie, true));
        }
        laisserFinir(banc, BancApp::pointSession, 2);
        Panne lente;
        lente.point = BancApp::pointSession;
        // The delay holds back both session answers of the launch while the logout, which uses
        // another point of the server, goes through at once. -1 makes it apply to both.
        lente.delaiMs = 1500;
        lente.fois = -1;
        banc.serveur.panne(lente);
        banc.serveur.effacerJournal();

        AuthViewModel vm;
        QVERIFY(vm.isAuthenticated());
        auto restauration = vm.restaurerSession();
        // The company refresh and the session check are both on their way.
        QTRY_COMPARE_WITH_TIMEOUT(banc.nombre(BancApp::pointSession), 2, 10000);
        QVERIFY(essai::attendre(vm.deconnecter()).reussi());
        // Set after the logout, so that it counts nothing but what the late answers would cause.
        QSignalSpy utilisateur(&vm, &AuthViewModel::utilisateurChange);
        // Waits for the held answer to arrive and be handled; without this the checks below would
        // pass before anything could go wrong.
        QVERIFY(essai::attendre(std::move(restauration)).reussi());

        QCOMPARE(utilisateur.size(), 0);
        QCOMPARE(vm.utilisateur(), std::nullopt);
        QCOMPARE(vm.isAuthenticated(), false);
        // A late answer must not be reported as an expired session either: the user asked to
        // leave.
        QCOMPARE(vm.error(), std::nullopt);
        QCOMPARE(AuthViewModel::utilisateurEnregistre(), std::nullopt);
        QCOMPARE(BancApp::secret(cleCookies), std::nullopt);
    }

    // Expiry differs from logout: cookies and stored user are removed, but the user in memory and
    // the form stay, so that the same person can log in again where they were.
    void sessionExpiree()
    {
        AuthViewModel vm;
        QVERIFY(connecter(vm, BancApp::paul, BancApp::passePaul, true));
        QVERIFY(essai::attendre(vm.sessionExpiree()).reussi());
        QCOMPARE(vm.isAuthenticated(), false);
        QCOMPARE(vm.error(), AuthViewModel::messageSessionExpiree);
        QCOMPARE(BancApp::secret(cleCookies), std::nullopt);
        QCOMPARE(AuthViewModel::utilisateurEnregistre(), std::nullopt);
        // The form and the user stay as they were.
        QVERIFY(vm.utilisateur().has_value());
        QCOMPARE(vm.identifiant(), BancApp::paul);
    }

    void deconnecter()
    {
        AuthViewModel vm;
        QVERIFY(connecter(vm, BancApp::paul, BancApp::passePaul, true));
        // Noted before the logout, which must bring the form back to this same connection.
        const auto choisie = vm.connexionChoisie();
        QVERIFY(essai::attendre(vm.deconnecter()).reussi());
        QCOMPARE(vm.isAuthenticated(), false);
        QCOMPARE(vm.utilisateur(), std::nullopt);
        QCOMPARE(vm.societe(), std::nullopt);
        // The fallback -1 tells a stored 0, meaning no company, from an entry that isn't there.
        QCOMPARE(Reglages::entier(AuthViewModel::cleSociete, -1), 0);
        QCOMPARE(banc.nombre(BancApp::pointDeconnexion), 1);
        for (const QString &cle : {cleCookies, cleLogin, clePasse})
            QCOMPARE(BancApp::secret(cle), std::nullopt);
        // The form shows the same connection again, its own password kept.
        QCOMPARE(vm.connexionChoisie(), choisie);
        QCOMPARE(vm.identifiant(), BancApp::paul);
        QCOMPARE(vm.serveur(), banc.serveur.adresse());
        // This copy belongs to the remembered connection, not to the session, and so outlives the
        // logout that removed the one under "tl_passe".
        QCOMPARE(BancApp::secret(ConnexionMemorisee::clePasse(*choisie)), BancApp::passePaul);
    }

    // Logged out, then the application starts again: the remembered connection shows whole,
    // identifier and password, and the launch's session check leaves it so.
    void redemarrageApresDeconnexion()
    {
        {
            AuthViewModel vm;
            QVERIFY(connecter(vm, BancApp::paul, BancApp::passePaul, true));
            QVERIFY(essai::attendre(vm.deconnecter()).reussi());
        }
        AuthViewModel vm;
        QVERIFY(vm.connexionChoisie().has_value());
        QCOMPARE(vm.identifiant(), BancApp::paul);
        // The session's password entry is gone by now; the field is filled from the connection's
        // own copy.
        QCOMPARE(vm.motDePasse(), BancApp::passePaul);
        // There is no session to restore, and finding that out must not empty the form.
        QVERIFY(essai::attendre(vm.restaurerSession()).reussi());
        QVERIFY(!vm.isAuthenticated());
        QCOMPARE(vm.identifiant(), BancApp::paul);
        QCOMPARE(vm.motDePasse(), BancApp::passePaul);
        QCOMPARE(vm.connexionChoisie(),
                 std::optional(ConnexionMemorisee::cle(vm.serveur(), BancApp::paul)));
    }

    // oublierSession drops the session on this side only: no request is sent, and the session's
    // login and password stay in the keychain, where deconnecter removes both.
    void abandonnerSession()
    {
        AuthViewModel vm;
        QVERIFY(connecter(vm, BancApp::paul, BancApp::passePaul, true));
        laisserFinir(banc, BancApp::pointSession, 2); // the company refresh of the login
        // Cleared once the refresh has settled, since the last check wants a journal that is
        // entirely empty.
        banc.serveur.effacerJournal();
        QVERIFY(essai::attendre(vm.oublierSession()).reussi());
        QCOMPARE(vm.isAuthenticated(), false);
        QCOMPARE(vm.utilisateur(), std::nullopt);
        QCOMPARE(vm.societe(), std::nullopt);
        QCOMPARE(BancApp::secret(cleCookies), std::nullopt);
        QCOMPARE(AuthViewModel::utilisateurEnregistre(), std::nullopt);
        QCOMPARE(BancApp::secret(cleLogin), BancApp::paul);
        QCOMPARE(BancApp::secret(clePasse), BancApp::passePaul);
        QCOMPARE(banc.serveur.journal().size(), 0);
    }

    // --- Company

    void choixEtActualisationDeSociete()
    {
        AuthViewModel vm;
        QVERIFY(connecter(vm, BancApp::marie, BancApp::passeMarie, true));
        // Taken before a company is chosen, to compare with the stored user after the refresh.
        const QStringList ongletsSociete3 = vm.utilisateur()->onglets;
        QVERIFY(vm.doitChoisirSociete());
        QSignalSpy utilisateur(&vm, &AuthViewModel::utilisateurChange);

        vm.choisirSociete(societe(5, QStringLiteral("Durand Négoce")));
        // The choice itself takes effect at once, setting and title included; what the user may
        // see in that company follows when the server has answered.
        QCOMPARE(Reglages::entier(AuthViewModel::cleSociete), 5);
        QCOMPARE(vm.titreSociete(), QStringLiteral("Durand Négoce"));
        // One change for one refresh. The new tabs, currency and accounting flag must arrive
        // together, not in steps.
        QTRY_COMPARE_WITH_TIMEOUT(utilisateur.size(), 1, 10000);
        QCOMPARE(vm.utilisateur()->onglets,
                 (QStringList{QStringLiteral("Répertoire"), QStringLiteral("Factures"),
                              QStringLiteral("Achats")}));
        QCOMPARE(vm.utilisateur()->monnaie, QStringLiteral("USD"));
        QCOMPARE(vm.utilisateur()->comptabiliteSociete, false);
        // The rest of the user stays, and the stored user is not rewritten.
        QCOMPARE(vm.utilisateur()->id, 17);
        // The stored user still has the tabs from the login although the one in memory has
        // changed.
        QCOMPARE(AuthViewModel::utilisateurEnregistre()->onglets, ongletsSociete3);
        QCOMPARE(vm.connexions().first().societeId, 5);
        QCOMPARE(vm.connexions().first().recentes, QList<qint64>{5});
    }

    // A refresh that answers after the user moved to another company changes nothing.
    void actualisationPerimee()
    {
        AuthViewModel vm;
        QVERIFY(connecter(vm, BancApp::marie, BancApp::passeMarie, true));
        // The state that must survive both refreshes below.
        const QStringList avant = vm.utilisateur()->onglets;
        // Two faults wait on the session point, a slow answer and then an error 500. Company 5's
        // refresh is meant to come back late and company 3's to fail, so that company 3's own data
        // can't cover up a wrongly installed answer.
        Panne lente;
        lente.point = BancApp::pointSession;
        lente.delaiMs = 400;
        banc.serveur.panne(lente);
        Panne echec;
        echec.point = BancApp::pointSession;
        echec.statut = 500;
        banc.serveur.panne(echec);
        banc.serveur.effacerJournal();

        vm.choisirSociete(societe(5, QStringLiteral("Durand Négoce")));
        // The first request has to be at the server before the company changes, or the order of
        // the two would be open.
        QTRY_COMPARE_WITH_TIMEOUT(banc.nombre(BancApp::pointSession), 1, 5000);
        vm.choisirSociete(societe(3, QStringLiteral("Atelier Durand")));
        laisserFinir(banc, BancApp::pointSession, 2);
        QCOMPARE(vm.utilisateur()->onglets, avant);
        // Company 5 would have brought USD.
        QCOMPARE(vm.utilisateur()->monnaie, QStringLiteral("EUR"));
    }

    // A company refresh sent in one session and answered in the next (same user, same company)
    // is not installed: what it carries belongs to the closed session.
    void actualisationDUneAutreSession()
    {
        AuthViewModel vm;
        vm.setSocieteVoulue(3);
        QVERIFY(connecter(vm, BancApp::marie, BancApp::passeMarie, true));
        laisserFinir(banc, BancApp::pointSession, 2);
        QCOMPARE(vm.utilisateur()->monnaie, QStringLiteral("EUR"));

        // The late answer carries company 5's user, told apart by its currency.
        const APIEndpoint autre = APIEndpoint::sessionSociete(5);
        // Fetches a real answer for company 5, to be served later in place of company 3's. The
        // currency then tells which one was installed: USD for the late answer, EUR for the right
        // one.
        const auto corps = essai::attendre(essai::client::envoyer(autre));
        QVERIFY(corps.reussi());
        Panne tardive;
        tardive.point = BancApp::pointSession;
        tardive.corps = corps.valeur->corps;
        tardive.typeContenu = QStringLiteral("application/json");
        // Long enough for a logout and a whole new login to fit in before the answer arrives.
        tardive.delaiMs = 3000;
        banc.serveur.panne(tardive);
        banc.serveur.effacerJournal();

        auto actualisation = vm.actualiserSociete(3);
        // The request must have reached the server, and so met the fault, before the new login
        // sends session requests to the same point.
        QTRY_COMPARE_WITH_TIMEOUT(banc.nombre(BancApp::pointSession), 1, 10000);
        QVERIFY(essai::attendre(vm.deconnecter()).reussi());
        // The same user and the same company again, so comparing ids can't tell that the answer is
        // stale; the view model has to know which session sent the request.
        vm.setSocieteVoulue(3);
        QVERIFY(connecter(vm, BancApp::marie, BancApp::passeMarie, true));
        QCOMPARE(vm.societe()->id, 3);
        // Lets the late answer come in before its effect is looked for.
        QVERIFY(essai::attendre(std::move(actualisation)).reussi());

        // Three since the journal was cleared: the late one and the two that follow the second
        // login.
        laisserFinir(banc, BancApp::pointSession, 3);
        QCOMPARE(vm.utilisateur()->monnaie, QStringLiteral("EUR"));
        QCOMPARE(vm.utilisateur()->onglets, AuthViewModel::utilisateurEnregistre()->onglets);
    }

    void formatEtTitre()
    {
        // Without a user there is no currency, and the format is the one an empty currency gives
        // in the French locale.
        AuthViewModel vm;
        QCOMPARE(vm.formatMonnaie(),
                 FormatMonnaie::depuisMonnaie(QString(), QLocale(QStringLiteral("fr_FR"))));
        QCOMPARE(vm.titreSociete(), std::nullopt);
        // The choice's refresh goes to the test server; the title then reads the default one.
        vm.choisirSociete(societe(3, QStringLiteral("Atelier Durand")));
        QCOMPARE(vm.titreSociete(), QStringLiteral("Atelier Durand"));
        // The title is worked out at each call: once the stored address is gone the default server
        // applies, and its suffix appears without a new choice of company.
        Reglages::supprimer(AuthViewModel::cleServeur);
        QCOMPARE(vm.titreSociete(), QStringLiteral("Atelier Durand - Dev 4D"));
    }

    void suffixeServeur_data()
    {
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<QString>("suffixe");
        // The suffix is chosen from the address alone. Scheme, path and capitals don't matter, a
        // private address gets the same suffix as the default host, and a customer's server gets
        // none.
        QTest::newRow("défaut") << hoteServeurParDefaut() << QStringLiteral(" - Dev 4D");
        QTest::newRow("dev go") << QStringLiteral("https://DEV-GO.tavorel.fr/app")
                                << QStringLiteral(" - Dev Go");
        QTest::newRow("adresse privée") << QStringLiteral("192.168.1.40:8443")
                                        << QStringLiteral(" - Dev 4D");
        QTest::newRow("client") << QStringLiteral("gestion.atelier.example") << QString();
    }

    void suffixeServeur()
    {
        QFETCH(QString, adresse);
        QFETCH(QString, suffixe);
        QCOMPARE(AuthViewModel::suffixeServeur(adresse), suffixe);
    }

    // --- Remembered connections

    void importDeLaSessionStockee()
    {
        // A session stored by a version that remembered no connection.
        {
            AuthViewModel vm;
            // Company 5 is recorded with the session and must come back as the imported
            // connection's default.
            vm.setSocieteVoulue(5);
            QVERIFY(connecter(vm, BancApp::marie, BancApp::passeMarie, true));
        }
        laisserFinir(banc, BancApp::pointSession, 2);
        // Removing the list and the connection's password leaves just the session's own entries,
        // from which the next view model has to rebuild the connection.
        Reglages::supprimer(AuthViewModel::cleConnexions);
        const QString cle = ConnexionMemorisee::cle(banc.serveur.adresse(), BancApp::marie);
        KeychainService::shared().supprimer(ConnexionMemorisee::clePasse(cle));

        AuthViewModel vm;
        QCOMPARE(vm.connexions().size(), 1);
        const ConnexionMemorisee c = vm.connexions().first();
        QCOMPARE(c.cle(), cle);
        QCOMPARE(c.libelle, QStringLiteral("Marie Durand"));
        // Both companies come from the stored user, so the menu is complete before any new login.
        QCOMPARE(c.societes->size(), 2);
        QCOMPARE(c.societeId, 5);
        // Imported without recent companies; opening the stored session on company 5 then
        // records it.
        QCOMPARE(c.recentes, QList<qint64>{5});
        // The session's password was copied into the connection's own entry, so it will survive a
        // later logout.
        QCOMPARE(BancApp::secret(ConnexionMemorisee::clePasse(cle)), BancApp::passeMarie);
        QCOMPARE(vm.connexionChoisie(), cle);
        QCOMPARE(vm.motDePasse(), BancApp::passeMarie);
        QCOMPARE(vm.societeVoulue(), 5);
    }

    void reconnexionGardeLesRecentes()
    {
        AuthViewModel vm;
        QVERIFY(connecter(vm, BancApp::marie, BancApp::passeMarie, true));
        // Leaves 5 as the only recent company.
        vm.choisirSociete(societe(5, QStringLiteral("Durand Négoce")));
        QVERIFY(essai::attendre(vm.deconnecter()).reussi());
        vm.setSocieteVoulue(3);
        QVERIFY(connecter(vm, BancApp::marie, BancApp::passeMarie, false));
        QCOMPARE(vm.connexions().size(), 1);
        QCOMPARE(vm.connexions().first().societeId, 3);
        // The newest comes first: the second login opens 3, which goes ahead of the 5 kept from
        // the first session. Had the login replaced the remembered connection instead of updating
        // it, 5 would be lost.
        QCOMPARE(vm.connexions().first().recentes, (QList<qint64>{3, 5}));
        // Without "Rester connecté" the connection keeps no password.
        QCOMPARE(BancApp::secret(ConnexionMemorisee::clePasse(*vm.connexionChoisie())),
                 std::nullopt);
        // Choosing the connection fills the form from its stored password; the second login
        // removed the one that the first had saved.
        vm.choisir(vm.connexions().first());
        QCOMPARE(vm.motDePasse(), QString());
    }

    void recentesBornees()
    {
        const auto c = connexion(banc.serveur.adresse(), BancApp::marie);
        AuthViewModel::enregistrerConnexions({c});
        AuthViewModel vm;
        // Companies are recorded on the chosen connection, so the loop has to wait until there is
        // one.
        QTRY_COMPARE(vm.connexionChoisie(), c.cle());
        for (qint64 id = 1; id <= 7; ++id)
            vm.choisirSociete(societe(id));
        // Six at most, newest first: after 1 to 7 have been opened, 1 has dropped out.
        QCOMPARE(vm.connexions().first().recentes, (QList<qint64>{7, 6, 5, 4, 3, 2}));
        QCOMPARE(vm.connexions().first().societeId, 7);
        QCOMPARE(AuthViewModel::chargerConnexions(), vm.connexions());
        QSignalSpy liste(&vm, &AuthViewModel::connexionsChange);
        // Opening the company that already leads the list alters nothing, so no change is
        // announced.
        vm.choisirSociete(societe(7));
        QCOMPARE(liste.size(), 0);
    }

    void choisir()
    {
        const auto c = connexion(QStringLiteral("gestion.example"), QStringLiteral("Marie"),
                                 QList<Societe>{societe(4)});
        // The password is stored under the key of this very connection; the form can't get it from
        // the session's entry, which isn't written here.
        KeychainService::shared().enregistrer(ConnexionMemorisee::clePasse(c.cle()),
                                              QStringLiteral("secret"));
        AuthViewModel vm;
        vm.choisir(c);
        // The key joins address and login in lower case, while the field keeps the capital as it
        // was typed.
        QCOMPARE(vm.connexionChoisie(), QStringLiteral("gestion.example|marie"));
        QCOMPARE(vm.serveur(), QStringLiteral("gestion.example"));
        QCOMPARE(vm.identifiant(), QStringLiteral("Marie"));
        QCOMPARE(vm.motDePasse(), QStringLiteral("secret"));
        QCOMPARE(vm.societeVoulue(), 4); // its only company
        // No connection means a new one: the default server and empty fields, with the wanted
        // company forgotten as well.
        vm.choisir(std::nullopt);
        QCOMPARE(vm.connexionChoisie(), std::nullopt);
        QCOMPARE(vm.serveur(), hoteServeurParDefaut());
        QCOMPARE(vm.identifiant(), QString());
        QCOMPARE(vm.motDePasse(), QString());
        QCOMPARE(vm.societeVoulue(), std::nullopt);
    }

    void changerDeConnexion()
    {
        AuthViewModel vm;
        QVERIFY(connecter(vm, BancApp::paul, BancApp::passePaul, true));
        // Logging out first leaves the remembered connection and its password in place, which the
        // switch below depends on.
        QVERIFY(essai::attendre(vm.deconnecter()).reussi());
        QVERIFY(connecter(vm, BancApp::marie, BancApp::passeMarie, true));
        QCOMPARE(vm.connexions().size(), 2);
        banc.serveur.effacerJournal();

        // The rows are a copy, so the one found stays valid while the switch reorders the view
        // model's list.
        const auto lignes = AuthViewModel::entrees(vm.connexions());
        const auto ligne = std::find_if(lignes.cbegin(), lignes.cend(), [](const auto &e) {
            return e.connexion.identifiant == BancApp::paul;
        });
        QVERIFY(ligne != lignes.cend());
        QVERIFY(essai::attendre(vm.changerConnexion(*ligne)).reussi());
        // Changing to another user closes the current session on the server, then logs in with the
        // remembered password.
        QCOMPARE(banc.nombre(BancApp::pointDeconnexion), 1);
        QVERIFY(vm.isAuthenticated());
        QCOMPARE(vm.utilisateur()->id, 42);
        QCOMPARE(vm.societe()->id, 8);
        // The connection just used moves to the front.
        QCOMPARE(vm.connexions().first().identifiant, BancApp::paul);
        // Compared by id, since the row was built before the switch and its connection may have
        // been updated by the login.
        QCOMPARE(vm.entreeChoisie()->id(), ligne->id());
    }

    void changerSansMotDePasse()
    {
        AuthViewModel vm;
        // Without staying logged in, this connection is remembered without a password.
        QVERIFY(connecter(vm, BancApp::paul, BancApp::passePaul, false));
        QVERIFY(essai::attendre(vm.deconnecter()).reussi());
        QVERIFY(connecter(vm, BancApp::marie, BancApp::passeMarie, true));
        // The newest connection comes first, so the earlier user is the last one.
        const auto paul = vm.connexions().last();
        QVERIFY(essai::attendre(vm.changerConnexion({paul, std::nullopt})).reussi());
        // The running session has been closed, but with no password to send the form is filled in
        // and waits for the user.
        QCOMPARE(vm.isAuthenticated(), false);
        QCOMPARE(vm.identifiant(), BancApp::paul);
        QCOMPARE(vm.motDePasse(), QString());
        // These are the two logins made above: the switch did not try one with an empty password.
        QCOMPARE(banc.nombre(BancApp::pointLogin), 2);
    }

    // Forgetting a connection forgets every copy of its password, the session's one included.
    void oublier()
    {
        AuthViewModel vm;
        QVERIFY(connecter(vm, BancApp::paul, BancApp::passePaul, true));
        QVERIFY(essai::attendre(vm.deconnecter()).reussi());
        QVERIFY(connecter(vm, BancApp::marie, BancApp::passeMarie, true));
        // Copies, because the list they come from shrinks below.
        const ConnexionMemorisee marie = vm.connexions().first();
        const ConnexionMemorisee paul = vm.connexions().last();

        // Another connection: the form and the session stay.
        vm.oublier(paul);
        QCOMPARE(vm.connexions(), QList<ConnexionMemorisee>{marie});
        QCOMPARE(BancApp::secret(ConnexionMemorisee::clePasse(paul.cle())), std::nullopt);
        // The session belongs to the other connection, so its password must not be touched.
        QCOMPARE(BancApp::secret(clePasse), BancApp::passeMarie);
        QCOMPARE(vm.connexionChoisie(), marie.cle());

        // Now the chosen connection itself: the session's login and password go too, and the form
        // is emptied, since a copy left behind could still log in.
        vm.oublier(marie);
        QVERIFY(vm.connexions().isEmpty());
        QVERIFY(AuthViewModel::chargerConnexions().isEmpty());
        QCOMPARE(BancApp::secret(ConnexionMemorisee::clePasse(marie.cle())), std::nullopt);
        QCOMPARE(BancApp::secret(clePasse), std::nullopt);
        QCOMPARE(BancApp::secret(cleLogin), std::nullopt);
        QCOMPARE(vm.connexionChoisie(), std::nullopt);
        QCOMPARE(vm.identifiant(), QString());
        // The forgotten password can no longer open a session.
        banc.serveur.effacerJournal();
        // The call ends normally with false: it finds no password and gives up before sending a
        // login.
        QCOMPARE(essai::attendre(AuthService::shared().reconnecter()).valeur, false);
        QCOMPARE(banc.nombre(BancApp::pointLogin), 0);
    }

    void entreesConnexion_data()
    {
        QTest::addColumn<ConnexionMemorisee>("c");
        QTest::addColumn<QList<qint64>>("attendus");
        // Builds company lists from ids, with the default names.
        const auto s = [](std::initializer_list<qint64> l) {
            QList<Societe> r;
            for (qint64 id : l)
                r.append(societe(id));
            return r;
        };
        const QString a = QStringLiteral("a.example");
        // Recent companies come first, then the default one. 3 is no longer among the companies
        // and is dropped, 5 stays, and the default 9 is added, giving {5, 9}.
        QTest::newRow("récentes puis défaut")
            << connexion(a, "m", s({5, 9}), 9, QList<qint64>{3, 5}) << QList<qint64>{5, 9};
        // A single known company needs no choice, so it gets its row even though it was never
        // opened.
        QTest::newRow("une seule société connue") << connexion(a, "m", s({4})) << QList<qint64>{4};
        // Two companies and no default: one row without a company, which leaves the choice for
        // after the login. An unknown list gives the same row.
        QTest::newRow("deux sociétés, aucune choisie") << connexion(a, "m", s({4, 6}))
                                                       << QList<qint64>{0};
        QTest::newRow("sans sociétés") << connexion(a, "m") << QList<qint64>{0};
        // The second 1 is skipped, and so is the default, which is already there.
        QTest::newRow("doublons") << connexion(a, "m", s({1, 2}), 1, QList<qint64>{1, 2, 1})
                                  << QList<qint64>{1, 2};
        // Six recent companies fill the menu, so the default 7 finds no place.
        QTest::newRow("au plus six")
            << connexion(a, "m", s({1, 2, 3, 4, 5, 6, 7}), 7, QList<qint64>{1, 2, 3, 4, 5, 6})
            << QList<qint64>{1, 2, 3, 4, 5, 6};
    }

    void entreesConnexion()
    {
        QFETCH(ConnexionMemorisee, c);
        QFETCH(QList<qint64>, attendus);
        QCOMPARE(ids(AuthViewModel::entreesConnexion(c)), attendus);
    }

    void entreeIdEtTitre_data()
    {
        QTest::addColumn<QString>("serveur");
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<std::optional<Societe>>("soc");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("titre");
        const QString dev = hoteServeurParDefaut();
        // The id is the connection's key with the company's id added, all in lower case. The title
        // takes the first word of the label, then the company, then the development suffix where
        // the server has one.
        QTest::newRow("avec société, serveur de dev")
            << dev << QStringLiteral("Marie Durand - Dev 4D")
            << std::optional(societe(3, "Atelier Durand")) << dev.toLower() + "|marie|3"
            << QStringLiteral("Marie Atelier Durand - Dev 4D");
        // Without a company the id ends in 0, which keeps it distinct from the rows of the same
        // connection that have one.
        QTest::newRow("sans société") << QStringLiteral("Gestion.Example")
                                      << QStringLiteral("Marie Durand") << std::optional<Societe>()
                                      << QStringLiteral("gestion.example|marie|0")
                                      << QStringLiteral("Marie");
        // An empty label gives an empty title instead of some replacement text.
        QTest::newRow("libellé vide") << QStringLiteral("g.example") << QString()
                                      << std::optional<Societe>() << QStringLiteral("g.example|marie|0")
                                      << QString();
    }

    void entreeIdEtTitre()
    {
        QFETCH(QString, serveur);
        QFETCH(QString, libelle);
        QFETCH(std::optional<Societe>, soc);
        QFETCH(QString, id);
        QFETCH(QString, titre);
        auto c = connexion(serveur, QStringLiteral("Marie"));
        c.libelle = libelle;
        const EntreeConnexion e{c, soc};
        QCOMPARE(e.id(), id);
        QCOMPARE(e.titre(), titre);
    }

    void entreeChoisie()
    {
        const auto s = QList<Societe>{societe(5), societe(9)};
        // Its rows are 5, the recent one, then 9, the default.
        const auto c = connexion(QStringLiteral("a.example"), QStringLiteral("m"), s, 9,
                                 QList<qint64>{5});
        AuthViewModel::enregistrerConnexions({c});
        // With no stored address the default host applies, which this connection does not match,
        // so the first of the list is taken.
        Reglages::supprimer(AuthViewModel::cleServeur);
        AuthViewModel vm;
        QTRY_VERIFY(vm.entreeChoisie().has_value());
        QCOMPARE(vm.entreeChoisie()->societe->id, 9); // the first connection, its default company
        QCOMPARE(vm.societesConnexion(), s);
        vm.setSocieteVoulue(5);
        QCOMPARE(vm.entreeChoisie()->societe->id, 5);
        // 77 has no row, and the fallback is the first row, 5, not the default company 9 that was
        // selected at the start.
        vm.setSocieteVoulue(77);
        QCOMPARE(vm.entreeChoisie()->societe->id, 5); // the connection's first row
        vm.choisir(std::nullopt);
        // With no connection chosen there is no row, whatever company is still wanted.
        QCOMPARE(vm.entreeChoisie(), std::nullopt);
        QVERIFY(vm.societesConnexion().isEmpty());
    }

    void libelleNormalise_data()
    {
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<QString>("serveur");
        QTest::addColumn<QString>("attendu");
        // Of three parts the middle one is kept, with the name in capitals moved to the end and
        // put in ordinary case. The last part is dropped and the suffix worked out again from the
        // server, so one copied from elsewhere does not stay.
        QTest::newRow("trois composants, Dev 4D, hors dev")
            << QStringLiteral("Agence - DURAND Marie - Dev 4D") << QStringLiteral("g.example")
            << QStringLiteral("Marie Durand");
        QTest::newRow("trois composants, serveur de dev")
            << QStringLiteral("Agence - DURAND Marie - Dev 4D") << hoteServeurParDefaut()
            << QStringLiteral("Marie Durand - Dev 4D");
        // A label with a single part is left as it is and gets the suffix of its server.
        QTest::newRow("un composant") << QStringLiteral("Marie Durand") << hoteServeurParDefaut()
                                      << QStringLiteral("Marie Durand - Dev 4D");
    }

    void libelleNormalise()
    {
        QFETCH(QString, libelle);
        QFETCH(QString, serveur);
        QFETCH(QString, attendu);
        QCOMPARE(ConnexionMemorisee::libelleNormalise(libelle, serveur), attendu);
    }

    void chargerConnexions_data()
    {
        QTest::addColumn<QByteArray>("donnees");
        QTest::addColumn<int>("nombre");
        // An unknown key such as "autre" is ignored.
        QTest::newRow("valide")
            << QByteArray(R"([{"serveur":"a","identifiant":"m","libelle":"M","societes":[{"id":1,"nom":"X"}],"societeId":1,"recentes":[1],"autre":true}])")
            << 1;
        // One bad entry voids the whole list: the first is complete, yet the result is 0 and not
        // 1.
        QTest::newRow("libellé manquant")
            << QByteArray(R"([{"serveur":"a","identifiant":"m","libelle":"M"},{"serveur":"b","identifiant":"m"}])")
            << 0;
        // A field that is optional still has to have the right type when it is there.
        QTest::newRow("mauvais type") << QByteArray(R"([{"serveur":"a","identifiant":"m","libelle":"M","recentes":"1"}])")
                                      << 0;
        QTest::newRow("pas du JSON") << QByteArray("n'importe quoi") << 0;
    }

    void chargerConnexions()
    {
        QFETCH(QByteArray, donnees);
        QFETCH(int, nombre);
        // Written as raw bytes, past enregistrerConnexions, which could not produce the broken
        // forms.
        Reglages::ecrire(AuthViewModel::cleConnexions, donnees);
        QCOMPARE(AuthViewModel::chargerConnexions().size(), nombre);
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
TAVOREL_ESSAI_MAIN(tst_AuthViewModel)
#include "tst_AuthViewModel.moc"
