#pragma once

#include "LigneBrute.h"

#include <QJsonValue>
#include <QString>

#include <optional>

// The reply of every action of the film endpoint. Every key may be missing; a key present with
// another JSON type fails the whole reply.
struct FilmReponse
{
    std::optional<LigneBrute> film;
    std::optional<bool> affiche;
    std::optional<QString> modification;
    std::optional<qint64> id;
    std::optional<QString> data;

    static std::optional<FilmReponse> depuisJSON(const QJsonValue &json);
    bool operator==(const FilmReponse &) const = default;
};
