#pragma once

#include "LigneBrute.h"
#include "TypeAchat.h"

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// A bank account a purchase can be paid from.
struct BanqueAchat
{
    QString compte;
    QString libelle;

    // Both keys required as texts.
    static std::optional<BanqueAchat> depuisJSON(const QJsonValue &json);
    bool operator==(const BanqueAchat &) const = default;
};

// One sales or purchase document as the load endpoints describe it: the record, its lines and
// every list its window offers. Each key is read on its own: missing, null or mistyped gives the
// field's default, so only a body that is not a JSON object fails.
struct DevisReponse
{
    bool ok = false; // a JSON boolean only
    std::optional<QString> erreur;
    std::optional<LigneBrute> devis; // "devis", else "document"
    QList<LigneBrute> lignes;
    QList<LigneBrute> client;
    QList<LigneBrute> representant;
    QString infos;
    QMap<QString, QString> livraison;
    QMap<QString, QString> facturation;
    QList<LigneBrute> historique;
    QStringList modes;
    QList<LigneBrute> reglements;
    QStringList delais;
    QString mode;
    QString delai;
    QList<LigneBrute> echeancier;
    QString formation;
    QList<TypeAchat> types;
    QString typeAchat; // key "type"
    QStringList devises;
    QList<BanqueAchat> banques;
    QList<LigneBrute> origines;
    QStringList comptesAchat;
    QStringList comptesImmo;

    static std::optional<DevisReponse> depuisJSON(const QJsonValue &json);
    bool operator==(const DevisReponse &) const = default;
};
