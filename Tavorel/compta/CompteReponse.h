#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The reply of every account action of the accounting endpoint. Missing or null top-level keys
// are absent; the account and its movements are read strictly (a missing key or another JSON
// type fails the whole reply).
struct CompteReponse
{
    struct Detail
    {
        qint64 id = 0;
        QString compte;
        QString libelle;
        QString journal;
        QString devise;
        QString geographie;
        QString type;
        QString validite;
        QString commentaires;
        QString compteExpert;
        QString debut;
        QString fin;
        QString rapprochement;
        QString tiers;
        double taux = 0;
        bool inutilise = false;
        bool tvaEncaissement = false;
        qint64 idRepertoire = 0;
        bool operator==(const Detail &) const = default;
    };

    struct Mouvement
    {
        qint64 id = 0;
        qint64 ecriture = 0;
        QString date;
        QString journal;
        QString piece;
        QString libelle;
        QString lettrage;
        double debit = 0;
        double credit = 0;
        bool previsionnel = false;
        bool operator==(const Mouvement &) const = default;
    };

    std::optional<Detail> compte;
    std::optional<QStringList> types;
    std::optional<QStringList> geographies;
    std::optional<QString> modification;
    std::optional<qint64> id;
    std::optional<QList<Mouvement>> ecritures;

    static std::optional<CompteReponse> depuisJSON(const QJsonValue &json);
    bool operator==(const CompteReponse &) const = default;
};
