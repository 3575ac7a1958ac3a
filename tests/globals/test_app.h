#pragma once
// One QGuiApplication for the whole test executable.
#include <QGuiApplication>

namespace vurnal::globals::test {

inline QGuiApplication& app() {
    static int argc = 1;
    static char name[] = "test_globals";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* instance = new QGuiApplication(argc, argv);
    return *instance;
}

}  // namespace vurnal::globals::test
