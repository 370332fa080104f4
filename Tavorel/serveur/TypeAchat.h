#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// A purchase type offered when a document is converted into a purchase.
struct TypeAchat
{
    qint64 id = 0;
    QString nom;

    // "id": an integer, else a number truncated toward zero, else 0 (also out of range); "nom":
    // a text, else "". Fails only when the JSON is not an object.
    static std::optional<TypeAchat> depuisJSON(const QJsonValue &json);
    bool operator==(const TypeAchat &) const = default;
};
