#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// What a grouping level shows: a header before each group, a subtotal after it, the header
// repeated on a page a group runs onto, a page break before each group.
struct Separateur
{
    bool entete = true;
    bool pied = true;
    bool suite = false;
    bool saut = false;

    bool operator==(const Separateur &) const = default;

    // Each key optional (absent or null: its default); a present key must be a boolean.
    static std::optional<Separateur> depuisJSON(const QJsonValue &json);
    QJsonObject versJSON() const;
};

// A report sort: the sorted column (by id), descending or not; a separator makes it a grouping
// level.
struct TriEtat
{
    QString colonne;
    bool desc = false;
    std::optional<Separateur> separateur;

    bool operator==(const TriEtat &) const = default;

    // "colonne" required; without "separateur" the older "rupture" text is read ("aucune": none,
    // "saut": with a page break, any other text: without).
    static std::optional<TriEtat> depuisJSON(const QJsonValue &json);
    QJsonObject versJSON() const;
};

// The older form of a grouping level, only read and merged into the sorts.
struct GroupeEtat
{
    QString colonne;
    bool sautDePage = false;

    bool operator==(const GroupeEtat &) const = default;

    static std::optional<GroupeEtat> depuisJSON(const QJsonValue &json);
};
