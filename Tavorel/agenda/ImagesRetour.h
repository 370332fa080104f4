#pragma once

#include "agenda/Retours.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

// Images of the requests: every image, whatever its source, is sent as a JPEG of at most 2000
// pixels on its longer side and 2,500,000 bytes. Pure and safe on any thread: callers run them on
// the pool, the main thread only receives the results.
namespace ImagesRetour {

inline constexpr int coteMax = 2000;
inline constexpr qsizetype octetsMax = 2'500'000;
// Quality is lowered in fixed steps, never searched: at most three encodings.
inline constexpr int qualites[] = {80, 60, 40};
// What a thumbnail keeps: twice the 120 × 80 frame it is drawn in.
inline constexpr QSize tailleVignette{240, 160};

// The size an image of `taille` is sent at: both sides times min(2000 ÷ longer side, 1),
// truncated; invalid when a side falls to 0.
QSize tailleEnvoyee(QSize taille);
// The JPEG bytes sent for `image`; none when it cannot be encoded within the limits.
std::optional<QByteArray> donneesJPEG(const QImage &image);
// An image read from a file's or a drop's bytes under the allocation limit; null when the bytes
// are no image (or claim more memory than a photo).
QImage lire(const QByteArray &octets);
QImage lireFichier(const QString &chemin);
QImage vignette(const QImage &image);

// A piece ready to wait or to be uploaded; none when the image cannot be encoded.
std::optional<Retours::PieceLocale> preparer(const QImage &image);
// The pieces of image files, in their order; unreadable files are skipped.
QList<Retours::PieceLocale> preparerFichiers(const QStringList &chemins);

// A downloaded piece: its thumbnail and JPEG bytes for the viewer (the server's bytes when they
// are a JPEG already); none when they are no image.
struct PieceRecue
{
    QImage vignette;
    QByteArray jpeg;
};
std::optional<PieceRecue> recevoir(const QByteArray &octets);

} // namespace ImagesRetour
