// Images joined to a request: a 6000 × 4000 photo and a transparent 4000 × 4000 PNG, read,
// reduced and encoded on the pool while the main thread keeps turning (its longest stretch
// without a turn is the figure: on the wall clock, and in its own processor time, which the
// machine's other load does not stretch), against the same preparation done on the main thread.
#include "agenda/ImagesRetour.h"
#include "agenda/RetoursView.h"

#include "Attente.h"
#include "EtirementPrincipal.h"
#include "ProgrammeWidgets.h"

#include <benchmark/benchmark.h>

#include <QPainter>
#include <QRadialGradient>
#include <QTemporaryDir>

namespace {

QTemporaryDir &dossier()
{
    static QTemporaryDir d;
    return d;
}

// A photo-like picture: gradients and fine detail, so that the JPEG is as heavy as a real one.
QString photo()
{
    static const QString chemin = [] {
        QImage image(6000, 4000, QImage::Format_RGB32);
        QPainter p(&image);
        QLinearGradient ciel(0, 0, 0, 4000);
        ciel.setColorAt(0, QColor(70, 120, 200));
        ciel.setColorAt(1, QColor(220, 200, 150));
        p.fillRect(image.rect(), ciel);
        quint32 graine = 7;
        for (int i = 0; i < 4000; ++i) {
            graine = graine * 1664525u + 1013904223u;
            p.setPen(QColor::fromRgb(graine | 0xff000000u));
            p.drawLine(int(graine % 6000), int((graine >> 8) % 4000), int((graine >> 4) % 6000),
                       int((graine >> 12) % 4000));
        }
        p.end();
        const QString f = dossier().filePath(QStringLiteral("photo.jpg"));
        image.save(f, "JPEG", 92);
        return f;
    }();
    return chemin;
}

QString pngTransparent()
{
    static const QString chemin = [] {
        QImage image(4000, 4000, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        QRadialGradient g(2000, 2000, 1800);
        g.setColorAt(0, QColor(200, 40, 40, 255));
        g.setColorAt(1, QColor(40, 40, 200, 0));
        p.fillRect(image.rect(), g);
        p.end();
        const QString f = dossier().filePath(QStringLiteral("transparent.png"));
        image.save(f, "PNG");
        return f;
    }();
    return chemin;
}

// Joins the file through the window, as "Joindre…" does, and measures the longest time the main
// thread went without turning (a 1 ms timer's worst gap).
void joindre(benchmark::State &state, const QString &fichier)
{
    double pire = 0;
    double travail = 0;
    for (auto _ : state) {
        RetoursView vue(RetoursView::Environnement{});
        EtirementPrincipal etirement;
        attente::attendre(vue.joindreFichiers({fichier}, false));
        etirement.arret();
        if (vue.etat().jointes().size() != 1)
            state.SkipWithError("image non jointe");
        pire = std::max(pire, etirement.ms());
        travail = std::max(travail, etirement.travailMs());
    }
    state.counters["etirement_max_ms"] = pire;
    state.counters["travail_max_ms"] = travail;
}

void BM_PhotoJointe(benchmark::State &state)
{
    joindre(state, photo());
}
BENCHMARK(BM_PhotoJointe)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PngTransparentJoint(benchmark::State &state)
{
    joindre(state, pngTransparent());
}
BENCHMARK(BM_PngTransparentJoint)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same preparation on the main thread: the stretch the window would freeze for.
void BM_PhotoSurLeFilPrincipal(benchmark::State &state)
{
    const QString f = photo();
    for (auto _ : state)
        benchmark::DoNotOptimize(ImagesRetour::preparerFichiers({f}));
}
BENCHMARK(BM_PhotoSurLeFilPrincipal)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PngSurLeFilPrincipal(benchmark::State &state)
{
    const QString f = pngTransparent();
    for (auto _ : state)
        benchmark::DoNotOptimize(ImagesRetour::preparerFichiers({f}));
}
BENCHMARK(BM_PngSurLeFilPrincipal)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return executerBancsWidgets(argc, argv);
}
