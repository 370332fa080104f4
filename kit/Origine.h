#pragma once

#include <QString>
#include <QtGlobal>

// Where a record was opened: the server (its key, `Serveur::cle()`), the company and the user of
// the session at that moment. A record's id means something only there, so every request a
// record window makes carries its origin and is sent only while the session is still that one.
struct Origine
{
    QString serveur;
    qint64 societe = 0;
    qint64 utilisateur = 0;
    QString nomSociete; // for the refusal line; not part of the identity

    // Same server, company and user: the identity a request is checked against.
    bool memeSession(const Origine &autre) const
    {
        return serveur == autre.serveur && societe == autre.societe &&
               utilisateur == autre.utilisateur;
    }
    bool operator==(const Origine &) const = default;
};
