/*
 * Feeds ApercuPDF with documents built in memory and follows its QPdfDocument through loading,
 * replacement, drawing and failure. pdf() paints a known red rectangle on each page, and
 * contientRouge() looks for that colour in a grab of the widget. The steps share one preview and
 * must keep their order, because the load counts add up.
 */
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"
#include "impression/ApercuPDF.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QTest>

namespace {

QByteArray pdf(int pages)
{
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    QPdfWriter ecrivain(&tampon);
    // At 72 dots per inch one painter unit is one point.
    ecrivain.setResolution(72);
    QPainter p(&ecrivain);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            ecrivain.newPage();
        p.fillRect(QRect(40, 40, 300, 200), QColor(200, 30, 30));
    }
    // Ending the painter completes the PDF; before that the bytes are not a whole document.
    p.end();
    return octets;
}

bool contientRouge(const QImage &image)
{
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) {
            const QColor c = image.pixelColor(x, y);
            // Each channel may differ by up to 11, which allows for rendering: (205, 25, 35)
            // matches, (215, 30, 30) does not.
            if (qAbs(c.red() - 200) < 12 && qAbs(c.green() - 30) < 12 && qAbs(c.blue() - 30) < 12)
                return true;
        }
    return false;
}

} // namespace

class TestApercuPDF : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chargement()
    {
        ApercuPDF apercu;
        apercu.resize(400, 500);
        apercu.show();
        const QByteArray un = pdf(1);
        apercu.definirDonnees(un);
        QTRY_COMPARE(apercu.document()->status(), QPdfDocument::Status::Ready);
        QCOMPARE(apercu.document()->pageCount(), 1);
        // The same bytes again keep the document; new bytes replace it.
        apercu.definirDonnees(QByteArray(un));
        QCOMPARE(apercu.chargements(), 1);
        apercu.definirDonnees(pdf(2));
        QCOMPARE(apercu.chargements(), 2);
        QTRY_COMPARE(apercu.document()->pageCount(), 2);
        // The pages are rendered off the main thread: the red square shows once drawn.
        QTRY_VERIFY(contientRouge(apercu.grab().toImage()));
        QVERIFY(!essai::capturer(&apercu, QStringLiteral("apercu-pdf")).isEmpty());
        // Bytes that are no PDF give an error status, not a crash.
        apercu.definirDonnees("pas un pdf");
        QTRY_COMPARE(apercu.document()->status(), QPdfDocument::Status::Error);
    }
};

TAVOREL_ESSAI_MAIN_IHM(TestApercuPDF)
#include "tst_ApercuPDF.moc"
