#pragma once
// Shared helpers of the clock and desk-reader tests.
#include <QCoreApplication>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/log.h"
#include "device/time/mono_clock.h"
#include "device/time/time_ports.h"

namespace vurnal::device::test {

// Collects "LEVEL|message" lines of one logger while alive.
class LogCapture {
public:
    explicit LogCapture(std::string_view target) : logger_(log::get(target)) {
        sink_ = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256);
        sink_->set_pattern("%l|%v");
        logger_->sinks().push_back(sink_);
        old_level_ = logger_->level();
        logger_->set_level(spdlog::level::debug);
    }
    ~LogCapture() {
        auto& s = logger_->sinks();
        s.erase(std::remove(s.begin(), s.end(), sink_), s.end());
        logger_->set_level(old_level_);
    }
    std::vector<std::string> lines() const { return sink_->last_formatted(); }
    bool contains(const std::string& line) const {
        for (const auto& l : lines())
            if (l.find(line) != std::string::npos) return true;
        return false;
    }

private:
    std::shared_ptr<spdlog::logger> logger_;
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
    spdlog::level::level_enum old_level_;
};

// Installs a test monotonic clock as the process clock while alive.
class MonoClockScope {
public:
    MonoClockScope() : clock(std::make_shared<TestMonotonicClock>()) { set_process_mono_clock(clock); }
    ~MonoClockScope() { set_process_mono_clock(nullptr); }
    std::shared_ptr<TestMonotonicClock> clock;
};

// A QCoreApplication for tests that post to the UI thread.
inline QCoreApplication& test_app() {
    static int argc = 1;
    static char name[] = "device_time_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? QCoreApplication::instance()
                                                                 : new QCoreApplication(argc, argv);
    return *app;
}

inline void run_ui_queue() {
    test_app();
    QCoreApplication::processEvents();
}

}  // namespace vurnal::device::test
