#pragma once

#include "ColonneEtat.h"
#include "FiltreEtat.h"
#include "TriEtat.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// A report definition: its identity in lists, the name shown, the server table whose records
// it lists, and what a query sends (columns, filters, sorts).
struct EtatSpec
{
    QString id;
    QString nom;
    QString base;
    QList<ColonneEtat> colonnes{};
    QList<FiltreEtat> filtres{};
    QList<TriEtat> tris{};

    bool operator==(const EtatSpec &) const = default;

    // A new definition on a table: fresh id, "Nouvel état", nothing else.
    static EtatSpec nouveau(const QString &base);

    // The "etat" field of a data query: the base, each column's path and footer, the filters
    // and sorts on sent columns (by position), the row limit and, when given, the record ids.
    QByteArray requeteDonnees(const std::optional<QList<qint64>> &ids, int limite) const;

    // "base" required; "id" (a fresh UUID when absent) and "nom" ("État" when absent) must be
    // texts when present. The rest of a stored definition (columns, conditions, sorts, frame)
    // is not read here.
    static std::optional<EtatSpec> depuisJSON(const QJsonValue &json);
};
