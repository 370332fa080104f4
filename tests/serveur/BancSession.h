#pragma once

#include "APIClient.h"
#include "KeychainService.h"
#include "Reglages.h"
#include "ServeurEssai.h"

#include <QSettings>

// The test server with a client pointed at it: user defaults emptied, "tl_serveur" set to the
// server, secrets in memory, a fresh HTTP client with an empty reply cache.
class BancSession
{
public:
    ServeurEssai serveur;

    bool demarrer()
    {
        if (!serveur.demarrer())
            return false;
        remettreAZero();
        return true;
    }

    void remettreAZero()
    {
        serveur.reinitialiser();
        Reglages::ouvrir()->clear();
        Reglages::ecrire(QStringLiteral("tl_serveur"), serveur.adresse());
        KeychainService::reinitialiserShared(KeychainService::stockageMemoire());
        APIClient::reinitialiserShared();
        APIClient::shared().memoLectures().invalider(QString());
    }

    // The requests the server received for one endpoint path ("tl/bloc/app|session").
    QList<RequeteRecue> requetes(const QString &point) const
    {
        QList<RequeteRecue> r;
        for (const RequeteRecue &q : serveur.journal()) {
            if (q.point == point)
                r.append(q);
        }
        return r;
    }

    qsizetype nombre(const QString &point) const { return requetes(point).size(); }

    static std::optional<QString> secret(const QString &cle)
    {
        return KeychainService::shared().lire(cle);
    }
};
