#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <optional>

// The envelope every JSON reply of the server may carry beside its payload: a success flag and
// an error text. Other keys are ignored; a value of another type under either key makes the
// whole envelope unreadable.
struct EnveloppeReponse
{
    std::optional<bool> ok;
    std::optional<QString> erreur;

    static std::optional<EnveloppeReponse> depuisJSON(const QJsonValue &json);

    // The server's error text of a reply body: none unless the body is a JSON object whose "ok"
    // is false; then its "erreur", or "inconnue" when it gives none. Never fails, any thread.
    static std::optional<QString> erreurDe(const QByteArray &corps);

    bool operator==(const EnveloppeReponse &) const = default;
};
