#pragma once
// A headless main window stand-in with the root's properties and show
// callbacks, the UI globals, and an event-loop wait.
#include "device_info_model.h"
#include "handlers/device_model.h"
#include "device_state.h"
#include "shared_globals.h"
#include "window/main_window.h"
#include "common/log.h"
#include "device/timing.h"

#include <QGuiApplication>
#include <QObject>

#include <spdlog/sinks/base_sink.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vurnal::handlers::testing {

// argc and argv are static because QCoreApplication keeps referring to them for its whole
// lifetime. An existing application is reused. The offscreen platform must be set before
// construction so that no display is needed. The application object is deliberately kept alive
// until the process exits.
inline void ensure_app() {
    static int argc = 1;
    static char name[] = "handlers_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(argc, argv);
}

// Events are processed before each check, so a queued closure runs before the predicate looks at
// its result. Polling happens every 5 ms. After the deadline the predicate is checked once more,
// so a condition that became true during the last sleep still counts. A zero limit means a single
// check.
inline bool wait_until(const std::function<bool()>& pred, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents();
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return pred();
}

// The root of the window as the handlers see it; every show callback is recorded.
class TestRoot : public QObject {
    Q_OBJECT
    Q_PROPERTY(int fetched_event_count MEMBER fetched_event_count)
    Q_PROPERTY(int invalid_event_count MEMBER invalid_event_count)
    Q_PROPERTY(int connected_device_count MEMBER connected_device_count)
    Q_PROPERTY(int fetched_device_count MEMBER fetched_device_count)
    Q_PROPERTY(bool fetch_several_devices MEMBER fetch_several_devices)
    Q_PROPERTY(QString fetch_device_name MEMBER fetch_device_name)
    Q_PROPERTY(QString fetch_failure_cause MEMBER fetch_failure_cause)
    // The configuration gates the logic writes.
    Q_PROPERTY(bool config_gate_a MEMBER config_gate_a)
    Q_PROPERTY(bool config_gate_b MEMBER config_gate_b)
    Q_PROPERTY(bool config_gate_c MEMBER config_gate_c)

public:
    // The gates start closed; a test opens a gate by setting its field before the handler that
    // reads it runs.
    bool config_gate_a = false;
    bool config_gate_b = false;
    bool config_gate_c = false;

public:
    // Each signal is turned into one entry of the form "kind:arguments". For example,
    // show_time_sync_popup("OK", "dev") becomes "time_sync:OK,dev". When a signal is emitted on
    // the root's own thread, the entry is appended before the emit returns.
    TestRoot() {
        connect(this, &TestRoot::show_new_tag_popup, this,
                [this](const QString& t, const QString& d) { record("new_tag:" + t + "," + d); });
        connect(this, &TestRoot::show_clear_recorder_data_popup, this,
                [this](const QString& c) { record("erase:" + c); });
        connect(this, &TestRoot::show_wifi_result_popup, this, [this](const QString& c) { record("wifi:" + c); });
        connect(this, &TestRoot::show_time_sync_popup, this,
                [this](const QString& c, const QString& d) { record("time_sync:" + c + "," + d); });
        connect(this, &TestRoot::show_firmware_update_failed_popup, this,
                [this](const QString& m) { record("ota_failed:" + m); });
        connect(this, &TestRoot::show_firmware_update_complete_popup, this,
                [this](const QString& m) { record("ota_done:" + m); });
        connect(this, &TestRoot::events_ready, this, [this] { record("events_ready"); });
        connect(this, &TestRoot::show_events_fetch_failed_popup, this, [this] { record("fetch_failed"); });
        connect(this, &TestRoot::show_events_fetch_failed_popup_if_pending, this, [this] { record("fetch_step_done"); });
    }
    // A value of -1 means no handler has written the property yet, so a test can tell "set to
    // zero" apart from "never set".
    int fetched_event_count = -1;
    int invalid_event_count = -1;
    int connected_device_count = -1;
    int fetched_device_count = -1;
    bool fetch_several_devices = false;
    QString fetch_device_name;
    QString fetch_failure_cause;
    std::vector<std::string> calls;

Q_SIGNALS:
    void show_new_tag_popup(const QString& tag, const QString& device);
    void show_clear_recorder_data_popup(const QString& code);
    void show_wifi_result_popup(const QString& code);
    void show_time_sync_popup(const QString& code, const QString& device);
    void show_firmware_update_failed_popup(const QString& mac);
    void show_firmware_update_complete_popup(const QString& mac);
    void events_ready();
    void show_events_fetch_failed_popup();
    void show_events_fetch_failed_popup_if_pending();

private:
    void record(const QString& s) { calls.push_back(s.toStdString()); }
};

// The globals, the window handle and the device model over a root of type R.
template <class R>
struct BasicWindow {
    BasicWindow() { ensure_app(); }
    // root must come first: globals and window are built from &root, and model is built from
    // &window. Reordering these members would pass pointers to objects that are not yet
    // constructed.
    R root;
    globals::SharedGlobals globals{&root};
    window::MainWindow window{&root};
    std::shared_ptr<DeviceModel> model = std::make_shared<DeviceModel>(&window);

    globals::DeviceState& state() { return *globals.device_state(); }
    globals::DeviceInfoModel& devices() { return *globals.device_state()->devices(); }
    // An unknown id returns a function-static default DeviceInfo instead of failing, so a check on
    // a missing row fails on its field values.
    const device::DeviceInfo& row(const std::string& id) {
        static const device::DeviceInfo none;
        auto i = devices().index_of(id);
        return i ? *devices().row(*i) : none;
    }
};
using Window = BasicWindow<TestRoot>;

// The defaults are model 563 and order number 0. Battery and CSV tests pass a non-zero order,
// which a result's tag must match.
inline device::DeviceInfo make_row(const std::string& id, int32_t link, bool usb, int32_t model = 563,
                                   int32_t order = 0) {
    device::DeviceInfo r;
    r.id = id;
    r.usb_link_kind = link;
    r.usb_connected = usb;
    r.model_code = model;
    r.order_number = order;
    return r;
}

// Lines of the root logger ("zenthrovak_orvinkast") while it lives.
class LogCapture {
public:
    // The sink is attached to the shared logger in the constructor and removed by pointer in the
    // destructor. Lines logged outside this object's lifetime are not captured.
    LogCapture() : sink_(std::make_shared<Sink>()) { vurnal::log::get()->sinks().push_back(sink_); }
    ~LogCapture() {
        auto& sinks = vurnal::log::get()->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
    }
    // The lines are copied under the sink's lock, so callers get a snapshot that a concurrent log
    // write cannot change while they read it.
    std::vector<std::string> lines() const {
        std::lock_guard lock(sink_->m);
        return sink_->lines;
    }
    bool has(const std::string& line) const {
        const auto l = lines();
        return std::find(l.begin(), l.end(), line) != l.end();
    }
    size_t count_starting(const std::string& prefix) const {
        size_t n = 0;
        // rfind(prefix, 0) == 0 is a starts-with test. For lines "a1", "b", "a2" and prefix "a",
        // the count is 2.
        for (const auto& l : lines()) n += l.rfind(prefix, 0) == 0;
        return n;
    }

private:
    // base_sink already serialises sink_it_ calls against each other. The extra mutex m also
    // guards lines against readers calling lines() from the test thread.
    struct Sink final : spdlog::sinks::base_sink<std::mutex> {
        std::mutex m;
        std::vector<std::string> lines;
        void sink_it_(const spdlog::details::log_msg& msg) override {
            std::lock_guard lock(m);
            lines.emplace_back(msg.payload.data(), msg.payload.size());
        }
        void flush_() override {}
    };
    std::shared_ptr<Sink> sink_;
};

// Short USB pauses for tests that run the USB worker against the simulator;
// `deadline` bounds every answer.
inline void use_short_usb_timings(device::Ms deadline) {
    // This changes process-wide timings and does not restore them. Every later test in the same
    // process sees the shortened deadlines.
    device::UsbTimings& t = device::usb_timings();
    t.answer_deadline = deadline;
    t.erase_deadline = deadline;
    t.cdc_event_deadline = deadline;
    t.port_read_timeout = device::Ms{100};
    t.retry_pause = device::Ms{20};
    t.write_pause_unit = device::Ms{5};
    t.chunk_retry_pause = device::Ms{5};
    t.cdc_probe_settle = device::Ms{30};
}

}  // namespace vurnal::handlers::testing
