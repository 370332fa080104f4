/*
 * Starts the server once, then brings the process-wide settings, secret store and HTTP client to a
 * known state aimed at it. remettreAZero can run again later, but only after demarrer has
 * succeeded; requetes and nombre then read the server's log by exact endpoint.
 */
#pragma once

#include "APIClient.h"
#include "Attente.h"
#include "KeychainService.h"
#include "Reglages.h"
#include "ServeurEssai.h"

#include <QSettings>
#include <QTcpServer>

// The test server with the application's client pointed at it: user defaults emptied,
// "tl_serveur" set to the server, secrets in memory, a fresh HTTP client.
class BancApp
{
public:
    ServeurEssai serveur;

    static inline const QString marie = QStringLiteral("marie.durand");
    static inline const QString passeMarie = QStringLiteral("essai-marie");
    static inline const QString paul = QStringLiteral("paul");
    static inline const QString passePaul = QStringLiteral("essai paul+1");

    static inline const QString pointLogin = QStringLiteral("tl/session/login-ok-admin");
    static inline const QString pointSession = QStringLiteral("tl/bloc/app|session");
    static inline const QString pointDeconnexion = QStringLiteral("tl/session/deconnexion-admin");

    bool demarrer()
    {
        if (!serveur.demarrer())
            return false;
        // Needs the running server, whose address goes into the settings.
        remettreAZero();
        return true;
    }

    void remettreAZero()
    {
        serveur.reinitialiser();
        // Clearing comes before the write, which it would otherwise erase, and the client is
        // renewed once the address is in place.
        Reglages::ouvrir()->clear();
        Reglages::ecrire(QStringLiteral("tl_serveur"), serveur.adresse());
        KeychainService::reinitialiserShared(KeychainService::stockageMemoire());
        APIClient::reinitialiserShared();
        APIClient::shared().memoLectures().invalider(QString());
    }

    qsizetype nombre(const QString &point) const
    {
        qsizetype n = 0;
        for (const RequeteRecue &q : serveur.journal())
            n += q.point == point ? 1 : 0;
        return n;
    }

    // Returns copies in log order, so first() is the earliest request.
    QList<RequeteRecue> requetes(const QString &point) const
    {
        QList<RequeteRecue> r;
        for (const RequeteRecue &q : serveur.journal())
            if (q.point == point)
                r.append(q);
        return r;
    }

    static std::optional<QString> secret(const QString &cle)
    {
        return KeychainService::shared().lire(cle);
    }

    // An address where nothing listens.
    static QString adresseFermee()
    {
        // Listening without a port number lets the system pick a free one, which is released
        // before its address is returned. Empty if listening fails.
        QTcpServer s;
        if (!s.listen(QHostAddress::LocalHost))
            return {};
        const quint16 port = s.serverPort();
        s.close();
        return QStringLiteral("127.0.0.1:%1").arg(port);
    }
};
