/*
 * Starts a Wi-Fi worker whose HTTP client routes recorder names to loopback simulators, with a
 * recording sink for UI calls, fake clock rules and an update channel the test can drain.
 * allevents_timeout and ota_limit are read only inside start(), so a test must set them before
 * calling it. TearDown destroys the worker first and then pumps briefly, so closures it posted are
 * still run.
 */
#pragma once
// A Wi-Fi worker wired to loopback recorders and a recording sink.
#include "recorder_sim.h"
#include "recording_sink.h"
#include "ui_pump.h"
#include "wifi/wifi_worker.h"

#include <gtest/gtest.h>

#include <memory>

namespace vurnal::testing {

constexpr const char* kMac = "a1:b2:c3:d4:e5:f6";
constexpr const char* kName = "a1b2c3d4e5f6";
// kName is kMac without colons, and kAddress is kName plus ".local", which is the form
// wifi_host_name gives a bare name.
constexpr const char* kAddress = "a1b2c3d4e5f6.local";

// Clock rules with a fixed reference: 2025-01-02 03:04:05 local.
class FakeTimeRules : public wifi::TimeSyncRules {
public:
    bool blocked = false;
    bool needs_sync = true;
    std::vector<wifi::TimeSyncOutcome> recorded;
    std::mutex mutex;

    net::Result<wifi::ClockFields> reference_to_clock_fields(const wifi::TimeSyncJob&) override {
        // Setting blocked makes every clock-field request fail with this text.
        if (blocked) return net::Error::other("DST_SYNC_BLOCKED");
        return wifi::ClockFields{2025, 1, 2, 3, 4, 5};
    }
    int64_t reference_unix_seconds(const wifi::TimeSyncJob&) override { return 1735783445; }
    bool needs_time_sync(const wifi::TimeSyncJob&, const std::optional<wifi::LocalDateTime>&) override {
        return needs_sync;
    }
    wifi::TimeSyncOutcome clock_difference_outcome(const wifi::TimeSyncJob&,
                                                   const std::optional<wifi::LocalDateTime>&) override {
        // Always reports a skipped sync with the value 3, whatever the clock reads.
        return wifi::TimeSyncOutcome::of(wifi::TimeSyncOutcome::Kind::Skipped, 3);
    }
    void record_sync_result(const wifi::TimeSyncJob&, const std::string&, const std::string& transport,
                            const wifi::TimeSyncOutcome& o) override {
        // The mutex guards recorded, so a test reading it should take the same lock. Every
        // recorded result must name the Wi-Fi transport.
        std::lock_guard lock(mutex);
        EXPECT_EQ(transport, "Wi-Fi");
        recorded.push_back(o);
    }
};

class WifiWorkerTest : public ::testing::Test {
protected:
    void SetUp() override { test_app(); }

    // Starts the worker; every name in names goes to its simulator, others to a closed port.
    void start(std::vector<std::pair<std::string, sim::RecorderSim*>> names = {}) {
        wifi::WifiWorkerConfig config;
        for (auto& [name, s] : names) config.http.connect_to.push_back(s->connect_to(name));
        config.http.connect_to.push_back(sim.connect_to(kAddress));
        // ffffffffffff.local goes to port 1 on loopback, where no simulator listens.
        config.http.connect_to.push_back("ffffffffffff.local:80:127.0.0.1:1");
        config.timeouts = {2000, 2000, 2000, 2000, 2000};
        // Overrides only the event-download timeout, so a test can shorten it alone.
        config.timeouts.allevents = allevents_timeout;
        // Short delays keep retries, OTA waits and status polls within test time.
        config.delays.event_retry = std::chrono::milliseconds(5);
        config.delays.ota_settle = std::chrono::milliseconds(100);
        config.delays.ota_poll = std::chrono::milliseconds(20);
        config.delays.ota_limit = ota_limit;
        config.delays.status_delays = {std::chrono::milliseconds(20), std::chrono::milliseconds(40),
                                       std::chrono::milliseconds(60)};
        auto [utx, urx] = make_channel<update::UpdateCommand>();
        // The receiver is kept so a test can read update commands the worker sends, such as
        // firmware checks.
        update_rx = std::make_unique<Receiver<update::UpdateCommand>>(std::move(urx));
        wifi::WifiWorkerDeps deps;
        deps.ui = UiHandle(&test_app());
        deps.sink = sink;
        deps.update = utx;
        deps.time_rules = rules;
        worker = std::make_unique<wifi::WifiWorkerHandle>(wifi::start_wifi_worker(config, deps));
    }
    // Fails the test at once if send hands back a value instead of taking the command.
    void send(wifi::WifiCommand c) { ASSERT_FALSE(worker->sender.send(std::move(c)).has_value()); }
    bool wait(const std::function<bool()>& pred) { return pump_until(pred); }
    void TearDown() override {
        worker.reset();
        pump_for(std::chrono::milliseconds(5));
    }

    sim::RecorderSim sim;
    std::shared_ptr<RecordingWifiSink> sink = std::make_shared<RecordingWifiSink>();
    std::shared_ptr<FakeTimeRules> rules = std::make_shared<FakeTimeRules>();
    std::unique_ptr<Receiver<update::UpdateCommand>> update_rx;
    std::unique_ptr<wifi::WifiWorkerHandle> worker;
    long allevents_timeout = 2000;
    std::chrono::seconds ota_limit{5};
};

}  // namespace vurnal::testing
