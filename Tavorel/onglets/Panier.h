#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One open basket of the company's web shop, as the baskets endpoint sends it. Every key is read
// on its own: a missing, null or mistyped value gives the field's default without failing the
// basket. Amounts and dates are the server's texts, shown as they come.
struct Panier
{
    struct Ligne
    {
        QString reference;  // "Référence"
        QString designation; // "Désignation"
        double quantite = 0; // "Quantité"
        double montant = 0;  // "Montant", shown in the detail
        double montantTTC = 0; // "Montant TTC", kept

        // None only when the value is not an object.
        static std::optional<Ligne> depuisJSON(const QJsonValue &json);
        bool operator==(const Ligne &) const = default;
    };

    QString identifiant;
    QString date;
    QString nom;
    QString login;
    QString total;
    QString miseAJour;
    qint64 client = 0; // a JSON number truncated toward zero
    double port = 0;
    bool commandeEnsuite = false;
    // Taken whole: one line that is not an object empties the list.
    QList<Ligne> lignes;

    static std::optional<Panier> depuisJSON(const QJsonValue &json);
    bool operator==(const Panier &) const = default;
};

// The reply of every baskets request.
struct PaniersReponse
{
    // Taken whole: one basket that is not an object empties the list.
    QList<Panier> paniers;
    // The payment modes a conversion offers, empty texts dropped.
    QStringList modes;
    // The order made by "commander".
    std::optional<qint64> commande;

    // None only when the reply is not an object.
    static std::optional<PaniersReponse> depuisJSON(const QJsonValue &json);
    bool operator==(const PaniersReponse &) const = default;
};
