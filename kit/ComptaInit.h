#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The company's accounting setup, as the accounting action "init" returns it: its journals in
// the server's order, the closing dates of past years (most recent first) and its currency.
// Every key is required: a reply lacking one is no setup at all.
struct ComptaInit
{
    struct Journal
    {
        QString code;
        QString libelle;
        bool operator==(const Journal &) const = default;
    };

    QList<Journal> journaux;
    QStringList clotures;
    QString devise;

    // The journal a new entry or an empty journal filter starts on: the second one, when there
    // are at least two.
    std::optional<QString> journalParDefaut() const;

    static std::optional<ComptaInit> depuisJSON(const QJsonValue &json);
    bool operator==(const ComptaInit &) const = default;
};
