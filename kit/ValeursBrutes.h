#pragma once

#include <QString>

#include <array>
#include <optional>

// The stored texts of an enumeration, one per case in case order: a case's text by its index,
// a text's case by an exact, case-sensitive match.
namespace ValeursBrutes {

template <typename E, std::size_t N> QString texte(const std::array<QString, N> &table, E e)
{
    return table[static_cast<std::size_t>(e)];
}

template <typename E, std::size_t N>
std::optional<E> depuis(const std::array<QString, N> &table, const QString &brut)
{
    for (std::size_t i = 0; i < N; ++i)
        if (table[i] == brut)
            return static_cast<E>(i);
    return std::nullopt;
}

} // namespace ValeursBrutes
