#pragma once

#include "session/ConnexionMemorisee.h"

#include <optional>

// One row of a connection menu: a remembered connection, opened on one of its companies or on
// none.
struct EntreeConnexion
{
    ConnexionMemorisee connexion;
    std::optional<UtilisateurSession::Societe> societe;

    // The connection key, "|", the company id (0 without company).
    QString id() const;
    // The first word of the label, the company's name, the development-server suffix.
    QString titre() const;

    bool operator==(const EntreeConnexion &) const = default;
};
