/*
 * Turns images from files, memory or downloads into bounded JPEG data with a thumbnail. Reading
 * goes through lireDepuis, which applies the allocation limit; encoding goes through donneesJPEG,
 * which fixes the size first and then lowers the quality until the bytes fit. Failure is a null
 * image or an empty optional at each stage, so callers pass results along and test once.
 */
#include "agenda/ImagesRetour.h"

#include "commun/EncodeurJPEG.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>

namespace ImagesRetour {

namespace {

// A photo of 6000 × 9000 still fits; a forged header asking for gigabytes does not.
constexpr int limiteAllocationMo = 256;
// A file larger than this is no photo; it is never read whole.
constexpr qint64 tailleFichierMax = 100 * 1024 * 1024;

QImage lireDepuis(QIODevice *source)
{
    QImageReader lecteur(source);
    // Applies the orientation stored in the file, so the sizes computed later are those of the
    // upright picture.
    lecteur.setAutoTransform(true);
    // The limit is in megabytes: 6000 × 9000 at 4 bytes a pixel takes about 206. Beyond it, read()
    // returns a null image.
    lecteur.setAllocationLimit(limiteAllocationMo);
    return lecteur.read();
}

} // namespace

// For example 4000 × 3000 becomes 2000 × 1500, while 3000 × 1 would become 2000 × 0 and gives an
// invalid size. The products are computed in 64 bits, as a side above 1,073,741 times 2000
// overflows an int.
QSize tailleEnvoyee(QSize taille)
{
    const int cote = std::max(taille.width(), taille.height());
    if (taille.width() <= 0 || taille.height() <= 0)
        return {};
    if (cote <= coteMax)
        return taille;
    // In whole numbers: the longer side is exactly the bound, the other truncated.
    const QSize cible(int(qint64(taille.width()) * coteMax / cote),
                      int(qint64(taille.height()) * coteMax / cote));
    if (cible.width() <= 0 || cible.height() <= 0)
        return {};
    return cible;
}

std::optional<QByteArray> donneesJPEG(const QImage &image)
{
    const QSize cible = tailleEnvoyee(image.size());
    if (image.isNull() || !cible.isValid())
        return std::nullopt;
    // Drawn at the target size once; the lower qualities encode that same canvas again.
    QImage reduite = image;
    // The target already carries the proportions; keeping the ratio here could round to a size
    // other than `cible`.
    if (cible != image.size())
        reduite = image.scaled(cible, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // If quality 80 gives 3,000,000 bytes and 60 gives 2,400,000, the second is returned and 40 is
    // not tried. An encoding failure stops at once, since it is not a matter of size.
    for (const int qualite : qualites) {
        const QByteArray jpeg = EncodeurJPEG::encoder(reduite, cible, qualite);
        if (jpeg.isEmpty())
            return std::nullopt;
        if (jpeg.size() <= octetsMax)
            return jpeg;
    }
    return std::nullopt;
}

QImage lire(const QByteArray &octets)
{
    QBuffer tampon;
    // The data must be set before opening: QBuffer ignores setData once open.
    tampon.setData(octets);
    if (!tampon.open(QIODevice::ReadOnly))
        return {};
    return lireDepuis(&tampon);
}

QImage lireFichier(const QString &chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly) || f.size() > tailleFichierMax)
        return {};
    return lireDepuis(&f);
}

QImage vignette(const QImage &image)
{
    if (image.isNull())
        return {};
    // Small images are kept as they are, never enlarged; 2000 × 1500 shrinks to 213 × 160.
    if (image.width() <= tailleVignette.width() && image.height() <= tailleVignette.height())
        return image;
    return image.scaled(tailleVignette, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

std::optional<Retours::PieceLocale> preparer(const QImage &image)
{
    auto jpeg = donneesJPEG(image);
    if (!jpeg)
        return std::nullopt;
    return Retours::PieceLocale{QUuid::createUuid(), std::move(*jpeg), vignette(image)};
}

QList<Retours::PieceLocale> preparerFichiers(const QStringList &chemins)
{
    QList<Retours::PieceLocale> pieces;
    // An unreadable file gives a null image, which `preparer` refuses too, so the result may be
    // shorter than the list of paths.
    for (const QString &chemin : chemins)
        if (auto p = preparer(lireFichier(chemin)))
            pieces.append(std::move(*p));
    return pieces;
}

std::optional<PieceRecue> recevoir(const QByteArray &octets)
{
    const QImage image = lire(octets);
    if (image.isNull())
        return std::nullopt;
    PieceRecue r{vignette(image), octets};
    // FF D8 FF opens a JPEG. Such bytes are kept unchanged, whatever their size; another format,
    // PNG for instance, is encoded again. Decoding came first, so a matching start alone is not
    // enough.
    if (!octets.startsWith("\xFF\xD8\xFF")) {
        auto jpeg = donneesJPEG(image);
        if (!jpeg)
            return std::nullopt;
        r.jpeg = std::move(*jpeg);
    }
    return r;
}

} // namespace ImagesRetour
