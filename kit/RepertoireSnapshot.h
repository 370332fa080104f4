#pragma once

#include "Contact.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The whole company directory as the client holds it: every contact, sorted, with the server's
// cursor and the dates of the last synchronisation and of the last full load. Kept by the table
// cache under the contact service's key.
struct RepertoireSnapshot
{
    QString horodatage;
    QList<Contact> contacts;
    QDateTime dateSynchro;
    std::optional<QDateTime> dateComplete;

    // A whole reload is due when the directory was never loaded whole, or more than seven days
    // lie between that load and `maintenant` (either way: a clock set back counts too).
    bool completPerime(const QDateTime &maintenant) const;

    // The cache file's form: "horodatage", "contacts" and "dateSynchro" required, "dateComplete"
    // left out when absent. A contact that does not read makes the whole snapshot unreadable.
    QJsonObject versJson() const;
    static std::optional<RepertoireSnapshot> depuisJSON(const QJsonValue &json);

    // The same file without the QJson tree, for directories of tens of thousands of contacts:
    // versOctets() writes the text versJson() would (compact, keys in another order), and
    // depuisOctets() reads what depuisJSON() reads, in pieces on several threads. It is absent,
    // and the cache falls back to depuisJSON(), for malformed bytes, for files laid out otherwise
    // than compact text whose one nested value is the contacts array (both roads write that), and
    // for the rare forms it leaves to the slow road (a contact with columns outside the stored
    // keys, integers beyond 64 bits).
    QByteArray versOctets() const;
    static std::optional<RepertoireSnapshot> depuisOctets(const QByteArray &octets);

    bool operator==(const RepertoireSnapshot &) const = default;
};
