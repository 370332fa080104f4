// A phone picture (4000×3000 JPEG) as a product's media preview: the server's reply read, the
// picture decoded and shown in the preview area. Reported: the longest stall of the main thread
// (arret_max_ms) on the window's road (the reply read and the picture decoded at preview size on
// the pool, then shown), against the former road (the reply read on the main thread, the picture
// decoded at full size on the pool, then turned into a pixmap and scaled there), and against an
// idle event loop; the main thread's own work in that stretch (cpu_max_ms); the memory the kept
// picture takes on each road.
#include "ArretMax.h"

#include "Echanges.h"
#include "produits/ProduitService.h"
#include "produits/ZoneApercuMedia.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QRandomGenerator>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

namespace {

// A reply carrying a photo-like JPEG: soft gradients with grain, as a camera writes them.
const QByteArray &reponsePhoto()
{
    static const QByteArray reponse = [] {
        QImage image(4000, 3000, QImage::Format_RGB32);
        QRandomGenerator g(12);
        for (int y = 0; y < image.height(); ++y) {
            auto *ligne = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int grain = int(g.bounded(24));
                ligne[x] = qRgb((x / 16 + grain) % 256, (y / 12 + grain) % 256, ((x + y) / 28) % 256);
            }
        }
        QByteArray jpeg;
        QBuffer b(&jpeg);
        b.open(QIODevice::WriteOnly);
        image.save(&b, "JPG", 90);
        return QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("image")},
                                         {QStringLiteral("data"), QString::fromLatin1(jpeg.toBase64())},
                                         {QStringLiteral("taille"), double(jpeg.size())}})
            .toJson(QJsonDocument::Compact);
    }();
    return reponse;
}

// The preview area at the size it has in the product window.
struct Zone
{
    ZoneApercuMedia zone;
    Zone()
    {
        zone.resize(420, 360);
        zone.show();
    }
};

QCoro::Task<qsizetype> routeFenetre(ZoneApercuMedia *zone)
{
    const QFuture<std::optional<ProduitService::ApercuMedia>> lecture =
        QtConcurrent::run(&ProduitService::ApercuMedia::lire, reponsePhoto());
    const std::optional<ProduitService::ApercuMedia> apercu = co_await lecture;
    zone->montrerImage(apercu->image);
    co_return apercu->image.sizeInBytes();
}

ProduitService::ApercuMedia decoderEnGrand(ProduitService::ApercuMedia a)
{
    a.octets = QByteArray::fromBase64(a.data->toLatin1());
    QBuffer tampon(&a.octets);
    tampon.open(QIODevice::ReadOnly);
    QImageReader lecteur(&tampon);
    lecteur.setAllocationLimit(256);
    a.image = lecteur.read();
    return a;
}

QCoro::Task<qsizetype> routeAncienne(ZoneApercuMedia *zone)
{
    const std::optional<ProduitService::ApercuMedia> brut =
        ProduitService::ApercuMedia::depuisJSON(Echanges::json(reponsePhoto()));
    const QFuture<ProduitService::ApercuMedia> decodage = QtConcurrent::run(&decoderEnGrand, *brut);
    const ProduitService::ApercuMedia apercu = co_await decodage;
    zone->montrerImage(apercu.image);
    co_return apercu.image.sizeInBytes();
}

using Route = QCoro::Task<qsizetype> (*)(ZoneApercuMedia *);

QCoro::Task<> montrer(Route route, ZoneApercuMedia *zone, qsizetype *octets)
{
    QCoro::Task<qsizetype> t = route(zone);
    *octets = co_await std::move(t);
}

void apercu(benchmark::State &etat, Route route)
{
    Zone z;
    (void)reponsePhoto();
    arret::Arret pire;
    qsizetype octets = 0;
    for (auto _ : etat) {
        z.zone.montrerChargement();
        pire = arret::pire(pire, arret::mesurer(montrer(route, &z.zone, &octets)));
    }
    arret::rapporter(etat, pire);
    etat.counters["image_Mo"] = double(octets) / 1e6;
}

void BM_ApercuBoucleAuRepos(benchmark::State &etat)
{
    arret::Arret pire;
    for (auto _ : etat)
        pire = arret::pire(pire, arret::mesurer(arret::repos(300)));
    arret::rapporter(etat, pire);
}

void BM_ApercuPhotoAncien(benchmark::State &etat) { apercu(etat, routeAncienne); }
void BM_ApercuPhotoFenetre(benchmark::State &etat) { apercu(etat, routeFenetre); }

BENCHMARK(BM_ApercuBoucleAuRepos)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ApercuPhotoFenetre)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ApercuPhotoAncien)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
