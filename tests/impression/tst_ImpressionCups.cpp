#include "EnvironnementEssai.h"
#include "FileCups.h"
#include "PdfEssai.h"

#include "impression/ImpressionCups.h"
#include "impression/ImpressionService.h"

#include "Attente.h"

#include <QPdfDocument>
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

    // The road of a printer that cannot take a PDF: the pages drawn, then one job with the
    // printer's options; cancelled after its first page, no job at all and no failure.
    void pagesDessinees_data()
    {
        QTest::addColumn<int>("annulerApres");
        QTest::newRow("jusqu'au bout") << -1;
        QTest::newRow("annulé après la première page") << 1;
    }
    void pagesDessinees()
    {
        QFETCH(int, annulerApres);
        QPdfDocument document;
        QVERIFY(DocumentPDF::charger(document, pdfEssai::pdf({u"un"_s, u"deux"_s, u"trois"_s})));
        QPrinter imprimante(QPrinter::ScreenResolution);
        imprimante.setPrinterName(FileCups::queue());
        imprimante.setCopyCount(2);
        QTemporaryDir dossier;
        const QString fichier = dossier.filePath(u"dessin.pdf"_s);
        SuiviImpression suivi;
        connect(&suivi, &SuiviImpression::avance, this, [&suivi, annulerApres](int faites) {
            if (faites == annulerApres)
                suivi.annuler();
        });
        const QStringList avant = cups.travaux();
        const auto echec = ImpressionService::imprimerDessin(
            document, imprimante, ImpressionService::travailCups(imprimante, fichier), suivi);
        QVERIFY2(!echec, qPrintable(echec.value_or(QString())));
        QVERIFY(!QFile::exists(fichier));
        const QStringList apres = cups.travaux();
        if (annulerApres >= 0) {
            QCOMPARE(apres, avant);
            return;
        }
        QCOMPARE(apres.size(), avant.size() + 1);
        const int numero = avant.size() + 1;
        // The options are written last.
        QTRY_VERIFY_WITH_TIMEOUT(!cups.options(numero).isEmpty(), 10000);
        QCOMPARE(pdfEssai::pages(cups.document(numero)), 3);
        QCOMPARE(cups.options(numero).split(u'\n').value(0), u"2"_s);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ImpressionCups)
#include "tst_ImpressionCups.moc"
