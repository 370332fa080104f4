/*
 * Checks how pictures are shrunk, encoded as JPEG and read back, with images made in memory or
 * written to a temporary folder. Two helpers build the hard cases: noise that hardly compresses,
 * and a tiny PNG whose header lies about its dimensions. Expected sizes are written out in the
 * rows, while the expected quality is worked out again by the test with the same encoder.
 */
#include "EnvironnementEssai.h"

#include "agenda/ImagesRetour.h"
#include "commun/EncodeurJPEG.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

// Noise compresses badly: at 2000 × 2000 it needs the lower qualities to fit.
QImage bruit(QSize taille, quint32 graine)
{
    // The fixed seed gives the same pixels on each run, so the quality that ends up fitting does
    // not vary.
    QImage image(taille, QImage::Format_RGB32);
    QRandomGenerator g(graine);
    for (int y = 0; y < image.height(); ++y) {
        auto *ligne = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            ligne[x] = 0xff000000u | (g.generate() & 0xffffffu);
    }
    return image;
}

// A PNG whose header claims a picture of `largeur` × `hauteur`, and nothing else.
QByteArray pngAnnonce(quint32 largeur, quint32 hauteur)
{
    QImage petit(1, 1, QImage::Format_RGB32);
    petit.fill(Qt::white);
    QByteArray octets;
    QBuffer b(&octets);
    b.open(QIODevice::WriteOnly);
    petit.save(&b, "PNG");
    // In a PNG the 8-byte signature and the chunk's length and type fill bytes 0 to 15; the width
    // is at 16 and the height at 20, both big-endian.
    qToBigEndian(largeur, octets.data() + 16);
    qToBigEndian(hauteur, octets.data() + 20);
    // The header's CRC-32 (chunk type and data) follows it.
    quint32 crc = 0xffffffffu;
    // Covers bytes 12 to 28, the 4 of the type and the 13 of the data. With a stale checksum a
    // reader could refuse the file for that reason, and the size limit would go untested.
    for (int i = 12; i < 29; ++i) {
        crc ^= quint8(octets[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    qToBigEndian(~crc, octets.data() + 29);
    return octets;
}

} // namespace

// The images of the requests: sizes, white under transparency, quality lowered in steps, the
// reading limits and the thumbnails.
class tst_ImagesRetour : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tailles_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("envoyee");
        QTest::newRow("large") << QSize(4000, 1000) << QSize(2000, 500);
        QTest::newRow("haute") << QSize(3000, 6000) << QSize(1000, 2000);
        QTest::newRow("petite gardée") << QSize(800, 600) << QSize(800, 600);
        // 2001 × 2000 / 3001 is 1333.56, cut to 1333 and not rounded up. In the next row a height
        // of 2 scaled by 0.4 falls to 0, so there is no size and no JPEG.
        QTest::newRow("tronquée") << QSize(3001, 2001) << QSize(2000, 1333);
        QTest::newRow("trop fine") << QSize(5000, 2) << QSize();
    }

    void tailles()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, envoyee);
        QCOMPARE(ImagesRetour::tailleEnvoyee(source), envoyee);
        QImage image(source, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const auto jpeg = ImagesRetour::donneesJPEG(image);
        QCOMPARE(jpeg.has_value(), envoyee.isValid());
        if (jpeg)
            QCOMPARE(ImagesRetour::lire(*jpeg).size(), envoyee);
    }

    void transparenceBlanche()
    {
        QImage png(40, 30, QImage::Format_ARGB32);
        png.fill(Qt::transparent);
        const auto jpeg = ImagesRetour::donneesJPEG(png);
        QVERIFY(jpeg);
        const QColor c = ImagesRetour::lire(*jpeg).pixelColor(20, 15);
        // JPEG is lossy, so white may come back slightly off; fully transparent pixels hold black,
        // which is what would show without the white underneath.
        QVERIFY2(c.red() > 245 && c.green() > 245 && c.blue() > 245, qPrintable(c.name()));
    }

    // The first of 80, 60 and 40 whose JPEG holds in 2,500,000 bytes; none when none does.
    void qualites_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::newRow("uni") << [] {
            QImage i(2000, 1500, QImage::Format_RGB32);
            i.fill(Qt::blue);
            return i;
        }();
        QTest::newRow("bruit 2000") << bruit(QSize(2000, 2000), 1);
        QTest::newRow("bruit 1400") << bruit(QSize(1400, 1400), 2);
    }

    void qualites()
    {
        QFETCH(QImage, image);
        std::optional<QByteArray> attendu;
        for (const int q : ImagesRetour::qualites) {
            // The image's own size is passed because no row exceeds 2000 pixels a side, so
            // donneesJPEG has nothing to shrink and the bytes can be compared one for one.
            const QByteArray j = EncodeurJPEG::encoder(image, image.size(), q);
            if (j.size() <= ImagesRetour::octetsMax) {
                attendu = j;
                break;
            }
        }
        const auto jpeg = ImagesRetour::donneesJPEG(image);
        QCOMPARE(jpeg, attendu);
        if (jpeg)
            QVERIFY(jpeg->size() <= ImagesRetour::octetsMax);
    }

    // A header asking for more memory than a photo is not decoded; bytes that are no image
    // neither.
    void lectureBornee()
    {
        // The control case: the same construction with true dimensions is readable, so the next
        // refusal is due to the size claimed, about 14.4 GB at 4 bytes a pixel.
        QVERIFY(!ImagesRetour::lire(pngAnnonce(1, 1)).isNull());
        QVERIFY(ImagesRetour::lire(pngAnnonce(60000, 60000)).isNull());
        QVERIFY(ImagesRetour::lire("pas une image").isNull());
        QVERIFY(!ImagesRetour::recevoir("pas une image"));
    }

    void fichiers()
    {
        QTemporaryDir d;
        QImage grande(3000, 1500, QImage::Format_RGB32);
        grande.fill(Qt::red);
        QVERIFY(grande.save(d.filePath(u"a.png"_s)));
        QFile texte(d.filePath(u"b.png"_s));
        QVERIFY(texte.open(QIODevice::WriteOnly));
        texte.write("texte");
        texte.close();
        // One good image, one text named .png and one missing file: the last two are left out
        // without spoiling the first.
        const QList<Retours::PieceLocale> pieces = ImagesRetour::preparerFichiers(
            {d.filePath(u"a.png"_s), texte.fileName(), d.filePath(u"absent.png"_s)});
        QCOMPARE(pieces.size(), 1);
        QCOMPARE(ImagesRetour::lire(pieces.first().donnees).size(), QSize(2000, 1000));
        // The thumbnail keeps the 2:1 shape within 240 pixels; a picture already smaller is not
        // enlarged, as the 50 × 40 one of pieceRecue() shows.
        QCOMPARE(pieces.first().vignette.size(), QSize(240, 120));
        QVERIFY(!pieces.first().id.isNull());
    }

    // A downloaded piece given to the viewer is always a JPEG.
    void pieceRecue()
    {
        QImage png(50, 40, QImage::Format_RGB32);
        png.fill(Qt::yellow);
        QByteArray octets;
        QBuffer b(&octets);
        b.open(QIODevice::WriteOnly);
        png.save(&b, "PNG");
        const auto recue = ImagesRetour::recevoir(octets);
        QVERIFY(recue);
        QVERIFY(recue->jpeg.startsWith("\xFF\xD8\xFF"));
        QCOMPARE(recue->vignette.size(), QSize(50, 40));
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ImagesRetour)
#include "tst_ImagesRetour.moc"
