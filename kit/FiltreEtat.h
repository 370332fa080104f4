#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// A report filter, also a filter of a template's lines block: the column it tests (by id), the
// comparison and the value.
struct FiltreEtat
{
    QString id;
    QString colonne;
    // "=", "#", "contient", "commence", ">", ">=", "<", "<=", "vide", "nonvide".
    QString op;
    QString valeur;

    bool operator==(const FiltreEtat &) const = default;

    // All four keys required, texts, the operator among the known ones.
    static std::optional<FiltreEtat> depuisJSON(const QJsonValue &json);
    QJsonObject versJSON() const;

    // The ten operators, in the order pickers list them.
    static const QStringList &operateursConnus();
    // What the designer shows for an operator ("est", "≥", "est vide"…).
    static QString libelle(const QString &op);
    // "vide" and "nonvide" compare with no value.
    static bool sansValeur(const QString &op);
    // The operators offered for a field kind, in the order offered.
    static QStringList operateurs(const QString &genre);
};
