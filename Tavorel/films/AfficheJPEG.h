#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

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
// A poster ready to send: its JPEG bytes, their base64 text for the form and the image they
// decode to (the poster shown once sent). Empty when the image cannot be converted.
struct Envoi
{
    QByteArray jpeg;
    QString base64;
    QImage apercu;
};
// The whole preparation, heavy at every step: run it off the main thread.
Envoi preparerEnvoi(const QImage &image);

// An image read from bytes (a file, a drop, a download) under the program's allocation limit;
// null when the bytes are no image.
QImage lire(const QByteArray &octets);
// The same from a file, never read whole when it is larger than any poster; with `hauteur`
// above 0, at the size sent for that bound (tailleEnvoyee) of the picture read, decoded straight
// at that size where the decoder can (a JPEG). Heavy: run it off the main thread.
QImage lireFichier(const QString &chemin, int hauteur);

} // namespace AfficheJPEG
