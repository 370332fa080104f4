#include "EnvironnementEssai.h"
#include "PdfEssai.h"

#include "impression/FusionPDF.h"
#include "impression/FusionPDFDirecte.h"

#include "Attente.h"

#include <QPdfDocument>
#include <QTemporaryFile>

// libqpdf's own smart pointer is retired: its headers give std::shared_ptr.
#define POINTERHOLDER_TRANSITION 4

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFJob.hh>
#include <qpdf/QPDFLogger.hh>
#include <qpdf/QPDFWriter.hh>

#include <sstream>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(QList<int>)
Q_DECLARE_METATYPE(QList<bool>)

namespace {

// The same document rewritten by libqpdf (as the template rendering may), its objects packed in
// object streams (and so a cross-reference stream) or not.
QByteArray reecrit(const QByteArray &pdf, qpdf_object_stream_e flots)
{
    QPDF document;
    document.processMemoryFile("source", pdf.constData(), size_t(pdf.size()));
    QPDFWriter ecrivain(document);
    ecrivain.setOutputMemory();
    ecrivain.setObjectStreamMode(flots);
    ecrivain.write();
    const auto tampon = ecrivain.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char *>(tampon->getBuffer()),
                      qsizetype(tampon->getSize()));
}

// The document with its "startxref" pointing into its first object: a reader must rebuild the
// table by scanning the file.
QByteArray tableFausse(QByteArray pdf)
{
    const qsizetype i = pdf.lastIndexOf("startxref\n") + 10;
    const qsizetype fin = pdf.indexOf('\n', i);
    return pdf.replace(i, fin - i, "20");
}

// What libqpdf's check (the command line's --check: syntax, cross-reference table, every
// stream decoded, every page's content parsed) says of the PDF; empty when it finds nothing.
QString verification(const QByteArray &pdf)
{
    QTemporaryFile fichier;
    if (!fichier.open() || fichier.write(pdf) != pdf.size() || !fichier.flush())
        return u"fichier temporaire"_s;
    std::ostringstream sortie;
    std::ostringstream erreurs;
    auto journal = QPDFLogger::create();
    journal->setOutputStreams(&sortie, &erreurs);
    QPDFJob travail;
    travail.setLogger(journal);
    const std::string nom = fichier.fileName().toStdString();
    const char *arguments[] = {"qpdf", "--check", nom.c_str(), nullptr};
    try {
        travail.initializeFromArgv(arguments);
        travail.run();
    } catch (const std::exception &e) {
        return QString::fromStdString(e.what());
    }
    if (travail.getExitCode() == 0)
        return {};
    return QString::fromStdString(sortie.str() + erreurs.str());
}

QString titre(const QByteArray &pdf)
{
    QPdfDocument document;
    if (!DocumentPDF::charger(document, pdf))
        return {};
    return document.metaData(QPdfDocument::MetaDataField::Title).toString();
}

} // namespace

// Joining PDFs: pages in order, an unreadable PDF skipped and named, wherever it stands. The
// PDFs this application writes are read directly, any other form by libqpdf: either way the
// result passes libqpdf's check.
class tst_FusionPDF : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fusionner_data()
    {
        QTest::addColumn<QList<QByteArray>>("pdfs");
        QTest::addColumn<QList<bool>>("directs");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QList<int>>("ignores");
        const QByteArray a = pdfEssai::pdf({u"A1"_s, u"A2"_s});
        const QByteArray b = pdfEssai::pdf({u"B1"_s});
        const QByteArray c = pdfEssai::pdf({u"C1"_s, u"C2"_s, u"C3"_s}, true);
        const QByteArray abime = "%PDF-1.4\nrien de lisible\n";
        QTest::newRow("rien") << QList<QByteArray>{} << QList<bool>{} << QStringList{}
                              << QList<int>{};
        QTest::newRow("un seul") << QList<QByteArray>{b} << QList<bool>{true}
                                 << QStringList{u"B1"_s} << QList<int>{};
        QTest::newRow("dans l'ordre")
            << QList<QByteArray>{a, b, c} << QList<bool>{true, true, true}
            << QStringList{u"A1"_s, u"A2"_s, u"B1"_s, u"C1"_s, u"C2"_s, u"C3"_s} << QList<int>{};
        // The first PDF unreadable: the others still make the document.
        QTest::newRow("premier illisible")
            << QList<QByteArray>{abime, a, QByteArray(), b} << QList<bool>{false, true, false, true}
            << QStringList{u"A1"_s, u"A2"_s, u"B1"_s} << QList<int>{0, 2};
        QTest::newRow("dernier illisible")
            << QList<QByteArray>{b, u"<html>erreur</html>"_s.toUtf8()} << QList<bool>{true, false}
            << QStringList{u"B1"_s} << QList<int>{1};
        QTest::newRow("aucun lisible")
            << QList<QByteArray>{abime, QByteArray()} << QList<bool>{false, false} << QStringList{}
            << QList<int>{0, 1};
        QTest::newRow("réécrit par libqpdf")
            << QList<QByteArray>{reecrit(a, qpdf_o_disable), b} << QList<bool>{true, true}
            << QStringList{u"A1"_s, u"A2"_s, u"B1"_s} << QList<int>{};
        // Forms libqpdf reads: it joins them all.
        QTest::newRow("objets compressés")
            << QList<QByteArray>{a, reecrit(b, qpdf_o_generate), c}
            << QList<bool>{true, false, true}
            << QStringList{u"A1"_s, u"A2"_s, u"B1"_s, u"C1"_s, u"C2"_s, u"C3"_s} << QList<int>{};
        QTest::newRow("table fausse")
            << QList<QByteArray>{tableFausse(a), b, abime} << QList<bool>{false, true, false}
            << QStringList{u"A1"_s, u"A2"_s, u"B1"_s} << QList<int>{2};
        // Truncated: libqpdf cannot rebuild what is missing.
        QTest::newRow("tronqué") << QList<QByteArray>{a, b.left(200), c}
                                 << QList<bool>{true, false, true}
                                 << QStringList{u"A1"_s, u"A2"_s, u"C1"_s, u"C2"_s, u"C3"_s}
                                 << QList<int>{1};
    }
    void fusionner()
    {
        QFETCH(QList<QByteArray>, pdfs);
        QFETCH(QList<bool>, directs);
        QFETCH(QStringList, pages);
        QFETCH(QList<int>, ignores);
        for (int i = 0; i < pdfs.size(); ++i)
            QVERIFY2(FusionPDF::Directe::lire(pdfs.at(i)).has_value() == directs.at(i),
                     qPrintable(QString::number(i)));
        const auto r = essai::attendre(FusionPDF::fusionner(pdfs));
        QVERIFY(r.reussi());
        QCOMPARE(r.valeur->ignores, ignores);
        if (pages.isEmpty()) {
            QVERIFY(r.valeur->pdf.isEmpty());
            return;
        }
        QCOMPARE(verification(r.valeur->pdf), QString());
        QCOMPARE(pdfEssai::pages(r.valeur->pdf), pages.size());
        QCOMPARE(pdfEssai::textesPages(r.valeur->pdf), pages);
    }

    // Every page keeps its size and the text of its strings and names; the document keeps the
    // first one's information (a title with the characters strings escape).
    void pagesEtInformations()
    {
        QByteArray premier;
        {
            QBuffer tampon(&premier);
            tampon.open(QIODevice::WriteOnly);
            QPdfWriter ecrivain(&tampon);
            ecrivain.setTitle(u"Relance (2) \\ 7 0 R"_s);
            ecrivain.setPageLayout(
                QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF()));
            QPainter peintre(&ecrivain);
            peintre.drawText(QPointF(40, 150), u"Lettre"_s);
        }
        const QByteArray second = pdfEssai::pdf({u"Facture"_s}, true);
        QVERIFY(FusionPDF::Directe::lire(premier));
        const FusionPDF::Resultat r = FusionPDF::fusionnerIci({premier, second, premier});
        QCOMPARE(verification(r.pdf), QString());
        QCOMPARE(titre(r.pdf), u"Relance (2) \\ 7 0 R"_s);
        QPdfDocument document;
        QVERIFY(DocumentPDF::charger(document, r.pdf));
        QCOMPARE(document.pageCount(), 3);
        const QSizeF a5 = QPageSize(QPageSize::A5).size(QPageSize::Point);
        const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
        QCOMPARE(document.pagePointSize(0).toSize(), a5.toSize());
        QCOMPARE(document.pagePointSize(1).toSize(), a4.transposed().toSize());
        QCOMPARE(document.pagePointSize(2).toSize(), a5.toSize());
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_FusionPDF)
#include "tst_FusionPDF.moc"
