#pragma once

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// The reply of "fusion". "liens": per requested record, how many records of each kind point to
// it; "fusionner": the kept record, how many went to the trash and what was re-attached. Read
// leniently: a missing or mistyped key is absent, a "fiches" element without "id" or "liens" is
// skipped.
struct ReponseFusion
{
    using Comptes = QHash<QString, int>;
    struct Liens
    {
        qint64 id = 0;
        Comptes liens;
        bool operator==(const Liens &) const = default;
    };

    std::optional<bool> ok;
    std::optional<QString> erreur;
    std::optional<QList<Liens>> fiches;
    std::optional<qint64> garde;
    std::optional<int> supprimees;
    std::optional<Comptes> liens;

    static std::optional<ReponseFusion> depuisJSON(const QJsonValue &json);
};
