#pragma once

#include "LigneBrute.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// The reply of "tl/bloc/app|champs": the rows that list a table's free fields, those of the
// "Infos" text and those of the "Données" object, each row with a "Texte" column. A key that is
// absent or of another type takes its default; only a reply that is no JSON object fails.
struct ChampsReponse
{
    std::optional<bool> ok;
    std::optional<QString> table;
    QList<LigneBrute> infos;
    QList<LigneBrute> donnees;

    static std::optional<ChampsReponse> depuisJSON(const QJsonValue &json);

    bool operator==(const ChampsReponse &) const = default;
};
