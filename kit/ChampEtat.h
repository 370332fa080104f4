#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// One field of a server table as the report designer offers it; a link field leads to a record
// of another table.
struct ChampEtat
{
    struct Lien
    {
        QString table;
        QString champ;
        bool operator==(const Lien &) const = default;
    };

    QString nom;
    QString genre;
    std::optional<Lien> lien;

    bool operator==(const ChampEtat &) const = default;

    // "nom" and "genre" required texts; "lien" optional, with the texts "table" and "champ".
    static std::optional<ChampEtat> depuisJSON(const QJsonValue &json);
};

// A computed field the server offers for a table; columns show it under its identity.
struct FormuleEtat
{
    QString methode;
    QString commande;
    QString libelle;
    QString type;

    bool operator==(const FormuleEtat &) const = default;

    // "F-" + methode + "|" + commande: the last step of the path of a column showing it.
    QString identite() const;

    // The four keys required, texts.
    static std::optional<FormuleEtat> depuisJSON(const QJsonValue &json);
};
