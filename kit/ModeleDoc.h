#pragma once

#include "ElementModele.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>

// A print template: an A4 page (turned in landscape) of five bands holding positioned blocks,
// for the records of one server table. Stored on the server as the JSON below.
struct ModeleDoc
{
    using Bande = ElementModele::Bande;

    QString id;
    QString nom = QStringLiteral("Modèle");
    QString table;
    bool generique = false; // serves every company of the server
    bool defaut = false;    // the table's default template
    bool paysage = false;
    bool repeterEntete = false; // later pages reuse the first page's header band
    double marge = 10;          // mm, left and right
    QMap<QString, double> hauteurs = hauteursParDefaut();
    QList<ElementModele> elements{};
    std::optional<QString> auteur{};
    std::optional<QString> modification{};

    bool operator==(const ModeleDoc &) const = default;

    static QMap<QString, double> hauteursParDefaut();
    // A new template for a table: fresh id, "Nouveau modèle", default margin and heights.
    static ModeleDoc nouveau(const QString &table);

    // "table" required; "id" (a new upper-case UUID when absent) and the other keys take their
    // defaults when absent or null and fail the template when mistyped, as does any block that
    // does not read. Only the first lines block is kept.
    static std::optional<ModeleDoc> depuisJSON(const QJsonValue &json);
    // Every key, "auteur", "modification" and a block's "image" only when present.
    QJsonObject versJSON() const;
    QByteArray versTexteJSON() const;

    // The band's height in mm, 0 without an entry.
    double hauteur(Bande b) const;
    // The lines table and its parent-key column behind a template table.
    static std::optional<std::pair<QString, QString>> tableLignes(const QString &table);
    // The page width in mm.
    double largeurPage() const { return paysage ? 297 : 210; }
};
