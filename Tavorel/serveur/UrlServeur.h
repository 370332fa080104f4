#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The server's web application is reached at "https://" + host + "/app/". The address the user
// typed is kept as typed under "tl_serveur" and normalised each time it is used.

// The server in use, read once from "tl_serveur", in the shapes its users need.
struct Serveur
{
    // The stored text trimmed, else the default host: the address as typed, which remembered
    // connections hold and the login form compares (an empty stored text stays empty).
    QString saisi;
    // The base address of requests ("https://…/app/"); the default server's when `saisi` is
    // unusable.
    QUrl url;

    // The host of `url` in lower case, port and path left out (list cache and ping keys).
    QString hote() const;
    // Host, port when given and any path before "/app/", without scheme: what keys saved per
    // server use, so that two servers on one host stay apart.
    QString cle() const;

    bool operator==(const Serveur &) const = default;
};

// The server in use. Never fails.
Serveur serveurCourant();

// Shorthand for serveurCourant().url.
QUrl urlServeur();

// "https://" + what remains of `texte` once scheme, trailing slashes and a trailing /admin2,
// /app or /admin are removed, + "/app/"; none when nothing usable remains. Pure.
std::optional<QUrl> normaliserServeur(const QString &texte);

// The host used when no server was ever typed (a build setting).
QString hoteServeurParDefaut();
