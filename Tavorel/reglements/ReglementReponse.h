#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The reply of the payment record actions "fiche" and "fiche-enregistrer": the payment, the
// pieces it settled, the change token and the payment modes. Missing or null top-level keys are
// absent; the payment and its lines are read strictly (a missing key fails the whole reply).
struct ReglementReponse
{
    struct Fiche
    {
        qint64 id = 0;
        qint64 idClient = 0;
        qint64 releve = 0;
        QString date;
        QString mode;
        QString numero;
        QString payeur;
        QString banque;
        QString departement;
        QString commentaires;
        QString dateBanque;
        QString remise;
        QString compte;
        QString banqueCompte;
        QString fichier;
        QString compteEcart;
        QString client;
        double montant = 0;
        double frais = 0;
        double solde = 0;
        bool impaye = false;
        bool operator==(const Fiche &) const = default;
    };

    struct Ligne
    {
        qint64 id = 0;
        qint64 piece = 0;
        QString table;
        QString numero;
        QString date;
        double ttc = 0;
        double solde = 0;
        double montant = 0;
        bool operator==(const Ligne &) const = default;
    };

    std::optional<Fiche> reglement;
    std::optional<QList<Ligne>> detail;
    std::optional<QString> modification;
    std::optional<QStringList> modes;

    static std::optional<ReglementReponse> depuisJSON(const QJsonValue &json);
    bool operator==(const ReglementReponse &) const = default;
};
