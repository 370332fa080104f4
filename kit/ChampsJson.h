#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// Strict reading of one optional key of a stored definition: an absent or null key leaves the
// field at its default; a key of another JSON type clears `ok`, making the record unreadable.
namespace ChampsJson {

inline bool absent(const QJsonValue &v) { return v.isUndefined() || v.isNull(); }

inline void texte(const QJsonObject &o, const QString &cle, QString &champ, bool &ok)
{
    const QJsonValue v = o.value(cle);
    if (v.isString())
        champ = v.toString();
    else if (!absent(v))
        ok = false;
}

inline void texte(const QJsonObject &o, const QString &cle, std::optional<QString> &champ,
                  bool &ok)
{
    const QJsonValue v = o.value(cle);
    if (v.isString())
        champ = v.toString();
    else if (!absent(v))
        ok = false;
}

inline void booleen(const QJsonObject &o, const QString &cle, bool &champ, bool &ok)
{
    const QJsonValue v = o.value(cle);
    if (v.isBool())
        champ = v.toBool();
    else if (!absent(v))
        ok = false;
}

} // namespace ChampsJson
