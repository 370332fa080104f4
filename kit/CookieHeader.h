#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// The session travels as one "Cookie" header text that the client keeps itself, never through a
// cookie jar. These pure helpers read, write and merge such a text.
namespace CookieHeader {

// A cookie set by a reply; only its name and value matter here.
struct Cookie
{
    QString nom;
    QString valeur;

    bool operator==(const Cookie &) const = default;
};

// "a=1; b=2" → {a: 1, b: 2}. Pieces are trimmed of spaces and tabs; a piece without "=" or with
// an empty name is skipped; a later name replaces an earlier one.
QMap<QString, QString> analyser(const std::optional<QString> &entete);
// Names in code-point order, "name=value" joined by "; "; empty for an empty map.
QString construire(const QMap<QString, QString> &cookies);
// The header with each cookie applied in order: a value sets the name, an empty value removes it.
QString fusionner(const std::optional<QString> &entete, const QList<Cookie> &cookies);

} // namespace CookieHeader
