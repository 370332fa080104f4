#include "films/AfficheJPEG.h"

#include "commun/EncodeurJPEG.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <cmath>

namespace AfficheJPEG {

namespace {

constexpr qint64 tailleFichierMax = 100 * 1024 * 1024;
// A 6000 × 9000 poster still fits; a forged header asking for gigabytes does not.
constexpr int limiteMo = 256;

// An image read from `appareil`; with `hauteur` above 0, straight at the size sent for that
// bound, so that a big photo is never held whole (a JPEG is then decoded at a fraction of its
// size).
QImage lireDepuis(QIODevice *appareil, int hauteur)
{
    QImageReader lecteur(appareil);
    lecteur.setAutoTransform(true);
    lecteur.setAllocationLimit(limiteMo);
    // The limit is checked on the image made, the reduced one, while the decoder may hold the
    // whole declared picture meanwhile (a progressive JPEG keeps all its coefficients): a declared
    // size beyond the limit is refused before anything is decoded.
    const QSize declaree = lecteur.size();
    if (declaree.isValid() &&
        qint64(declaree.width()) * declaree.height() * 4 > qint64(limiteMo) * 1024 * 1024)
        return {};
    // Only a decoder that reduces by itself is given the size; others are read whole anyway.
    if (hauteur > 0 && lecteur.supportsOption(QImageIOHandler::ScaledSize)) {
        // The reduced size applies before the picture is turned upright.
        const bool quartDeTour =
            lecteur.transformation().testFlag(QImageIOHandler::TransformationRotate90);
        const QSize droite = quartDeTour ? declaree.transposed() : declaree;
        const QSize cible = tailleEnvoyee(droite, hauteur);
        if (cible.isValid() && cible != droite)
            lecteur.setScaledSize(quartDeTour ? cible.transposed() : cible);
    }
    QImage image = lecteur.read();
    // A header may announce another shape than its frames (a GIF's does): the bound holds on
    // the image read.
    if (hauteur > 0) {
        const QSize envoyee = tailleEnvoyee(image.size(), hauteur);
        if (envoyee.isValid() && envoyee != image.size())
            image = image.scaled(envoyee, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

} // namespace

QSize tailleEnvoyee(QSize taille, int hauteur)
{
    if (taille.height() <= 0 || taille.width() <= 0)
        return {};
    const double facteur = std::min(double(hauteur) / taille.height(), 1.0);
    return QSize(int(std::lround(taille.width() * facteur)),
                 int(std::lround(taille.height() * facteur)));
}

QByteArray convertir(const QImage &image, int hauteur)
{
    if (image.isNull())
        return {};
    return EncodeurJPEG::encoder(image, tailleEnvoyee(image.size(), hauteur), qualite);
}

Envoi preparerEnvoi(const QImage &image)
{
    Envoi e;
    e.jpeg = convertir(image);
    if (e.jpeg.isEmpty())
        return e;
    e.base64 = QString::fromLatin1(e.jpeg.toBase64());
    e.apercu = lire(e.jpeg);
    return e;
}

QImage lire(const QByteArray &octets)
{
    QBuffer tampon;
    tampon.setData(octets);
    if (!tampon.open(QIODevice::ReadOnly))
        return {};
    return lireDepuis(&tampon, 0);
}

QImage lireFichier(const QString &chemin, int hauteur)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly) || f.size() > tailleFichierMax)
        return {};
    return lireDepuis(&f, hauteur);
}

} // namespace AfficheJPEG
