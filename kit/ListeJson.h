#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QList>

#include <optional>

// Lists of server records, read whole or not at all.
namespace ListeJson {

// An array whose every element reads with T::depuisJSON (which answers an optional); absent
// when the value is not an array or one element does not read.
template <typename T> std::optional<QList<T>> liste(const QJsonValue &v)
{
    if (!v.isArray())
        return std::nullopt;
    QList<T> r;
    for (const QJsonValue &element : v.toArray()) {
        std::optional<T> e = T::depuisJSON(element);
        if (!e)
            return std::nullopt;
        r.append(std::move(*e));
    }
    return r;
}

// The same, where an absent key or a null reads as an empty list.
template <typename T> std::optional<QList<T>> listeFacultative(const QJsonValue &v)
{
    if (v.isUndefined() || v.isNull())
        return QList<T>();
    return liste<T>(v);
}

} // namespace ListeJson
