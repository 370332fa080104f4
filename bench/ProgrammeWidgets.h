#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

// The main of a benchmark program that builds widgets: they need an application object, drawn
// offscreen so that no display is needed.
inline int executerBancsWidgets(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
