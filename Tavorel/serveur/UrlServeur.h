#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The server's web application is reached at "https://" + host + "/app/". The address the user
// typed is kept as typed under "tl_serveur" and normalised each time it is used.

// The base address of the server in use; the default server's when "tl_serveur" is absent or
// unusable. Never fails.
QUrl urlServeur();

// "https://" + what remains of `texte` once scheme, trailing slashes and a trailing /admin2,
// /app or /admin are removed, + "/app/"; none when nothing usable remains. Pure.
std::optional<QUrl> normaliserServeur(const QString &texte);

// The host used when no server was ever typed (a build setting).
QString hoteServeurParDefaut();
