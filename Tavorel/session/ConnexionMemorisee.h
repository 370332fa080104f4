#pragma once

#include "UtilisateurSession.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// A server, a login and what the user last saw there, remembered so that the login form and the
// connection menus can open it again in one click. Kept in the user defaults ("tl_connexions",
// most recent first); its password, when the user kept the session, is the keychain item
// "tl_passe|" + cle().
struct ConnexionMemorisee
{
    QString serveur;    // trimmed once, before anything is stored
    QString identifiant;
    QString libelle;    // the user's display name and the development-server suffix
    std::optional<QList<UtilisateurSession::Societe>> societes;
    std::optional<qint64> societeId; // the company opened by default
    std::optional<QList<qint64>> recentes; // most recent first, at most 6

    static constexpr int maxRecentes = 6;

    // The identity of a connection: lower-cased server, "|", lower-cased login.
    static QString cle(const QString &serveur, const QString &identifiant);
    QString cle() const { return cle(serveur, identifiant); }
    // The keychain item of this connection's password.
    static QString clePasse(const QString &cle) { return QStringLiteral("tl_passe|") + cle; }

    // "serveur", "identifiant" and "libelle" required and texts; the others read when present.
    static std::optional<ConnexionMemorisee> depuisJSON(const QJsonValue &json);
    QJsonObject versJSON() const;

    // Labels stored by earlier versions ("Agence - DURAND Marie - Dev 4D") in today's form:
    // the name in display order followed by the suffix of `serveur`.
    static QString libelleNormalise(const QString &libelle, const QString &serveur);

    bool operator==(const ConnexionMemorisee &) const = default;
};
