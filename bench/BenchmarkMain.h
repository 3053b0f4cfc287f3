/*
 * Defines a macro that expands to a benchmark program's main. It points Qt at the offscreen
 * platform and turns high-DPI scaling off before the QApplication is built, so no display is
 * needed. It then registers the face substitutes and hands the command line to Google Benchmark,
 * which runs every registered benchmark.
 */
#pragma once

// The main of a benchmark program that needs Qt: a QApplication on the headless platform with
// the stand-in faces registered, then every registered benchmark.

#include "FontSubstitutes.h"

#include <QApplication>
#include <benchmark/benchmark.h>

// Qt is given a count of one, so it reads only argv[0] and leaves every flag for
// benchmark::Initialize. Both variables must be set before the QApplication reads them.
#define NUBIREKA_BENCHMARK_MAIN()                                                                  \
    int main(int argc, char** argv) {                                                              \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                   \
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");                                                 \
        int qtArgumentCount = 1;                                                                   \
        QApplication application(qtArgumentCount, argv);                                           \
        RegisterFontSubstitutes();                                                                 \
        benchmark::Initialize(&argc, argv);                                                        \
        benchmark::RunSpecifiedBenchmarks();                                                       \
        benchmark::Shutdown();                                                                     \
        return 0;                                                                                  \
    }
