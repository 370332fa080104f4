#pragma once

#include "remises/ColonnesSaisie.h"

#include <QString>

// One carrier rate of the server table "Transports", as its window edits it: the bounds stay
// the texts the user types and become numbers only when saved.
struct TransportSaisie
{
    QString libelle;
    QString zone;
    QString formule;
    QString commentaires;
    QString references;
    QString poidsMin;
    QString poidsMax;
    QString quantiteMin;
    QString quantiteMax;
    QString montantMin;
    QString montantMax;
    bool quantiteConditionnee = false;
    qint64 idTransporteur = 0;

    static TransportSaisie depuisLigne(const LigneBrute &ligne);
    // The 13 columns of a save.
    ColonnesSaisie::Colonnes colonnes(const FormatMonnaie &format) const;

    bool operator==(const TransportSaisie &) const = default;
};
