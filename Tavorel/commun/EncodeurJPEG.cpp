/*
 * Flattens an image onto a white canvas of the requested size, then compresses that canvas to JPEG
 * in memory; a failure at any step gives an empty array.
 */
#include "EncodeurJPEG.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>

namespace EncodeurJPEG {

QByteArray encoder(const QImage &image, QSize cible, int qualite)
{
    if (image.isNull() || cible.width() <= 0 || cible.height() <= 0)
        return {};
    QImage toile(cible, QImage::Format_RGB32);
    if (toile.isNull())
        return {};
    // RGB32 keeps no alpha, so the background must be painted before the image.
    toile.fill(Qt::white);
    {
        QPainter peintre(&toile);
        peintre.setRenderHint(QPainter::SmoothPixmapTransform);
        // The image fills the whole target, so a target of another aspect ratio stretches it.
        peintre.drawImage(QRect(QPoint(0, 0), cible), image);
    }
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    QImageWriter ecrivain(&tampon, "jpeg");
    ecrivain.setQuality(std::clamp(qualite, 0, 100));
    if (!ecrivain.write(toile))
        return {};
    return octets;
}

} // namespace EncodeurJPEG
