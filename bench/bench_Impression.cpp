// Printing a long document (40 pages of text and figures): to a PDF file, and to a CUPS queue
// started for the run, each off the main thread; reported, the whole time and the longest stall of
// the main thread (arret_max_ms, the longest gap between two ticks of a 1 ms timer). Against, in
// the same run: an idle event loop, and the former road, every page rasterised at 300 dpi on the
// main thread (its whole time is the stall); the pages drawn for a printer that cannot take a PDF,
// on the pool with their progress shown.
#include "ArretMax.h"
#include "FileCups.h"
#include "PdfEssai.h"

#include "impression/ImpressionService.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPdfDocument>
#include <QPrinter>
#include <QTemporaryDir>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

namespace {

constexpr int nombrePages = 40;

const QByteArray &document()
{
    static const QByteArray pdf = [] {
        QStringList pages;
        for (int i = 1; i <= nombrePages; ++i)
            pages.append(QStringLiteral("Facture F-2026-%1, page %2 sur %3").arg(i + 100).arg(i).arg(nombrePages));
        return pdfEssai::pdf(pages);
    }();
    return pdf;
}

QCoro::Task<> envoyer(std::shared_ptr<QPrinter> imprimante, std::optional<QString> *echec)
{
    QCoro::Task<std::optional<QString>> envoi =
        ImpressionService::envoyerPDF(document(), QStringLiteral("Long document"), imprimante);
    *echec = co_await std::move(envoi);
}

// Each iteration prints the whole document; reported: the longest stall over the iterations.
void imprimer(benchmark::State &etat, const std::function<std::shared_ptr<QPrinter>()> &imprimante)
{
    (void)document();
    arret::Arret pire;
    for (auto _ : etat) {
        std::optional<QString> echec;
        pire = arret::pire(pire, arret::mesurer(envoyer(imprimante(), &echec)));
        if (echec)
            etat.SkipWithError(echec->toStdString().c_str());
    }
    arret::rapporter(etat, pire);
}

void BM_ImpressionBoucleAuRepos(benchmark::State &etat)
{
    arret::Arret pire;
    for (auto _ : etat)
        pire = arret::pire(pire, arret::mesurer(arret::repos(500)));
    arret::rapporter(etat, pire);
}

void BM_ImpressionFichierPDF(benchmark::State &etat)
{
    QTemporaryDir dossier;
    imprimer(etat, [&] {
        auto p = std::make_shared<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(dossier.filePath(QStringLiteral("sortie.pdf")));
        return p;
    });
}

// Started before anything asks CUPS for its printers: libcups keeps the first server it reached.
FileCups *cups = nullptr;

void BM_ImpressionQueueCups(benchmark::State &etat)
{
    if (!cups) {
        etat.SkipWithError("pas de CUPS d'essai");
        return;
    }
    imprimer(etat, [] {
        auto p = std::make_shared<QPrinter>(QPrinter::HighResolution);
        p->setPrinterName(FileCups::queue());
        return p;
    });
}

// The former road: every page rasterised on the main thread.
void BM_ImpressionDessineeFilPrincipal(benchmark::State &etat)
{
    QTemporaryDir dossier;
    QPdfDocument pdf;
    DocumentPDF::charger(pdf, document());
    for (auto _ : etat) {
        QPrinter p(QPrinter::HighResolution);
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(dossier.filePath(QStringLiteral("dessine.pdf")));
        QElapsedTimer t;
        t.start();
        const qint64 cpu = arret::cpuFil();
        ImpressionService::dessinerPages(pdf, p);
        arret::rapporter(etat, {double(t.nsecsElapsed()) / 1e6, double(arret::cpuFil() - cpu) / 1e6});
    }
}

QCoro::Task<> dessinerSurReserve(QWidget *fenetre, QString fichier)
{
    const auto suivi = std::make_shared<SuiviImpression>();
    ImpressionService::montrerAvancement(*suivi, fenetre, QStringLiteral("Long document"));
    SuiviImpression *const s = suivi.get();
    const QFuture<void> dessin = QtConcurrent::run([s, fichier] {
        QPdfDocument pdf;
        DocumentPDF::charger(pdf, document());
        QPrinter p(QPrinter::HighResolution);
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(fichier);
        ImpressionService::dessinerPages(pdf, p, *s);
    });
    co_await dessin;
}

// The pages drawn for a printer that cannot take a PDF: on the pool, the progress dialog
// following them on the main thread.
void BM_ImpressionDessineeSurReserve(benchmark::State &etat)
{
    QTemporaryDir dossier;
    QWidget fenetre;
    fenetre.resize(800, 600);
    fenetre.show();
    arret::Arret pire;
    for (auto _ : etat)
        pire = arret::pire(pire, arret::mesurer(dessinerSurReserve(&fenetre, dossier.filePath(QStringLiteral("reserve.pdf")))));
    arret::rapporter(etat, pire);
}

BENCHMARK(BM_ImpressionBoucleAuRepos)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImpressionFichierPDF)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImpressionQueueCups)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImpressionDessineeFilPrincipal)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImpressionDessineeSurReserve)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    FileCups file;
    if (file.demarrer())
        cups = &file;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
