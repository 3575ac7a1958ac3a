#pragma once
// A Qt application for tests whose workers post to the UI thread, and a
// bounded wait that runs the queued closures.
#include <QCoreApplication>

#include <chrono>
#include <functional>
#include <thread>

namespace vurnal::testing {

inline QCoreApplication& test_app() {
    static int argc = 1;
    static char name[] = "net_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

// Runs posted closures until pred holds or the time is up (generous: 20 s).
inline bool pump_until(const std::function<bool()>& pred,
                       std::chrono::milliseconds limit = std::chrono::milliseconds(20000)) {
    test_app();
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents();
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    QCoreApplication::processEvents();
    return pred();
}

// Runs posted closures for a short while (to see that nothing more arrives).
inline void pump_for(std::chrono::milliseconds d) {
    pump_until([] { return false; }, d);
}

}  // namespace vurnal::testing
