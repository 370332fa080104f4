#pragma once

#include "LigneBrute.h"
#include "TypeAchat.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// The state of a document for its conversion into other kinds: its lines with the quantities
// already ordered, delivered and invoiced, and the documents already made from it. Read
// leniently: every field falls back to its default on its own; a list is taken whole or not at
// all; only a reply that is not a JSON object fails.
struct ConversionCommande
{
    struct Ligne
    {
        qint64 id = 0;          // "Id", only as a whole number
        QString reference;      // "Référence"
        QString texte;          // "Texte"
        double quantite = 0;    // "Quantité"
        double commandee = 0;
        double livree = 0;
        double facturee = 0;
        double reste = 0;
        QString livraison;

        static std::optional<Ligne> depuisJSON(const QJsonValue &json);
        bool operator==(const Ligne &) const = default;
    };

    QList<Ligne> lignes;
    QList<TypeAchat> types;
    qint64 type = 0;            // an integer, else a number truncated toward zero, else 0
    QList<LigneBrute> complementaires;
    QList<LigneBrute> achats;
    QList<LigneBrute> commandes;
    QList<LigneBrute> livraisons;
    QList<LigneBrute> factures;

    static std::optional<ConversionCommande> depuisJSON(const QJsonValue &json);
    bool operator==(const ConversionCommande &) const = default;
};
