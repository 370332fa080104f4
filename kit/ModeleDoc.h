#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// A print template as the template lists read it: identity, name, table and the two flags that
// order the list. The page layout and blocks of a stored template are not read here.
struct ModeleDoc
{
    QString id;
    QString nom;
    QString table;
    bool generique = false; // serves every company of the server
    bool defaut = false;    // the table's default template

    bool operator==(const ModeleDoc &) const = default;

    // "table" required; "id" (a new upper-case UUID when absent), "nom" ("Modèle"),
    // "generique" and "defaut" (false) must have their type when present and not null.
    static std::optional<ModeleDoc> depuisJSON(const QJsonValue &json);
};
