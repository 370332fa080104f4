#pragma once

#include "CompteCompta.h"

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// The accounts plan for entry, reply of the accounting action "comptes": all four keys required.
struct ComptesSaisie
{
    QList<CompteCompta> comptes;
    bool contrepartieAuto = false;
    qint64 longueur = 0;
    QString cloture;

    // The rank of the first account of each number, made by the reading (`indexer`): the entry
    // grid asks for every line's account at each keystroke, in a chart of thousands. A plan
    // filled otherwise is read in order.
    QHash<QString, qsizetype> rangs;

    // The first account whose number is exactly `numero`.
    const CompteCompta *compte(const QString &numero) const;
    void indexer();

    static std::optional<ComptesSaisie> depuisJSON(const QJsonValue &json);
    bool operator==(const ComptesSaisie &) const = default;
};

// The reply of "ecriture", "ecriture-enregistrer" and "ecriture-supprimer": every key optional,
// the lines read strictly.
struct EcritureReponse
{
    struct Ligne
    {
        qint64 id = 0;
        QString compte;
        QString piece;
        QString libelle;
        QString echeance;
        QString analytique;
        QString lettrage;
        double debit = 0;
        double credit = 0;
        qint64 releve = 0;
        bool operator==(const Ligne &) const = default;
    };

    QString journal;
    QString date;
    bool previsionnel = false;
    QList<Ligne> lignes;
    qint64 ecriture = 0;
    bool modifiable = false;
    QString signature;

    static std::optional<EcritureReponse> depuisJSON(const QJsonValue &json);
    bool operator==(const EcritureReponse &) const = default;
};
