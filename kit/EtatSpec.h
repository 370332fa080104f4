#pragma once

#include "CadreEtat.h"
#include "ColonneEtat.h"
#include "FiltreEtat.h"
#include "TriEtat.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// A report definition: the server table whose records it lists, its columns, conditions and
// sorts (a sort with a separator is a grouping level), its page frame and options.
struct EtatSpec
{
    QString id;
    QString nom;
    QString base;
    QList<ColonneEtat> colonnes{};
    QList<FiltreEtat> filtres{};
    QList<TriEtat> tris{};
    bool paysage = true;
    bool ajuster = true;
    CadreEtat cadre{};
    bool generique = false;
    std::optional<QString> auteur{};
    std::optional<QString> modification{};

    bool operator==(const EtatSpec &) const = default;

    // A new definition on a table: fresh id, "Nouvel état", nothing else.
    static EtatSpec nouveau(const QString &base);

    // The "etat" field of a data query: the base, each column's path and footer, the filters
    // and sorts on sent columns (by position), the row limit and, when given, the record ids.
    QByteArray requeteDonnees(const std::optional<QList<qint64>> &ids, int limite) const;

    // "base" required; "id" (a fresh UUID when absent) and "nom" ("État" when absent) texts;
    // the older "groupes" merged into the sorts; the frame read leniently. A definition that
    // breaks a strict rule reads as nothing.
    static std::optional<EtatSpec> depuisJSON(const QJsonValue &json);
    // Every key but "auteur" and "modification" when unset; never "groupes".
    QJsonObject versJSON() const;

    // The grouping levels, outermost first: (column id, separator) of each sort with one.
    QList<std::pair<QString, Separateur>> ruptures() const;
};
