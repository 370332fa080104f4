#pragma once

#include <QByteArray>
#include <QSize>

#include <optional>

class QImage;

// Posters go to the server as JPEG no taller than a bound; only the height is bounded and an
// image is never enlarged.
namespace AfficheJPEG {

inline constexpr int hauteurMax = 1500;
inline constexpr int qualite = 88;

// The size sent for an image of `taille`: both sides times min(hauteur ÷ height, 1), rounded
// half away from zero.
QSize tailleEnvoyee(QSize taille, int hauteur = hauteurMax);
// The JPEG bytes of the poster; empty when the image cannot be converted.
QByteArray convertir(const QImage &image, int hauteur = hauteurMax);
// An image read from bytes (a file, a drop, a download) under the program's allocation limit;
// null when the bytes are no image.
QImage lire(const QByteArray &octets);

} // namespace AfficheJPEG
