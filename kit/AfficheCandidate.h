#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// A poster offered by the film poster picker; its identity is `image`.
struct AfficheCandidate
{
    // "IMDb", or "Wikipédia (" + language code + ")".
    QString source;
    // Title of the entry the poster belongs to (may be empty).
    QString titre;
    std::optional<int> annee;
    // Small image for the picker's grid.
    QUrl vignette;
    // The image downloaded when the candidate is chosen, `largeur` × `hauteur` pixels.
    QUrl image;
    int largeur = 0;
    int hauteur = 0;

    bool operator==(const AfficheCandidate &) const = default;
};

size_t qHash(const AfficheCandidate &a, size_t seed = 0) noexcept;
