#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

// The two rules every incremental refresh follows: which cursors are trusted, and how a delta of
// rows is merged into the cached rows by identity.
namespace SynchronisationTable {

// The cursor itself when the server's timestamp reads as a Paris date that writes back to exactly
// the same 14 characters; absent otherwise (30 February, hour 24, a time skipped by summer time,
// blanks, 13 or 15 digits). A trusted cursor is never rewritten.
std::optional<QString> curseurValide(const std::optional<QString> &curseur);

// Merges `delta` into `cache` by identity (`identite(ligne)`, a hashable value). With `remplacer`
// the delta is the whole table and the cached rows are dropped. A delta row for which
// `estSupprimee` is true removes its id; any other delta row inserts or replaces. When two rows of
// the base share an id the later wins. Linear; rows are never compared field by field. The result
// keeps the order in which each id first appeared, but callers that show rows sort them anyway.
template <typename Ligne, typename Identite, typename Suppression>
QList<Ligne> fusion(const QList<Ligne> &cache, const QList<Ligne> &delta, bool remplacer,
                    Suppression estSupprimee, Identite identite)
{
    using Id = std::decay_t<decltype(identite(std::declval<const Ligne &>()))>;
    std::vector<std::optional<Ligne>> lignes;
    std::unordered_map<Id, std::size_t> index;
    lignes.reserve(std::size_t((remplacer ? 0 : cache.size()) + delta.size()));
    index.reserve(lignes.capacity());
    const auto poser = [&](const Ligne &ligne) {
        const auto [it, nouveau] = index.try_emplace(identite(ligne), lignes.size());
        if (nouveau)
            lignes.emplace_back(ligne);
        else
            lignes[it->second] = ligne;
    };
    if (!remplacer) {
        for (const Ligne &ligne : cache)
            poser(ligne);
    }
    for (const Ligne &ligne : delta) {
        if (estSupprimee(ligne)) {
            if (const auto it = index.find(identite(ligne)); it != index.end()) {
                lignes[it->second].reset();
                index.erase(it);
            }
        } else {
            poser(ligne);
        }
    }
    QList<Ligne> resultat;
    resultat.reserve(qsizetype(index.size()));
    for (auto &ligne : lignes) {
        if (ligne)
            resultat.append(std::move(*ligne));
    }
    return resultat;
}

// The same merge for rows that carry their identity in a member `id`.
template <typename Ligne, typename Suppression>
QList<Ligne> fusion(const QList<Ligne> &cache, const QList<Ligne> &delta, bool remplacer,
                    Suppression estSupprimee)
{
    return fusion(cache, delta, remplacer, std::move(estSupprimee),
                  [](const Ligne &ligne) { return ligne.id; });
}

} // namespace SynchronisationTable
