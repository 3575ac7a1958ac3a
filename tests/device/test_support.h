/*
 * Provides the recorder-link tests with a Qt application, shortened timings, a polling wait that
 * pumps the event loop, and recording fakes for the UI sink, the database port and the time-sync
 * job. ensure_app has to run before a poster is built or wait_until is called. use_short_timings
 * resets the process-wide usb_timings(), so each test starts from the same values. Tests match the
 * sink's "name:args" strings exactly with has or by prefix with count_prefix, and a few calls also
 * keep their payloads for inspection.
 */
#pragma once
// Shared helpers of the recorder-link tests: short timings, a recording UI
// sink, a simple time-sync job and an event-loop wait.
#include "device/ports.h"
#include "device/time_sync_port.h"
#include "device/timing.h"
#include "device/ui_sink.h"

#include <QCoreApplication>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vurnal::device::testing {

// One application object for the whole test process (the posting helper needs it).
inline void ensure_app() {
    // Static because Qt keeps references to argc and argv for as long as the application lives.
    static int argc = 1;
    static char name[] = "device_test";
    static char* argv[] = {name, nullptr};
    // The static initializer runs once per process, and it creates nothing if an application
    // object already exists.
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

// The idle periods keep their defaults; a test that changes them gets them back here.
inline void use_short_timings() {
    UsbTimings& t = usb_timings();
    // Assigning a default UsbTimings first undoes whatever an earlier test changed, such as
    // hid_scan_every, before the values below are shortened.
    t = UsbTimings{};
    t.answer_deadline = Ms{800};
    t.erase_deadline = Ms{800};
    t.hid_event_deadline = Ms{800};
    t.cdc_event_deadline = Ms{800};
    t.hid_single_read = Ms{100};
    t.port_read_timeout = Ms{100};
    t.ota_start_timeout = Ms{800};
    // Deadlines stay at 800 ms, long enough for the fakes, while the pauses drop to a few
    // milliseconds and most settle waits to zero.
    t.retry_pause = Ms{20};
    t.write_pause_unit = Ms{5};
    t.chunk_retry_pause = Ms{5};
    t.hid_probe_settle = Ms{0};
    t.hid_open_settle = Ms{0};
    t.cdc_probe_settle = Ms{30};
    t.ota_start_pause = Ms{5};
    t.ota_block_pause = Ms{1};
    // Three Wi-Fi check intervals, rising through 10, 20 and 30 ms.
    t.wifi_checks[0] = Ms{10};
    t.wifi_checks[1] = Ms{20};
    t.wifi_checks[2] = Ms{30};
}

// Times the thread has gone to sleep so far (the kernel's count of its
// voluntary context switches); -1 when it cannot be read.
inline long voluntary_switches(long tid) {
    // Linux only: each thread has its own status file under /proc/self/task, named by its kernel
    // thread id.
    std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
    const std::string key = "voluntary_ctxt_switches:";
    // Parses the number after the key; a missing file or a missing key falls through to -1.
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    return -1;
}

// The kernel thread id, the same number the /proc task directories use, unlike std::thread::id.
inline long current_thread_id() { return static_cast<long>(::gettid()); }

// Runs the event loop until the predicate holds or the time is up.
inline bool wait_until(const std::function<bool()>& pred, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    // Checks every 5 ms, pumping Qt events first so that posted calls reach the sink before the
    // predicate looks; the default limit is 20 s.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents();
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last pump and check after the deadline, so a condition met during the final sleep still
    // counts.
    QCoreApplication::processEvents();
    return pred();
}

// Records every call as "name:args" in order.
class RecordingSink final : public UsbUiSink {
public:
    // Every call as a string in arrival order; tests clear it to isolate one phase.
    std::vector<std::string> calls;
    // Replaced, not appended, on each post_events.
    std::vector<UsbEvent> events;
    std::vector<int32_t> ota_progress;
    std::optional<Configuration> configuration;
    std::string display_error;
    std::vector<WifiNetwork> networks;

    // Matches a whole call string exactly.
    bool has(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
    // rfind(p, 0) == 0 is a starts-with test.
    int count_prefix(const std::string& p) const {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(p, 0) == 0; }));
    }

    void post_event_progress(int32_t e, int32_t i) override { add("progress:" + n(e) + "," + n(i)); }
    void post_events(const std::vector<UsbEvent>& ev) override { events = ev; add("events:" + n(ev.size())); }
    void post_events_failed() override { add("events_failed"); }
    void post_erase_result(bool ok) override { add(std::string("erase:") + (ok ? "OK_ERASE_FLASH" : "ERR_ERASE_FLASH")); }
    void post_time_sync_status(const std::string& k, const std::string& c) override { add("time_sync:" + k + "," + c); }
    void post_card_block(const std::string& k, const IdentityBlock& b) override {
        char buf[16];
        // Card bytes 11 to 15 as ten upper-case hex digits; the 16-byte buffer holds them and the
        // terminator.
        std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X%02X", b[11], b[12], b[13], b[14], b[15]);
        add("card:" + k + "," + buf);
    }
    void post_model_byte(const std::string& k, uint8_t b) override { add("model_byte:" + k + "," + n(b)); }
    void post_pending_rows(const std::vector<DeviceInfo>& rows) override { add("pending:" + ids(rows)); }
    void post_cdc_pending_rows(const std::vector<DeviceInfo>& rows) override { add("cdc_pending:" + ids(rows)); }
    void post_hid_device_row(const std::string& k, int32_t m, int32_t c, int32_t f, const std::string& t) override {
        add("hid_row:" + k + "," + n(m) + "," + n(c) + "," + n(f) + "," + t);
    }
    void update_firmware_info(const std::string& k, int32_t f, const std::string& t) override { add("firmware:" + k + "," + n(f) + "," + t); }
    void post_connection_flags(const std::vector<std::string>& c, const std::vector<std::string>& g) override {
        add("flags:" + join(c) + "|" + join(g));
    }
    void announce_device(const std::string& k, int32_t m, int32_t c) override { add("announce:" + k + "," + n(m) + "," + n(c)); }
    void post_alias_result(const std::string& k, const std::string& a, bool s) override { add("alias:" + k + "," + a + "," + (s ? "OK_ALIAS" : "ERR_ALIAS")); }
    void post_battery_voltage(const std::string& k, uint32_t t, bool ok, uint8_t raw) override {
        add("battery:" + k + "," + n(t) + "," + (ok ? "1" : "0") + "," + n(raw));
    }
    void post_csv_result(const std::string& k, uint32_t t, const std::string& m, bool e) override { add("csv:" + k + "," + n(t) + "," + m + "," + (e ? "1" : "0")); }
    void post_display_result(const std::string& k, uint32_t t, const std::optional<Configuration>& c, const std::string& e) override {
        configuration = c;
        display_error = e;
        // Keeps the configuration and error for inspection; the string shows ok when a
        // configuration came back, otherwise the error text.
        add("display:" + k + "," + n(t) + "," + (c ? "ok" : e));
    }
    void post_ota_started(const std::string& k) override { add("ota_started:" + k); }
    // Keeps every percentage in order, so a test can check the whole progress sequence.
    void post_ota_progress(const std::string& k, int32_t p) override { ota_progress.push_back(p); add("ota_progress:" + k + "," + n(p)); }
    void post_ota_done(const std::string& k) override { add("ota_done:" + k); }
    void post_ota_restart_wait(const std::string& k, int32_t s) override { add("ota_wait:" + k + "," + n(s)); }
    void post_ota_failed(const std::string& k, const std::string& t) override { add("ota_failed:" + k + "," + t); }
    void post_ota_not_confirmed(const std::string& k) override { add("ota_not_confirmed:" + k); }
    void post_wifi_status(const std::optional<UsbWifiStatus>& s) override { add("wifi_status:" + wifi(s)); }
    void post_wifi_save_status(const std::string& code, const std::optional<UsbWifiStatus>& s) override {
        add("wifi_save:" + code + "," + wifi(s));
    }
    void post_wifi_scan(const std::string& k, const std::optional<std::vector<WifiNetwork>>& nets, const std::string& e,
                        const std::optional<UsbWifiStatus>& s) override {
        // Keeps the network list when present; the string carries its count or, with no list, the
        // error text.
        if (nets) networks = *nets;
        add("wifi_scan:" + k + "," + (nets ? n(nets->size()) : e) + "," + wifi(s));
    }
    void post_wifi_reset_result(bool ok) override { add(std::string("wifi_reset:") + (ok ? "OK_WIFI_RESET" : "ERR_WIFI_RESET")); }
    void set_wifi_panel_texts(const std::string& name, const std::string& password) override { add("wifi_texts:" + name + "," + password); }

private:
    void add(std::string s) { calls.push_back(std::move(s)); }
    template <class T>
    static std::string n(T v) { return std::to_string(v); }
    static std::string join(const std::vector<std::string>& v) {
        std::string o;
        // Joins with ';' and puts no separator before the first item, so an empty list gives an
        // empty string.
        for (const auto& s : v) o += (o.empty() ? "" : ";") + s;
        return o;
    }
    static std::string ids(const std::vector<DeviceInfo>& rows) {
        std::vector<std::string> v;
        for (const auto& r : rows) v.push_back(r.id);
        return join(v);
    }
    static std::string wifi(const std::optional<UsbWifiStatus>& s) {
        // Gives "up <name>" or "down <name>" for a status, and "none" when there is no status.
        return s ? std::string(s->connected ? "up " : "down ") + s->network_name : "none";
    }
};

// Database commands as the USB side sends them.
class RecordingDb final : public UsbDbPort {
public:
    // Read directly only once the worker is done; snapshot is the locked copy to use while it may
    // still append.
    std::vector<std::string> calls;
    Status merge_usb_ota_identity(const std::string& o, const std::string& n, int32_t m, int32_t f,
                                  const std::string& t) override {
        add("merge:" + o + "," + n + "," + std::to_string(m) + "," + std::to_string(f) + "," + t);
        return ok_status();
    }
    Status delete_device_if_unused(const std::string& k) override { add("delete:" + k); return ok_status(); }
    Status update_alias(const std::string& k, const std::string& a) override { add("alias:" + k + "," + a); return ok_status(); }
    // Copies the log under the lock, so it can be read while a worker thread is still adding to
    // it.
    std::vector<std::string> snapshot() const { std::lock_guard l(m_); return calls; }

private:
    void add(std::string s) { std::lock_guard l(m_); calls.push_back(std::move(s)); }
    mutable std::mutex m_;
};

// A job with a fixed civil reference time.
class FixedJob final : public UsbTimeSyncJob {
public:
    FixedJob(ClockFields reference, bool automatic) : ref_(reference), automatic_(automatic) {}
    std::vector<std::string> recorded;

    bool automatic() const override { return automatic_; }
    Result<ClockFields> clock_fields_now() const override { return ref_; }
    // True when the recorder is more than 5 s off either way: a difference of 6 needs a sync, 5
    // does not.
    bool needs_time_sync(const ClockFields& b) const override { return std::llabs(diff(b)) > 5; }
    UsbSyncOutcome clock_difference_outcome(const ClockFields& b) const override {
        // Always reports a skip that carries the signed difference.
        return {UsbSyncOutcome::Kind::SkippedWithinTolerance, diff(b)};
    }
    Result<std::optional<UsbSyncOutcome>> parse_time_write_response(std::span<const uint8_t> a) const override {
        // No data, or a first byte other than 0xF0, is an error; a lone byte or a second byte
        // other than 0xA2 gives no outcome. Otherwise byte 2 of 1 means written, 3 means deferred,
        // and anything else is a skip whose difference is bytes 4 to 11 read little-endian, so 2C
        // 01 and six zeros give 300.
        if (a.empty() || a[0] != 0xF0) return err("Urządzenie nie potwierdziło zapisu czasu");
        if (a.size() == 1 || a[1] != 0xA2) return std::optional<UsbSyncOutcome>{};
        if (a[2] == 1) return std::optional<UsbSyncOutcome>(UsbSyncOutcome{UsbSyncOutcome::Kind::ClockWritten, 0});
        if (a[2] == 3) return std::optional<UsbSyncOutcome>(UsbSyncOutcome{UsbSyncOutcome::Kind::DeferredToRecorderNtp, 0});
        int64_t d = 0;
        for (int i = 0; i < 8; ++i) d |= int64_t(a[4 + i]) << (8 * i);
        return std::optional<UsbSyncOutcome>(UsbSyncOutcome{UsbSyncOutcome::Kind::SkippedWithinTolerance, d});
    }
    void record_sync_result(const std::string& key, const std::string& label, const UsbSyncResult& r) override {
        // Stores the key, the label and either the outcome kind as a number or the error text, as
        // in "M562,USB HID,0".
        recorded.push_back(key + "," + label + "," + (r.ok() ? std::to_string(int(r->kind)) : r.error()));
    }
    std::string sync_status_code(const UsbSyncResult& r) const override { return r.ok() ? "OK_TIME_SYNC" : "ERR_TIME_SYNC"; }

private:
    // Seconds of reference minus recorder (same day and month assumed by the tests).
    int64_t diff(const ClockFields& b) const {
        // A day counts 86400 s, so a reference of 09:00:00 on day 14 against 08:59:50 on day 14
        // gives 10, which needs_time_sync treats as off.
        auto secs = [](const ClockFields& f) { return int64_t(f[3]) * 86400 + f[2] * 3600 + f[1] * 60 + f[0]; };
        return secs(ref_) - secs(b);
    }
    ClockFields ref_;
    bool automatic_;
};

}  // namespace vurnal::device::testing
