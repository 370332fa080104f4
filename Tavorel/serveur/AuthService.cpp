#include "AuthService.h"

#include "AttenteSignal.h"
#include "APIClient.h"
#include "APIError.h"
#include "CacheStore.h"
#include "KeychainService.h"
#include "PopupService.h"
#include "Reconnexion.h"
#include "Reglages.h"
#include "UrlServeur.h"
#include "UtilisateurEnregistre.h"

#include <QCoroFuture>

#include <exception>

namespace {

const QString cleServeur = QStringLiteral("tl_serveur");
const QString cleSociete = QStringLiteral("tl_societe_session");
const QString cleCookies = QStringLiteral("tl_session_cookies");
const QString cleLogin = QStringLiteral("tl_login");
const QString clePasse = QStringLiteral("tl_passe");

std::optional<QString> texteReglage(const QString &cle)
{
    const QVariant v = Reglages::valeur(cle);
    return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
}

std::optional<qint64> entierReglage(const QString &cle)
{
    return Reglages::contient(cle) ? std::optional<qint64>(Reglages::entier(cle)) : std::nullopt;
}

// The stored session as a login attempt finds it, so that a failed attempt can put it back.
struct EtatStocke
{
    std::optional<QString> serveur;
    std::optional<QString> cookies;
    std::optional<qint64> societe;
    std::optional<QString> login;
    std::optional<QString> serveurIdentifiants;
    std::optional<QString> passe;

    static QCoro::Task<EtatStocke> lire()
    {
        EtatStocke e;
        e.serveur = texteReglage(cleServeur);
        e.societe = entierReglage(cleSociete);
        e.cookies = co_await KeychainService::shared().lire(cleCookies);
        e.login = co_await KeychainService::shared().lire(cleLogin);
        e.serveurIdentifiants =
            co_await KeychainService::shared().lire(AuthService::cleServeurIdentifiants);
        e.passe = co_await KeychainService::shared().lire(clePasse);
        co_return e;
    }
};

void poserReglage(const QString &cle, const std::optional<QString> &v)
{
    if (v)
        Reglages::ecrire(cle, *v);
    else
        Reglages::supprimer(cle);
}

void poserReglage(const QString &cle, const std::optional<qint64> &v)
{
    if (v)
        Reglages::ecrire(cle, *v);
    else
        Reglages::supprimer(cle);
}

void poserSecret(const QString &cle, const std::optional<QString> &v)
{
    if (v)
        KeychainService::shared().enregistrer(cle, *v);
    else
        KeychainService::shared().supprimer(cle);
}

// Puts back what the attempt changed, item by item, unless something else (another login or a
// logout that ran meanwhile) has written the item since: its value is then the newer one and stays.
QCoro::Task<> restaurer(EtatStocke avant, EtatStocke ecrit)
{
    const EtatStocke maintenant = co_await EtatStocke::lire();
    const auto remettre = [](const auto &a, const auto &e, const auto &m, auto poser) {
        if (e != a && m == e)
            poser(a);
    };
    remettre(avant.serveur, ecrit.serveur, maintenant.serveur,
             [](const auto &v) { poserReglage(cleServeur, v); });
    remettre(avant.cookies, ecrit.cookies, maintenant.cookies,
             [](const auto &v) { poserSecret(cleCookies, v); });
    remettre(avant.societe, ecrit.societe, maintenant.societe,
             [](const auto &v) { poserReglage(cleSociete, v); });
    remettre(avant.login, ecrit.login, maintenant.login,
             [](const auto &v) { poserSecret(cleLogin, v); });
    remettre(avant.serveurIdentifiants, ecrit.serveurIdentifiants, maintenant.serveurIdentifiants,
             [](const auto &v) { poserSecret(AuthService::cleServeurIdentifiants, v); });
    remettre(avant.passe, ecrit.passe, maintenant.passe,
             [](const auto &v) { poserSecret(clePasse, v); });
}

// The error of a login overtaken by a logout or a newer login: it stores nothing more.
APIError loginPerime()
{
    return APIError::networkError(QNetworkReply::OperationCanceledError, false);
}

} // namespace

AuthService &AuthService::shared()
{
    static AuthService *const instance = new AuthService;
    return *instance;
}

QCoro::Task<UtilisateurSession> AuthService::connecter(QString serveur, QString identifiant,
                                                       QString motDePasse, bool resterConnecte)
{
    const quint64 generation = ++m_generation;
    co_return co_await connecterDans(generation, serveur, identifiant, motDePasse, resterConnecte);
}

QCoro::Task<UtilisateurSession> AuthService::connecterDans(quint64 generation, QString serveur,
                                                           QString identifiant, QString motDePasse,
                                                           bool resterConnecte)
{
    const std::optional<QUrl> base = normaliserServeur(serveur);
    if (!base)
        throw APIError::invalidURL();

    // The client sends the login exchange and the session request to the stored address with
    // the stored cookie and company, so they are written before; a failure puts them back, and
    // the previous session's cookie and credentials are never left paired with this server.
    const EtatStocke avant = co_await EtatStocke::lire();
    if (generation != m_generation)
        throw loginPerime();
    EtatStocke ecrit = avant;
    ecrit.serveur = serveur;
    Reglages::ecrire(cleServeur, serveur);

    // A coroutine cannot await in a catch block: the failure is kept, the state put back, then
    // the failure thrown again.
    std::exception_ptr echec;
    ResultatConnexion connexion;
    try {
        connexion = co_await APIClient::shared().connexion(identifiant, motDePasse, resterConnecte);
    } catch (...) {
        echec = std::current_exception();
    }
    if (!echec && generation != m_generation)
        echec = std::make_exception_ptr(loginPerime());
    if (echec) {
        co_await restaurer(avant, ecrit);
        std::rethrow_exception(echec);
    }

    KeychainService &keychain = KeychainService::shared();
    ecrit.cookies = connexion.cookies;
    keychain.enregistrer(cleCookies, connexion.cookies);
    ecrit.societe = connexion.societe.value_or(0);
    Reglages::ecrire(cleSociete, *ecrit.societe);
    ecrit.login = identifiant;
    keychain.enregistrer(cleLogin, identifiant);
    ecrit.serveurIdentifiants = base->toString();
    keychain.enregistrer(cleServeurIdentifiants, *ecrit.serveurIdentifiants);
    if (resterConnecte) {
        ecrit.passe = motDePasse;
        keychain.enregistrer(clePasse, motDePasse);
    } else {
        ecrit.passe.reset();
        keychain.supprimer(clePasse);
    }

    UtilisateurSession utilisateur;
    try {
        utilisateur =
            co_await APIClient::shared().requeteDecodee<UtilisateurSession>(APIEndpoint::session());
    } catch (...) {
        echec = std::current_exception();
    }
    if (!echec && generation != m_generation)
        echec = std::make_exception_ptr(loginPerime());
    if (echec) {
        co_await restaurer(avant, ecrit);
        std::rethrow_exception(echec);
    }

    enregistrerUtilisateur(utilisateur);
    // Popup lists belong to a server and a user: a new session starts without them.
    PopupService::shared().vider();
    co_return utilisateur;
}

QCoro::Task<bool> AuthService::reconnecter()
{
    // The re-login repairs the current session: a logout meanwhile makes it store nothing.
    const quint64 generation = m_generation;
    const std::optional<QString> login = co_await KeychainService::shared().lire(cleLogin);
    if (!login)
        co_return false;
    const std::optional<QString> passe = co_await KeychainService::shared().lire(clePasse);
    if (!passe)
        co_return false;
    const QString serveur = texteReglage(cleServeur).value_or(hoteServeurParDefaut());

    // The password goes only to the server it was typed for: the address in use may have
    // changed since (another login tried elsewhere), and nothing may send it there.
    const std::optional<QUrl> base = normaliserServeur(serveur);
    const std::optional<QString> serveurIdentifiants =
        co_await KeychainService::shared().lire(cleServeurIdentifiants);
    if (!base || !serveurIdentifiants || *serveurIdentifiants != base->toString())
        co_return false;

    try {
        co_await connecterDans(generation, serveur, *login, *passe, true);
    } catch (...) {
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> AuthService::reconnecterPourRequete(quint64 avant)
{
    if (m_reconnexionsReussies != avant)
        co_return true;
    if (m_reconnexionEnCours) {
        // Resumed from the event loop: resuming inside the emission would let this request's
        // whole chain run, and free the awaiter, while the signal is still being delivered.
        co_await AttenteSignal(this, &AuthService::reconnexionTerminee);
        co_return m_derniereReconnexion;
    }
    m_reconnexionEnCours = true;
    const bool reussie = co_await reconnecter();
    m_reconnexionEnCours = false;
    m_derniereReconnexion = reussie;
    if (reussie)
        ++m_reconnexionsReussies;
    Q_EMIT reconnexionTerminee();
    co_return reussie;
}

QCoro::Task<UtilisateurSession> AuthService::session(qint64 societe)
{
    const auto envoi = [societe] {
        return APIClient::shared().requeteDecodee<UtilisateurSession>(
            APIEndpoint::sessionSociete(societe));
    };
    co_return co_await avecReconnexion(envoi);
}

QCoro::Task<std::optional<UtilisateurSession>> AuthService::sessionCourante()
{
    const quint64 generation = m_generation;
    if (!co_await KeychainService::shared().lire(cleCookies))
        co_return std::nullopt;

    bool horsDePortee = false;
    try {
        const auto envoi = [] {
            return APIClient::shared().requeteDecodee<UtilisateurSession>(APIEndpoint::session());
        };
        UtilisateurSession u = co_await avecReconnexion(envoi);
        // A logout or another login came meanwhile: this user is no longer the session's.
        if (generation != m_generation)
            co_return std::nullopt;
        enregistrerUtilisateur(u);
        co_return u;
    } catch (const APIError &e) {
        horsDePortee = e.est(APIError::Cas::networkError);
    } catch (...) {
    }
    if (horsDePortee && generation == m_generation)
        co_return utilisateurEnregistre();
    co_return std::nullopt;
}

QCoro::Task<> AuthService::deconnecter()
{
    const quint64 generation = ++m_generation;
    const std::optional<QString> cookies = co_await KeychainService::shared().lire(cleCookies);
    // A login began while the cookie was read: the stored session is already its own.
    if (generation != m_generation)
        co_return;

    // Built before the session is forgotten: the request carries that session's cookie and
    // company, not what a login made meanwhile has stored.
    std::optional<RequeteHTTP> requete;
    try {
        requete = APIClient::shared().construireRequete(APIEndpoint::deconnexion(), std::nullopt,
                                                        cookies);
    } catch (...) {
        // No usable address: there is no server to tell.
    }

    KeychainService &keychain = KeychainService::shared();
    keychain.supprimer(cleCookies);
    keychain.supprimer(cleLogin);
    keychain.supprimer(clePasse);
    keychain.supprimer(cleServeurIdentifiants);
    Reglages::ecrire(cleSociete, 0);
    enregistrerUtilisateur(std::nullopt);
    PopupService::shared().vider();
    // Running table loads are dropped and the tables leave memory; their files stay on disk.
    CacheStore::shared().tables().vider();

    if (!requete)
        co_return;
    try {
        RequeteHTTP envoi = std::move(*requete);
        co_await APIClient::shared().executer(std::move(envoi));
    } catch (...) {
        // Logging out went on locally whatever the server says.
    }
}

void AuthService::abandonnerSessionLocale()
{
    ++m_generation;
    KeychainService::shared().supprimer(cleCookies);
    enregistrerUtilisateur(std::nullopt);
}

#include "moc_AuthService.cpp"
