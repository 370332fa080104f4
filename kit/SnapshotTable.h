#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <concepts>
#include <optional>
#include <vector>

// A snapshot is a plain value holding a local copy of a server table. It writes itself to a JSON
// object with its own keys and reads itself back (absent when the object does not fit), and it
// carries `horodatage`, the server's cursor of the data it holds, exactly as the server sent it.
// The table cache looks at nothing else inside it.
template <typename T>
concept SnapshotTable = std::copyable<T> && requires(const T &t, const QJsonValue &json)
{
    {
        t.horodatage
        } -> std::convertible_to<QString>;
    {
        t.versJson()
        } -> std::same_as<QJsonObject>;
    {
        T::depuisJSON(json)
        } -> std::same_as<std::optional<T>>;
};

// Optional fast path for large snapshots: built by hand from the parsed tree of the cache file
// (an object or an array at the top), absent when the tree does not fit. The cache tries it first
// and falls back to depuisJSON().
template <typename T>
concept DecodageRapide = requires(const QJsonValue &arbre)
{
    {
        T::depuisArbre(arbre)
        } -> std::same_as<std::optional<T>>;
};

// Fastest path for the largest snapshots: read straight from the file's bytes with a parser of
// their own, and written straight to bytes (the same text as versJson()). Tried before the others.
template <typename T>
concept DecodageOctets = requires(const QByteArray &octets)
{
    {
        T::depuisOctets(octets)
        } -> std::same_as<std::optional<T>>;
};

template <typename T>
concept EncodageOctets = requires(const T &t)
{
    {
        t.versOctets()
        } -> std::same_as<QByteArray>;
};

// The stored form as consecutive pieces of bytes (the same bytes as versOctets() once joined):
// the cache writes them one after the other instead of copying a large snapshot's text into one
// buffer first. Tried before versOctets().
template <typename T>
concept EncodageMorceaux = requires(const T &t)
{
    {
        t.versMorceaux()
        } -> std::same_as<std::vector<QByteArray>>;
};

// The bytes the cache hands to depuisOctets() come with spare room after them, so that a parser
// that reads past the end in wide blocks can take them in place rather than copy the whole file.
namespace OctetsSnapshot {

constexpr qsizetype marge = 64;
// Whether at least `n` bytes of the array's own storage follow its last byte.
bool margeApres(const QByteArray &octets, qsizetype n);

} // namespace OctetsSnapshot

// Dates inside cache files: ISO 8601 internet date-time in UTC with whole seconds
// (2024-03-07T13:30:05Z), the one form every snapshot type writes and reads.
namespace DateSnapshot {

QString texte(const QDateTime &date);
// Absent for anything but a valid ISO 8601 date-time text. A date that falls before year 1 or
// after 9999 in UTC (through its offset) is brought to the nearest end of that range; texte()
// does the same.
std::optional<QDateTime> date(const QJsonValue &valeur);

} // namespace DateSnapshot
