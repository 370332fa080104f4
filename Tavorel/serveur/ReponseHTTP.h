#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

// The HTTP response of a request, as far as its callers look at it.
struct ReponseHTTP
{
    int statut = 0;
    QUrl url;
    // Header fields as received, in order (several Set-Cookie lines stay separate).
    QList<QPair<QByteArray, QByteArray>> entetes;

    // The first field of that name (any case); empty when absent.
    QByteArray entete(const QByteArray &nom) const;

    bool operator==(const ReponseHTTP &) const = default;
};

// What APIClient::envoyer hands back: the reply's body and its response.
struct ReponseEnvoi
{
    QByteArray corps;
    ReponseHTTP reponse;

    bool operator==(const ReponseEnvoi &) const = default;
};
