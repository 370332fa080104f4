/*
 * Creates saved sets and converts them to and from JSON. depuisJSON() reads what versJSON() writes
 * and gives up at the first invalid part, so a caller gets a complete set or none.
 */
#include "listes/Ensemble.h"

#include "DecodageJson.h"

#include <QJsonArray>

#include <cmath>
#include <limits>

namespace {

// The stored dates count seconds from 2001-01-01 00:00:00 UTC.
constexpr qint64 origineMs = 978'307'200'000;

} // namespace

Ensemble Ensemble::nouveau(const QString &nom, const QSet<qint64> &ids)
{
    return {QUuid::createUuid(), nom, ids, QDateTime::currentDateTimeUtc()};
}

QJsonObject Ensemble::versJSON() const
{
    QJsonArray tableau;
    // A QSet has no fixed order, so equal sets may produce differently ordered arrays.
    for (const qint64 i : ids)
        tableau.append(i);
    // A set created 1500 ms after the origin is stored as 1.5.
    const double secondes = static_cast<double>(date.toMSecsSinceEpoch() - origineMs) / 1000.0;
    return {
        {QStringLiteral("id"), id.toString(QUuid::WithoutBraces).toUpper()},
        {QStringLiteral("nom"), nom},
        {QStringLiteral("ids"), tableau},
        {QStringLiteral("date"), secondes},
    };
}

std::optional<Ensemble> Ensemble::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    const QJsonValue id = o.value(QLatin1String("id"));
    const QJsonValue nom = o.value(QLatin1String("nom"));
    const QJsonValue ids = o.value(QLatin1String("ids"));
    const QJsonValue date = o.value(QLatin1String("date"));
    if (!id.isString() || !nom.isString() || !ids.isArray() || !date.isDouble())
        return std::nullopt;

    Ensemble e;
    e.id = QUuid::fromString(id.toString());
    // fromString() returns a null id for malformed text.
    if (e.id.isNull())
        return std::nullopt;
    e.nom = nom.toString();
    const QJsonArray tableau = ids.toArray();
    e.ids.reserve(tableau.size());
    for (const QJsonValue &v : tableau) {
        const auto n = DecodageJson::entier64(v);
        // One bad id rejects the whole set instead of silently shrinking it; repeated ids merge.
        if (!n)
            return std::nullopt;
        e.ids.insert(*n);
    }
    // Whole milliseconds from the origin, range-checked before any integer conversion.
    const auto ms = DecodageJson::entier64(std::round(date.toDouble() * 1000.0));
    // Checked before the origin is added, so the sum below cannot overflow. A stored 1.5 becomes
    // 1500, then 978307201500 ms since 1970.
    if (!ms || *ms > std::numeric_limits<qint64>::max() / 2 - origineMs ||
        *ms < std::numeric_limits<qint64>::min() / 2)
        return std::nullopt;
    e.date = QDateTime::fromMSecsSinceEpoch(*ms + origineMs, Qt::UTC);
    if (!e.date.isValid())
        return std::nullopt;
    return e;
}
