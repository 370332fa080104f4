#pragma once

#include "BancApp.h"

#include "session/AuthViewModel.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace essai {

// Marie's staff flag as the server gives it at her next login.
inline void marquerStaff(BancApp &banc, bool staff)
{
    QJsonArray comptes = banc.serveur.etat(QStringLiteral("utilisateurs")).toArray();
    QJsonObject marie = comptes.at(0).toObject();
    QJsonObject utilisateur = marie.value(QStringLiteral("utilisateur")).toObject();
    utilisateur.insert(QStringLiteral("velcour"), staff);
    marie.insert(QStringLiteral("utilisateur"), utilisateur);
    comptes.replace(0, marie);
    banc.serveur.definir(QStringLiteral("utilisateurs"), comptes);
}

// Marie logged in through a session object of her own, in company 3; `staff` flags her as one of
// the maker's staff on the server's side for this login (none when the login fails).
inline std::unique_ptr<AuthViewModel> connecterMarie(BancApp &banc, bool staff)
{
    if (staff)
        marquerStaff(banc, true);
    auto auth = std::make_unique<AuthViewModel>();
    auth->setIdentifiant(BancApp::marie);
    auth->setMotDePasse(BancApp::passeMarie);
    if (!essai::attendre(auth->connecter()).reussi() || !auth->utilisateur())
        return nullptr;
    auth->choisirSociete({3, QStringLiteral("Atelier Durand")});
    return auth;
}

} // namespace essai
