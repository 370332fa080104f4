#include "EnvironnementEssai.h"
#include "FileCups.h"
#include "PdfEssai.h"

#include "impression/ImpressionCups.h"
#include "impression/ImpressionService.h"

#include "Attente.h"

#include <QPrinter>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

// Printing hands the PDF to a real CUPS queue (a scheduler started by the test): the job's
// document read back is the PDF as it was, its copies and page ranges given as job options.
class tst_ImpressionCups : public QObject
{
    Q_OBJECT

    FileCups cups;

private Q_SLOTS:
    void initTestCase()
    {
        if (!cups.demarrer())
            QSKIP(qPrintable(u"Pas de CUPS d'essai : "_s + cups.raison()));
    }

    void laQueuePrendLePDF() { QVERIFY(ImpressionCups::accepteLePDF(FileCups::queue())); }

    void queueInconnue()
    {
        QVERIFY(!ImpressionCups::accepteLePDF(u"absente"_s));
        QTemporaryDir dossier;
        const QString fichier = dossier.filePath(u"f.pdf"_s);
        QFile f(fichier);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(pdfEssai::pdf({u"un"_s}));
        f.close();
        const auto r = ImpressionCups::envoyer({u"absente"_s, fichier, u"x"_s, 1, {}});
        QVERIFY(std::holds_alternative<QString>(r));
        QVERIFY(!std::get<QString>(r).isEmpty());
    }

    // The printer's choices become the job's: its queue, copies and page ranges.
    void travailDeLImprimante()
    {
        QPrinter imprimante;
        imprimante.setPrinterName(FileCups::queue());
        imprimante.setDocName(u"Facture F-12"_s);
        imprimante.setCopyCount(2);
        imprimante.setPrintRange(QPrinter::PageRange);
        QPageRanges pages;
        pages.addRange(2, 3);
        imprimante.setPageRanges(pages);
        const ImpressionCups::Travail t = ImpressionService::travailCups(imprimante, u"/x.pdf"_s);
        QCOMPARE(t.destination, FileCups::queue());
        QCOMPARE(t.fichier, u"/x.pdf"_s);
        QCOMPARE(t.titre, u"Facture F-12"_s);
        QCOMPARE(t.copies, 2);
        QCOMPARE(t.pages, u"2-3"_s);
        imprimante.setPrintRange(QPrinter::AllPages);
        QCOMPARE(ImpressionService::travailCups(imprimante, {}).pages, QString());
    }

    // The whole road off the main thread: the PDF reaches the queue as it is.
    void impressionLue()
    {
        const QByteArray pdf = pdfEssai::pdf({u"Page un"_s, u"Page deux"_s, u"Page trois"_s});
        auto imprimante = std::make_shared<QPrinter>();
        imprimante->setPrinterName(FileCups::queue());
        imprimante->setDocName(u"Trois pages"_s);
        imprimante->setCopyCount(2);
        imprimante->setPrintRange(QPrinter::PageRange);
        QPageRanges pages;
        pages.addRange(2, 3);
        imprimante->setPageRanges(pages);
        const auto r = essai::attendre(ImpressionService::envoyerPDF(pdf, u"Trois pages"_s, imprimante));
        QVERIFY(r.reussi());
        QVERIFY2(!*r.valeur, qPrintable(r.valeur->value_or(QString())));
        QTRY_VERIFY_WITH_TIMEOUT(!cups.document(1).isEmpty(), 10000);
        QCOMPARE(cups.document(1), pdf);
        QCOMPARE(pdfEssai::textesPages(cups.document(1)),
                 (QStringList{u"Page un"_s, u"Page deux"_s, u"Page trois"_s}));
        const QStringList options = cups.options(1).split(u'\n');
        QCOMPARE(options.value(0), u"2"_s);
        QVERIFY2(options.value(1).contains(u"page-ranges=2-3"_s), qPrintable(options.value(1)));
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ImpressionCups)
#include "tst_ImpressionCups.moc"
