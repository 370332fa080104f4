#pragma once

#include "BancSession.h"

// The session bench under the names the application's tests use: both fixture accounts and the
// login endpoints.
class BancApp : public BancSession
{
public:
    static inline const QString &marie = identifiant;
    static inline const QString &passeMarie = motDePasse;
    static inline const QString paul = QStringLiteral("paul");
    static inline const QString passePaul = QStringLiteral("essai paul+1");
    // Another user of Marie's two companies.
    static inline const QString julie = QStringLiteral("julie.martin");
    static inline const QString passeJulie = QStringLiteral("essai-julie");

    static inline const QString pointLogin = QStringLiteral("tl/session/login-ok-admin");
    static inline const QString pointSession = QStringLiteral("tl/bloc/app|session");
    static inline const QString pointDeconnexion = QStringLiteral("tl/session/deconnexion-admin");
};
