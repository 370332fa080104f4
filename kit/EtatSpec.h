#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// A report definition, as far as the lists that offer reports read it: its identity in lists,
// the name shown and the server table whose records it lists.
struct EtatSpec
{
    QString id;
    QString nom;
    QString base;

    bool operator==(const EtatSpec &) const = default;

    // "base" required; "id" (a fresh UUID when absent) and "nom" ("État" when absent) must be
    // texts when present. The rest of a stored definition (columns, conditions, sorts, frame)
    // is not read here.
    static std::optional<EtatSpec> depuisJSON(const QJsonValue &json);
};
