#pragma once

#include "Reglages.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

// The main of a benchmark program over the test server: a home of its own, so that the caches,
// the user defaults and the secrets never touch the user's; widgets drawn offscreen.
// `avantFin`: what a program keeps for all its benchmarks (a window, a server) goes there, while
// the application still stands; `apresApplication`: what the benchmarks need of the application
// once it stands (the documents' fonts).
template <typename Application>
int executerBancsIsoles(int argc, char **argv, const std::function<void()> &avantFin = {},
                        const std::function<void()> &apresApplication = {})
{
    QTemporaryDir maison;
    const QByteArray chemin = QFile::encodeName(maison.path());
    qputenv("HOME", chemin);
    qputenv("XDG_CACHE_HOME", chemin + "/.cache");
    qputenv("XDG_CONFIG_HOME", chemin + "/.config");
    qputenv("XDG_DATA_HOME", chemin + "/.local/share");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    Reglages::utiliserFichier(maison.path() + QStringLiteral("/reglages.ini"));
    if (apresApplication)
        apresApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (avantFin)
        avantFin();
    return 0;
}
