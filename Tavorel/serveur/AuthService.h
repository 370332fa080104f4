#pragma once

#include "UtilisateurSession.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

// The client's session with the company server: login, silent re-login with the stored
// credentials, the session's user, logout. It keeps nothing in memory; the session lives in the
// user defaults ("tl_serveur", "tl_societe_session", "tl_utilisateur") and in the keychain
// ("tl_session_cookies", "tl_login", "tl_passe", and "tl_identifiants_serveur": the server the
// identifier and password were given for). Main thread; shows and logs nothing.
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
    // request's error. A failed attempt leaves the stored session as it found it.
    QCoro::Task<UtilisateurSession> connecter(QString serveur, QString identifiant,
                                              QString motDePasse, bool resterConnecte);

    // A new session with the stored identifier and password, on the server they were stored
    // for only. True when it worked; never throws.
    QCoro::Task<bool> reconnecter();

    // The user the server gives for company `societe`; stores nothing. Re-logs in once when the
    // session expired (sessionExpired when that is refused).
    QCoro::Task<UtilisateurSession> session(qint64 societe);

    // The current session's user (stored again on success); none without a stored cookie. With
    // the server out of reach, the stored user. Never throws.
    QCoro::Task<std::optional<UtilisateurSession>> sessionCourante();

    // Closes the session on the server (its failure ignored) and forgets the stored session:
    // cookie, credentials, company number, user; the table cache's memory is emptied. The server
    // address, the reply cache and the ping signatures stay. Never throws.
    QCoro::Task<> deconnecter();

private:
    AuthService() = default;
};
