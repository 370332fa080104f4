#pragma once

#include "UtilisateurSession.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

// The client's session with the company server: login, silent re-login with the stored
// credentials, the session's user, logout. It keeps nothing in memory but the session
// generation; the session lives in the user defaults ("tl_serveur", "tl_societe_session",
// "tl_utilisateur") and in the keychain ("tl_session_cookies", "tl_login", "tl_passe", and
// "tl_identifiants_serveur": the server the identifier and password were given for). Main
// thread; the keychain is awaited, never waited for. Shows and logs nothing.
//
// One session generation decides which operation's results may still be stored: a login, a
// logout and a local abandon each start a new one, and an operation whose generation has passed
// when its reply comes back stores nothing (a silent re-login stays in the generation it repairs).
class AuthService : public QObject
{
    Q_OBJECT

public:
    // Keychain item naming the server (normalised base address) that "tl_login" and "tl_passe"
    // belong to: a silent re-login never sends them anywhere else.
    static inline const QString cleServeurIdentifiants = QStringLiteral("tl_identifiants_serveur");

    static AuthService &shared();

    // Logs in to `serveur` (kept as typed) and returns the session's user. Throws
    // APIError::invalidURL for an unusable address, else the login exchange's or the session
    // request's error (networkError, cancelled, when a logout or another login overtook it). A
    // failed attempt leaves the stored session as it found it.
    QCoro::Task<UtilisateurSession> connecter(QString serveur, QString identifiant,
                                              QString motDePasse, bool resterConnecte);

    // A new session with the stored identifier and password, on the server they were stored
    // for only. True when it worked; never throws.
    QCoro::Task<bool> reconnecter();

    // The program's one re-login, for a request that found the session expired after leaving
    // when reconnexionsReussies() was `avant`: true at once when a re-login has worked since;
    // while one runs, it waits for its outcome; else it runs reconnecter(). Never throws.
    QCoro::Task<bool> reconnecterPourRequete(quint64 avant);
    // How many re-logins have worked so far in this run.
    quint64 reconnexionsReussies() const { return m_reconnexionsReussies; }

    // The user the server gives for company `societe`; stores nothing. Re-logs in once when the
    // session expired (sessionExpired when that is refused).
    QCoro::Task<UtilisateurSession> session(qint64 societe);

    // The current session's user (stored again on success); none without a stored cookie. With
    // the server out of reach, the stored user. Never throws.
    QCoro::Task<std::optional<UtilisateurSession>> sessionCourante();

    // Forgets the stored session at once (cookie, credentials, company number, user; the table
    // cache's memory is emptied), then closes it on the server with its own cookie, the reply
    // awaited and ignored: a login made meanwhile is not touched. The server address, the reply
    // cache and the ping signatures stay. Never throws.
    QCoro::Task<> deconnecter();

    // Forgets the session here only, without asking the server: cookie and stored user. The
    // credentials stay for a later login.
    void abandonnerSessionLocale();

    // The current generation. A caller keeps it before awaiting an operation and drops the
    // result when it has changed meanwhile.
    quint64 generation() const { return m_generation; }

Q_SIGNALS:
    // The running re-login of reconnecterPourRequete() has its outcome.
    void reconnexionTerminee();

private:
    AuthService() = default;

    QCoro::Task<UtilisateurSession> connecterDans(quint64 generation, QString serveur,
                                                  QString identifiant, QString motDePasse,
                                                  bool resterConnecte);

    quint64 m_generation = 0;
    quint64 m_reconnexionsReussies = 0;
    bool m_reconnexionEnCours = false;
    bool m_derniereReconnexion = false;
};
