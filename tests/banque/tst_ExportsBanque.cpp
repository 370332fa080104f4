/*
 * Exports receipts into one PDF and checks the result from outside. The bytes of a data row are
 * built in memory, written to a temporary file and handed with a display name to ecrirePDF(). That
 * call either leaves a file that pdfinfo can describe, or throws an APIError whose message is
 * compared word for word. An empty list of receipts takes the second path.
 */
#include "EnvironnementEssai.h"
#include "banque/ExportsBanque.h"

#include "APIError.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Each kind of receipt in the one-PDF export: a PDF's pages, an image as one fitted page (TIFF
// through the image-formats plugins), HEIC and anything else refused by name.
class TestExportsBanque : public QObject
{
    Q_OBJECT

    QTemporaryDir dossier;

    // Returns an empty path when the file can't be opened or is written short. On success the
    // destructor of f closes it on return, so the bytes are flushed before the exporter reads
    // them.
    QString ecrire(const QString &nom, const QByteArray &octets)
    {
        const QString chemin = dossier.filePath(nom);
        QFile f(chemin);
        if (!f.open(QIODevice::WriteOnly) || f.write(octets) != octets.size())
            return {};
        return chemin;
    }

    // A format that Qt has no writer for leaves the buffer empty; unePiece() checks for that
    // before exporting.
    static QByteArray image(const char *format)
    {
        QImage i(300, 120, QImage::Format_RGB32);
        i.fill(Qt::darkGreen);
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        i.save(&b, format);
        return b.data();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(dossier.isValid()); }

    void unePiece_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<QString>("erreur");
        QTest::newRow("PNG") << u"a.png"_s << image("PNG") << QString();
        QTest::newRow("JPEG") << u"a.jpg"_s << image("JPEG") << QString();
        QTest::newRow("TIFF") << u"a.tif"_s << image("TIFF") << QString();
        // The length is passed because the literal holds zero bytes, where a plain C string would
        // end. It is split before the D, which would otherwise be read as part of the hex escape.
        QTest::newRow("GIF") << u"a.gif"_s
                             << QByteArray("GIF89a\x01\0\x01\0\x80\0\0\0\0\0\xff\xff\xff,\0\0\0\0\x01\0"
                                           "\x01\0\0\x02\x02" "D\x01\0;", 35)
                             << QString();
        QTest::newRow("HEIC") << u"a.heic"_s
                              << QByteArray("\0\0\0\x18" "ftypheic\0\0\0\0mif1heic", 24)
                              << u"La pièce « a.heic » ne peut pas être convertie en PDF. Utilisez "
                                 u"l’export Pièces."_s;
        // The name ends in .pdf but the bytes are plain text: an extension alone does not get a
        // receipt accepted.
        QTest::newRow("texte") << u"a.pdf"_s << QByteArray("pas un PDF")
                               << u"La pièce « a.pdf » ne peut pas être convertie en PDF. Utilisez "
                                  u"l’export Pièces."_s;
    }
    void unePiece()
    {
        QFETCH(QString, nom);
        QFETCH(QByteArray, octets);
        QFETCH(QString, erreur);
        QVERIFY(!octets.isEmpty());
        const QString sortie = dossier.filePath(u"sortie.pdf"_s);
        // The rows share one output path, and a file left by an earlier row would upset the check
        // that a refusal writes nothing.
        QFile::remove(sortie);
        try {
            ExportsBanque::ecrirePDF({{nom, ecrire(u"source"_s, octets)}}, sortie);
            QVERIFY2(erreur.isEmpty(), "accepté à tort");
        } catch (const APIError &e) {
            QCOMPARE(e.errorDescription(), erreur);
            QVERIFY(!QFile::exists(sortie));
            return;
        }
        QProcess p;
        // An outside program, which must be installed where the test runs.
        p.start(u"pdfinfo"_s, {sortie});
        QVERIFY(p.waitForFinished(30000));
        const QString info = QString::fromUtf8(p.readAllStandardOutput());
        // The line end in the pattern keeps the 1 from matching the start of 10 or 12.
        QVERIFY2(info.contains(QRegularExpression(u"Pages:\\s+1\\n"_s)), qPrintable(info));
        QVERIFY2(info.contains(u"595.2"_s) || info.contains(u"595 x 842"_s), qPrintable(info));
    }

    void aucunePage()
    {
        try {
            ExportsBanque::ecrirePDF({}, dossier.filePath(u"vide.pdf"_s));
            QFAIL("un PDF sans page");
        } catch (const APIError &e) {
            QCOMPARE(e.errorDescription(), u"Aucune page à exporter."_s);
        }
    }
};

TAVOREL_ESSAI_MAIN_IHM(TestExportsBanque)
#include "tst_ExportsBanque.moc"
