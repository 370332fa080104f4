#pragma once

#include "BancSession.h"

#include "session/AuthViewModel.h"

#include "CacheStore.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace essai {

// A fresh server and an empty list cache; a session that can log in again, viewed in company 3.
inline std::unique_ptr<AuthViewModel> sessionRemises(BancSession &banc)
{
    banc.remettreAZero();
    CacheStore::shared().tables().effacerDossier();
    if (!banc.connecter(true))
        return nullptr;
    auto auth = std::make_unique<AuthViewModel>();
    auth->setServeur(banc.serveur.adresse());
    auth->choisirSociete({3, QStringLiteral("Atelier Durand")});
    return auth;
}

// The rows the server lists for the tab `onglet`.
inline void definirLignes(BancSession &banc, const QString &onglet, const QJsonArray &lignes)
{
    QJsonObject o = banc.serveur.etat(QStringLiteral("listesOnglets")).toObject();
    o.insert(onglet, lignes);
    banc.serveur.definir(QStringLiteral("listesOnglets"), o);
}

} // namespace essai
