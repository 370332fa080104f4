#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// The reply of "repertoire-photo": both keys may be absent.
struct ReponsePhoto
{
    std::optional<bool> ok;
    std::optional<QString> erreur;

    static std::optional<ReponsePhoto> depuisJSON(const QJsonValue &json);
};
