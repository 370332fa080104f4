#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <optional>
#include <type_traits>

// How a reply type is read from the JSON of a reply. The convention of every reply type:
//
//     static std::optional<T> depuisJSON(const QJsonValue &json);
//
// none when the JSON does not fit the type (the request then fails with
// APIError::decodingError). Missing keys take their defaults; every number that becomes an
// integer goes through DecodageJson. A type that cannot carry the function specialises
// DecodeurReponse instead.
template <typename T> struct DecodeurReponse
{
    static std::optional<T> decoder(const QJsonValue &json) { return T::depuisJSON(json); }
};

// An optional reply: JSON null gives none, anything else must decode as T.
template <typename T> struct DecodeurReponse<std::optional<T>>
{
    static std::optional<std::optional<T>> decoder(const QJsonValue &json)
    {
        if (json.isNull())
            return std::optional<T>();
        auto v = DecodeurReponse<T>::decoder(json);
        if (!v)
            return std::nullopt;
        return std::optional<T>(std::move(*v));
    }
};

// The JSON itself, for callers that read it their own way.
template <> struct DecodeurReponse<QJsonValue>
{
    static std::optional<QJsonValue> decoder(const QJsonValue &json) { return json; }
};

template <> struct DecodeurReponse<QJsonObject>
{
    static std::optional<QJsonObject> decoder(const QJsonValue &json)
    {
        if (!json.isObject())
            return std::nullopt;
        return json.toObject();
    }
};

template <> struct DecodeurReponse<QJsonArray>
{
    static std::optional<QJsonArray> decoder(const QJsonValue &json)
    {
        if (!json.isArray())
            return std::nullopt;
        return json.toArray();
    }
};
