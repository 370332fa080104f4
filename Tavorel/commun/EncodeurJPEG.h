#pragma once

#include <QByteArray>
#include <QSize>

class QImage;

// The one JPEG encoder of the program. Every caller chooses the target size with its own rule;
// the image is drawn over opaque white (transparent parts come out white), smoothly scaled to
// that size. Safe off the main thread.
namespace EncodeurJPEG {

// JPEG bytes of `image` drawn at `cible`, `qualite` from 0 to 100; empty when the image is null,
// a target side is 0 or below, or the encoding fails.
QByteArray encoder(const QImage &image, QSize cible, int qualite);

} // namespace EncodeurJPEG
