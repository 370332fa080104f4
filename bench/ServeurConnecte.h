#pragma once

#include "Attente.h"
#include "ServeurEssai.h"

#include "APIClient.h"
#include "AuthService.h"
#include "KeychainService.h"
#include "Reglages.h"

#include <QCoreApplication>
#include <QElapsedTimer>

// The test server started and logged in to as the fixtures' user, secrets in memory: the
// benchmarks of a window that loads from the server.
struct ServeurConnecte
{
    ServeurEssai serveur;
    bool pret = false;

    ServeurConnecte()
    {
        if (!serveur.demarrer())
            return;
        Reglages::ecrire(QStringLiteral("tl_serveur"), serveur.adresse());
        KeychainService::reinitialiserShared(KeychainService::stockageMemoire());
        APIClient::reinitialiserShared();
        try {
            attente::attendre(
                AuthService::shared().connecter(serveur.adresse(), QStringLiteral("marie.durand"),
                                                QStringLiteral("essai-marie"), false));
        } catch (...) {
            return;
        }
        pret = true;
    }
};

// The event loop turned until `condition` holds, within 30 s.
template <typename F> bool attendreQue(F condition)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > 30000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}
