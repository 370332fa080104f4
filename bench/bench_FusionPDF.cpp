// Joining the PDFs of a grouped print: FusionPDF against libqpdf's bare page copy of the same
// bytes (the floor: open each document, append its pages, write once).

#define POINTERHOLDER_TRANSITION 4

#include "impression/FusionPDF.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>
#include <vector>

namespace {

// Fifty invoices of one or two pages: a header, twelve lines, totals.
QList<QByteArray> factures()
{
    QList<QByteArray> r;
    for (int f = 0; f < 50; ++f) {
        QByteArray octets;
        QBuffer tampon(&octets);
        tampon.open(QIODevice::WriteOnly);
        QPdfWriter ecrivain(&tampon);
        // At 72 dpi one painter unit is one point, so the A4 page is about 595 by 842 units and
        // the rules ending at x = 555 stay on it.
        ecrivain.setResolution(72);
        ecrivain.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter p(&ecrivain);
        // Even numbers get one page and odd ones two, so the fifty documents hold 75 pages.
        const int pages = 1 + f % 2;
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                ecrivain.newPage();
            p.drawText(QPointF(40, 60),
                       QStringLiteral("Facture F2026-%1").arg(f, 4, 10, QLatin1Char('0')));
            for (int l = 0; l < 12; ++l) {
                // Baselines run from 140 to 382 (140 + 11 * 22), which leaves the total at 460
                // clear of the last line.
                const qreal y = 140 + l * 22;
                p.drawText(QPointF(40, y),
                           QStringLiteral("Article %1 — désignation longue").arg(l));
                p.drawText(QPointF(420, y), QStringLiteral("%1,00 €").arg(10 * l + f));
                p.drawLine(QPointF(40, y + 6), QPointF(555, y + 6));
            }
            p.drawText(QPointF(420, 460), QStringLiteral("Total TTC 1 234,56 €"));
        }
        // The end of the PDF is written when the painter finishes, so the bytes are complete only
        // after this call and must not be copied earlier.
        p.end();
        r.append(octets);
    }
    return r;
}

const QList<QByteArray> &donnees()
{
    static const QList<QByteArray> d = factures();
    return d;
}

void Fusion(benchmark::State &etat)
{
    for (auto _ : etat) {
        const FusionPDF::Resultat r = FusionPDF::fusionnerIci(donnees());
        benchmark::DoNotOptimize(r.pdf.size());
    }
}
BENCHMARK(Fusion)->Unit(benchmark::kMillisecond);

void CopieQpdfNue(benchmark::State &etat)
{
    for (auto _ : etat) {
        QPDF sortie;
        sortie.emptyPDF();
        QPDFPageDocumentHelper cible(sortie);
        // Page contents copied from another document can be read as late as write(), so the
        // sources stay alive here until then. processMemoryFile also reads the caller's bytes
        // without copying them; the static list behind donnees() keeps those in place.
        std::vector<std::unique_ptr<QPDF>> sources;
        for (const QByteArray &pdf : donnees()) {
            auto source = std::make_unique<QPDF>();
            source->processMemoryFile("f", pdf.constData(), size_t(pdf.size()));
            for (auto &page : QPDFPageDocumentHelper(*source).getAllPages())
                cible.addPage(page, false);
            sources.push_back(std::move(source));
        }
        // Memory output has to be chosen before write(), and the buffer can be fetched only after
        // it.
        QPDFWriter ecrivain(sortie);
        ecrivain.setOutputMemory();
        ecrivain.write();
        benchmark::DoNotOptimize(ecrivain.getBufferSharedPointer()->getSize());
    }
}
BENCHMARK(CopieQpdfNue)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // QPdfWriter needs a GUI application for its fonts; no window is opened.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Generates the documents before any timing starts, and after the application exists, since
    // drawing text needs its fonts.
    donnees();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
