/*
 * Encodes generated pictures with EncodeurJPEG and decodes the bytes again through Qt, so the
 * checks bear on what a reader of the JPEG would see. They cover the output size, transparency
 * laid on white, the effect of the quality argument, and the empty result for unusable input.
 * Colours are compared within margins because the format is lossy.
 */
#include "EnvironnementEssai.h"

#include "commun/EncodeurJPEG.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTest>

namespace {

QImage relire(const QByteArray &octets)
{
    // The buffer is left closed: QImageReader opens its device itself. Naming the format makes any
    // bytes that are not JPEG come back as a null image.
    QBuffer tampon;
    tampon.setData(octets);
    QImageReader lecteur(&tampon, "jpeg");
    return lecteur.read();
}

// A photo-like picture: JPEG size depends on the quality only when there is detail.
QImage degrade(QSize taille)
{
    // The modulo makes the channels wrap, which gives sharp edges: on row 0, red is 252 at x = 36
    // and 3 at x = 37.
    QImage image(taille, QImage::Format_RGB32);
    for (int y = 0; y < taille.height(); ++y)
        for (int x = 0; x < taille.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x * y) % 256, (y * 5) % 256));
    return image;
}

} // namespace

class tst_EncodeurJPEG : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tailleEtFormat_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("cible");
        QTest::newRow("réduite") << QSize(300, 450) << QSize(100, 150);
        QTest::newRow("agrandie") << QSize(40, 30) << QSize(80, 60);
        QTest::newRow("même taille") << QSize(64, 64) << QSize(64, 64);
        // From 2:1 to 5:12: the picture is stretched to the exact target, not fitted inside it
        // with its proportions kept.
        QTest::newRow("proportions changées") << QSize(200, 100) << QSize(50, 120);
    }

    void tailleEtFormat()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, cible);
        const QByteArray octets = EncodeurJPEG::encoder(degrade(source), cible, 80);
        // A JPEG stream opens with the marker FF D8, and the next marker starts with FF.
        QVERIFY(octets.startsWith("\xFF\xD8\xFF"));
        const QImage relue = relire(octets);
        QCOMPARE(relue.size(), cible);
    }

    // Transparent parts become white, opaque ones keep their colour.
    void transparenceSurBlanc()
    {
        QImage image(40, 20, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        for (int y = 0; y < 20; ++y)
            for (int x = 20; x < 40; ++x)
                image.setPixel(x, y, qRgba(0, 0, 255, 255));
        const QImage relue = relire(EncodeurJPEG::encoder(image, image.size(), 95));
        // Both samples lie far from the edge at x = 20, where compression blends the two halves.
        const QColor gauche = relue.pixelColor(5, 10);
        const QColor droite = relue.pixelColor(35, 10);
        QVERIFY2(gauche.red() > 245 && gauche.green() > 245 && gauche.blue() > 245,
                 qPrintable(gauche.name()));
        QVERIFY2(droite.red() < 20 && droite.green() < 20 && droite.blue() > 230,
                 qPrintable(droite.name()));
    }

    void qualiteAppliquee()
    {
        const QImage image = degrade(QSize(200, 200));
        const QByteArray basse = EncodeurJPEG::encoder(image, image.size(), 40);
        const QByteArray haute = EncodeurJPEG::encoder(image, image.size(), 95);
        // Without this check, an empty low-quality result would let any non-empty high-quality one
        // pass below.
        QVERIFY(!basse.isEmpty());
        // Integer arithmetic: if the low quality takes 1001 bytes, the high one must exceed 1501.
        QVERIFY2(haute.size() > basse.size() * 3 / 2,
                 qPrintable(QStringLiteral("%1 / %2").arg(haute.size()).arg(basse.size())));
    }

    void rienSansImageOuSansTaille_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QSize>("cible");
        QTest::newRow("image nulle") << QImage() << QSize(10, 10);
        // One zero side is enough to refuse. QSize::isNull() would miss this row, as it needs both
        // sides to be zero; isEmpty() catches it and the negative one.
        QTest::newRow("largeur nulle") << degrade(QSize(10, 10)) << QSize(0, 10);
        QTest::newRow("hauteur nulle") << degrade(QSize(10, 10)) << QSize(10, 0);
        QTest::newRow("négative") << degrade(QSize(10, 10)) << QSize(-5, 10);
    }

    void rienSansImageOuSansTaille()
    {
        QFETCH(QImage, image);
        QFETCH(QSize, cible);
        QVERIFY(EncodeurJPEG::encoder(image, cible, 88).isEmpty());
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_EncodeurJPEG)
#include "tst_EncodeurJPEG.moc"
