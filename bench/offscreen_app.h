#pragma once
// The offscreen QGuiApplication that benchmarks of the UI thread's models run
// in: made on first use and kept to the end of the program.
#include <QGuiApplication>

inline void ensure_offscreen_app() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(argc, argv);
}
