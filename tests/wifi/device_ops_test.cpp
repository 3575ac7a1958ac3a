// Clock, display settings, firmware over the air and Wi-Fi network setup
// through the worker, against a loopback recorder.
#include "common/log.h"
#include "worker_fixture.h"

#include <spdlog/sinks/ringbuffer_sink.h>

#include <nlohmann/json.hpp>

namespace vurnal::testing {
namespace {

using Kind = wifi::ConfigurationChange::Kind;
using OutcomeKind = wifi::TimeSyncOutcome::Kind;

// Collects each POST the simulator received as "target body", in arrival order, so a test can
// compare the exact sequence of writes; GET requests are left out.
std::vector<std::string> posts(const sim::RecorderSim& s) {
    std::vector<std::string> out;
    for (const auto& r : s.requests())
        if (r.method == "POST") out.push_back(r.target + " " + r.body);
    return out;
}

// The first ReadClock names the fixture's MAC and gets a full reading. The second names a
// different MAC, so the test expects no date_time and time_sync_state 2 for it.
TEST_F(WifiWorkerTest, ClockReadingIsAcceptedOnlyForTheExpectedRecorder) {
    start();
    std::mutex m;
    std::vector<wifi::ClockReading> readings;
    // The reply runs on the worker's side, so readings is guarded by m both here and in the
    // pump_until predicate.
    auto reply = [&](wifi::ClockReading r) {
        std::lock_guard lock(m);
        readings.push_back(std::move(r));
    };
    send(wifi::ReadClock{reply, kAddress, {kMac, 13, {}}});
    send(wifi::ReadClock{reply, kAddress, {"00:00:00:00:00:01", 13, {}}});
    // The assertions below index readings by send order: element 0 is the matching recorder and
    // element 1 the foreign one.
    ASSERT_TRUE(pump_until([&] {
        std::lock_guard lock(m);
        return readings.size() == 2;
    }));
    EXPECT_EQ(readings[0].date_time, (wifi::LocalDateTime{2025, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(readings[0].sd_present);
    EXPECT_TRUE(readings[0].csv_supported);
    EXPECT_EQ(readings[0].time_sync_state, 0);
    EXPECT_FALSE(readings[1].date_time);
    EXPECT_EQ(readings[1].time_sync_state, 2);
}

// Two requests with values 0 and 1 should produce a single POST to register 31. That shows the
// write is skipped when the stored value already matches, and three register GETs in total are
// expected.
TEST_F(WifiWorkerTest, TimePolicyIsWrittenOnlyWhenItDiffersAndIsReadBack) {
    start();
    send(wifi::WriteTimePolicy{kAddress, kMac, 0});
    send(wifi::WriteTimePolicy{kAddress, kMac, 1});
    send(wifi::SearchDevices{{}});  // a marker: handled after both
    // The marker is sent after both policy requests, so its discovery line appearing in the sink
    // shows that both writes were handled before the checks run.
    ASSERT_TRUE(wait([&] { return sink->count_prefix("discovery") == 1; }));
    EXPECT_EQ(posts(sim), (std::vector<std::string>{R"(/api/registers {"addr":31,"data":[1]})"}));
    EXPECT_EQ(sim.count("GET", "/api/registers"), 3u);
    EXPECT_EQ(sim.model().registers[31], 1);
}

// Each case reconfigures the simulated recorder, sends one SetDateTime followed by a SearchDevices
// marker, and then checks the one outcome that rules recorded and the exact POSTs.
TEST_F(WifiWorkerTest, ClockSynchronisation) {
    struct Case {
        const char* name;
        bool automatic;
        bool policy_register;
        // The recorder's time-sync status as served by the simulator; the manual cases use 0.
        std::optional<int> status;
        // Copied into rules->blocked; the "autumn window" case expects a DST-blocked failure with
        // no POSTs.
        bool blocked;
        // Swaps the simulated id for a different one, so the recorder that answers is not the one
        // asked for.
        bool other_recorder;
        OutcomeKind outcome;
        std::vector<std::string> posted;
    };
    // The manual case expects this date POST followed by a /time POST. The automatic written case
    // expects the same fields with "automatic":true added.
    const std::string date = R"(/api/date {"year":25,"month":1,"day":2,"hour":3,"minute":4,"second":5})";
    const Case cases[] = {
        {"manual, no policy register", false, false, 0, false, false, OutcomeKind::Written,
         {date, R"(/time {"time":1735783445})"}},
        {"automatic, recorder's own time current", true, true, 3, false, false, OutcomeKind::SkippedNtpCurrent, {}},
        {"automatic, recorder defers", true, true, 4, false, false, OutcomeKind::Deferred, {}},
        {"automatic, capable, written", true, true, 1, false, false, OutcomeKind::AcceptedUnconfirmed,
         {R"(/api/date {"automatic":true,"year":25,"month":1,"day":2,"hour":3,"minute":4,"second":5})"}},
        {"inside the autumn window", false, true, 0, true, false, OutcomeKind::Failed, {}},
        {"another recorder answers", false, true, 0, false, true, OutcomeKind::Failed, {}},
    };
    start();
    for (const auto& c : cases) {
        // Only policy_register, time_sync_status and id are changed, so the rest of the model
        // carries over from the previous case.
        auto m = sim.model();
        m.policy_register = c.policy_register;
        m.time_sync_status = c.status;
        m.id = c.other_recorder ? "0a0b0c0d0e0f" : kName;
        sim.set_model(m);
        // Requests and sink calls are cleared for each case, but rules->recorded is not, so the
        // case reads its own outcome relative to before.
        sim.clear_requests();
        rules->blocked = c.blocked;
        sink->calls.clear();
        const size_t before = rules->recorded.size();
        wifi::TimeSyncJob job;
        job.automatic = c.automatic;
        send(wifi::SetDateTime{kAddress, kMac, job});
        send(wifi::SearchDevices{{}});
        ASSERT_TRUE(wait([&] { return sink->count_prefix("discovery") == 1; })) << c.name;
        // rules->recorded is filled from the worker, so it is read under rules->mutex.
        std::lock_guard lock(rules->mutex);
        ASSERT_EQ(rules->recorded.size(), before + 1) << c.name;
        EXPECT_EQ(rules->recorded.back().kind, c.outcome) << c.name;
        EXPECT_EQ(posts(sim), c.posted) << c.name;
        // Only manual syncs are expected to report a time_sync line. For example, "another
        // recorder answers" is not blocked and ends Failed, so its line is expected to say
        // ERR_TIME_SYNC.
        if (!c.automatic) {
            std::string code = c.blocked ? "ERR_TIME_SYNC_DST_BLOCKED"
                               : c.outcome == OutcomeKind::Failed ? "ERR_TIME_SYNC" : "OK_TIME_SYNC";
            EXPECT_TRUE(sink->has(std::string("time_sync ") + kMac + " " + code)) << c.name;
        }
    }
    // The last case in the table is the foreign recorder, so the final recorded error is the
    // identity mismatch.
    EXPECT_EQ(rules->recorded.back().error, "TIME_SYNC_IDENTITY_MISMATCH");
}

// Each case seeds display registers 25 to 28 and applies one change for model 563 under a fresh
// generation. It expects exactly one display line that echoes the generation, plus the exact POST
// sequence.
TEST_F(WifiWorkerTest, DisplaySettingsAreWrittenAndReadBack) {
    struct Case {
        const char* name;
        std::map<int, int> registers;
        wifi::ConfigurationChange change;
        // Becomes RecorderFaults::register_written; the "refused write" case sets it to 0 and
        // expects the write-rejected result.
        int written;
        // The order matters: "idle brightness first" expects register 28 before 26, and the reset
        // case expects seven writes, four of them to register 27 in a fixed sequence.
        std::vector<std::string> posted;
        const char* result;  // "ok" or the error
    };
    const Case cases[] = {
        {"contrast", {{25, 17}, {26, 144}, {27, 0}, {28, 85}}, {Kind::Contrast, 150, false}, 1,
         {R"(/api/registers {"addr":25,"data":[27]})"}, "ok"},
        {"same brightness, no write", {{25, 17}, {26, 25}, {27, 0}, {28, 7}}, {Kind::Brightness, 3, false}, 1, {}, "ok"},
        {"idle brightness first", {{25, 17}, {26, 174}, {27, 0}, {28, 144}}, {Kind::Brightness, 2, false}, 1,
         {R"(/api/registers {"addr":28,"data":[15]})", R"(/api/registers {"addr":26,"data":[15]})"}, "ok"},
        {"reminder clears bit 4", {{25, 17}, {26, 144}, {27, 0x18}, {28, 85}}, {Kind::LastEventReminder, 0, false}, 1,
         {R"(/api/registers {"addr":27,"data":[0]})"}, "ok"},
        {"reset of an M563",
         {{25, 17}, {26, 144}, {27, 0x58}, {28, 85}},
         {Kind::Reset, 0, false},
         1,
         {R"(/api/registers {"addr":25,"data":[18]})", R"(/api/registers {"addr":26,"data":[255]})",
          R"(/api/registers {"addr":28,"data":[0]})", R"(/api/registers {"addr":27,"data":[24]})",
          R"(/api/registers {"addr":27,"data":[8]})", R"(/api/registers {"addr":27,"data":[0]})",
          R"(/api/registers {"addr":27,"data":[32]})"},
         "ok"},
        {"refused write", {{25, 17}, {26, 144}, {27, 0}, {28, 85}}, {Kind::Contrast, 0, false}, 0,
         {R"(/api/registers {"addr":25,"data":[6]})"}, "Display setting write rejected"},
    };
    start();
    // Because the counter is pre-incremented, the cases get generations 1 to 6, and each expected
    // line names the generation of its own request.
    int generation = 0;
    for (const auto& c : cases) {
        auto m = sim.model();
        m.registers = c.registers;
        sim.set_model(m);
        sim::RecorderFaults f;
        f.register_written = c.written;
        sim.set_faults(f);
        sim.clear_requests();
        sink->calls.clear();
        send(wifi::ApplyDisplayConfiguration{kAddress, kMac, c.change, 563, ++generation});
        // The sink is cleared before each send, so exactly one call means the reply to this
        // request has arrived.
        ASSERT_TRUE(wait([&] { return sink->calls.size() == 1; })) << c.name;
        EXPECT_EQ(sink->calls[0], std::string("display ") + kMac + " " + std::to_string(generation) + " " + c.result)
            << c.name;
        EXPECT_EQ(posts(sim), c.posted) << c.name;
    }
    // A write the recorder acknowledges but does not keep.
    sim::RecorderFaults ignored;
    ignored.register_write_ignored = true;
    sim.set_faults(ignored);
    sink->calls.clear();
    // Generation 99 lies outside the loop's 1 to 6, so this line cannot be confused with an
    // earlier reply.
    send(wifi::ApplyDisplayConfiguration{kAddress, kMac, wifi::ConfigurationChange{Kind::Icons, 0, true}, 563, 99});
    ASSERT_TRUE(wait([&] { return sink->calls.size() == 1; }));
    EXPECT_EQ(sink->calls[0], std::string("display ") + kMac + " 99 Display setting verification failed");
}

// Builds a deterministic payload where byte i is (i*7+3) mod 256. For example, i=0 gives 3 and
// i=37 gives 262 mod 256 = 6.
std::vector<uint8_t> image(size_t n) {
    std::vector<uint8_t> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(i * 7 + 3);
    return out;
}

// sw_after_ota is set to 14, the same value passed as the expected version, and the run is
// expected to finish with ota_done 14.
TEST_F(WifiWorkerTest, FirmwareOverTheAir) {
    sim::RecorderFaults f;
    f.offline_after_ota_ms = 150;
    f.sw_after_ota = 14;
    sim.set_faults(f);
    start();
    // Set before sending; the final check expects the worker to clear it once the update ends.
    worker->shared->ota_pending = true;
    send(wifi::StartFirmwareUpdate{kAddress, kMac, image(10000), 14});
    // Both terminal lines end the wait, so a not-confirmed outcome fails the comparison below
    // instead of timing out.
    ASSERT_TRUE(wait([&] { return sink->count_prefix("ota_done") + sink->count_prefix("ota_not") == 1; }));
    // ota_wait lines are dropped because how many appear depends on timing. The progress values
    // match 4096-byte chunks of 10000 bytes: 4096 gives 40, 8192 gives 81, and the end gives 100.
    std::vector<std::string> without_waits;
    for (const auto& c : sink->calls)
        if (c.rfind("ota_wait", 0) != 0) without_waits.push_back(c);
    EXPECT_EQ(without_waits, (std::vector<std::string>{std::string("ota_started ") + kMac, "ota_progress 40",
                                                       "ota_progress 81", "ota_progress 100", "ota_transferred",
                                                       "ota_done 14"}));
    auto img = image(10000);
    // The recorder must hold exactly the bytes that were sent, compared as a string.
    EXPECT_EQ(sim.model().ota_image, std::string(img.begin(), img.end()));
    // The first POST announces the size; this request gives version 0.
    EXPECT_EQ(posts(sim).front(), R"(/api/ota/start {"size":10000,"version":0})");
    EXPECT_FALSE(worker->shared->ota_pending);
}

TEST_F(WifiWorkerTest, FirmwareOverTheAirFailures) {
    struct Case {
        const char* name;
        sim::RecorderFaults faults;
        int hw;
        std::optional<uint8_t> expected;
        std::string last;
    };
    sim::RecorderFaults short_ack;
    // With 4000 acknowledged against a 4096-byte chunk, the expected error reports received=4000,
    // sent=4096 at 0 bytes.
    short_ack.ota_short_ack = 4000;
    sim::RecorderFaults busy;
    busy.ota_start_status = "busy";
    const std::string not_confirmed =
        "ota_not_confirmed Nie potwierdzono uruchomienia firmware na rejestratorze. Sprawdź połączenie i jego wersję.";
    // The hw 9 case must reach the not-confirmed line without any /api/ota/start POST. The version
    // case keeps hw 4 but expects 20, which the recorder never confirms.
    const Case cases[] = {
        {"short acknowledgement", short_ack, 4, std::nullopt,
         "ota_failed OTA data send error at 0 bytes: Invalid OTA acknowledgement: status=ok, received=4000, sent=4096"},
        {"start refused", busy, 4, std::nullopt, "ota_failed OTA start rejected by device: busy"},
        {"unknown hardware", {}, 9, std::nullopt, not_confirmed},
        {"version never confirmed", {}, 4, 20, not_confirmed},
    };
    // Set before start(), so the worker runs all four cases with the one-second value.
    ota_limit = std::chrono::seconds(1);
    start();
    for (const auto& c : cases) {
        auto m = sim.model();
        m.hw_version = c.hw;
        sim.set_model(m);
        sim.set_faults(c.faults);
        sim.clear_requests();
        sink->calls.clear();
        // Re-armed for each case; every outcome, success or failure, is expected to clear it.
        worker->shared->ota_pending = true;
        send(wifi::StartFirmwareUpdate{kAddress, kMac, image(5000), c.expected});
        // Compares only the last sink line, since earlier progress lines may come first.
        ASSERT_TRUE(wait([&] { return !sink->calls.empty() && sink->calls.back() == c.last; })) << c.name;
        EXPECT_FALSE(worker->shared->ota_pending) << c.name;
        if (c.hw == 9) {
            EXPECT_EQ(sim.count("POST", "/api/ota/start"), 0u);
        }
    }
}

TEST_F(WifiWorkerTest, WifiNetworkScanStatusAndSave) {
    auto m = sim.model();
    // The scan holds a duplicate "B" and an empty name. The expected scan line lists only "A B",
    // with A first even though one B entry is stronger.
    m.networks = {{"B", -70}, {"", -10}, {"A", -40}, {"B", -30}};
    sim.set_model(m);
    start();
    send(wifi::ScanWifiNetworks{kAddress});  // popup closed: skipped
    send(wifi::WifiStatus{kAddress});
    // Handled after the two skipped requests, so once its discovery line arrives, their GET counts
    // are final.
    send(wifi::SearchDevices{{kName}});
    ASSERT_TRUE(wait([&] { return sink->count_prefix("discovery") == 1; }));
    EXPECT_EQ(sim.count("GET", "/api/wifiscan"), 0u);
    EXPECT_EQ(sim.count("GET", "/api/wifistatus"), 0u);

    worker->shared->popup_open = true;
    send(wifi::ScanWifiNetworks{kAddress});
    ASSERT_TRUE(wait([&] { return sink->count_prefix("scan") == 1; }));
    // The status part is taken from the simulated recorder's current network.
    EXPECT_TRUE(sink->has(std::string("scan ") + kMac + " A B status=Biuro"));

    sink->calls.clear();
    send(wifi::SetWifiNetwork{kAddress, "Magazyn", "tajnehaslo1"});
    // After a successful save, the test expects a save line and then four status lines, the last
    // one showing the new network connected.
    ASSERT_TRUE(wait([&] { return sink->count_prefix("status ") == 4; }));
    EXPECT_EQ(sink->calls.front(), std::string("save ") + kMac + " OK_WIFI_DATA_SAVED");
    EXPECT_EQ(posts(sim).back(), R"(/wifidata {"ssid":"Magazyn","password":"tajnehaslo1"})");
    EXPECT_EQ(sink->calls.back(), "status connected Magazyn");

    sim::RecorderFaults f;
    f.wifidata_status = "error";
    sim.set_faults(f);
    worker->shared->popup_open = false;
    sink->calls.clear();
    send(wifi::SetWifiNetwork{kAddress, "Inna", "tajnehaslo2"});
    ASSERT_TRUE(wait([&] { return sink->count_prefix("status ") == 1; }));
    // Waits longer so that any later status reads would have time to show up; the exact list then
    // proves they were not sent.
    pump_for(std::chrono::milliseconds(150));
    // The immediate read is posted; the later ones meet a closed popup.
    EXPECT_EQ(sink->calls, (std::vector<std::string>{std::string("save ") + kMac + " INVALID_WIFI",
                                                     "status connected Magazyn"}));
}

}  // namespace
}  // namespace vurnal::testing

namespace vurnal::testing {
namespace {

// Adds a ring-buffer sink to the "wifi" logger at debug level, runs a Wi-Fi save, event and RFID
// reads and a failing event page, and then checks every formatted line for the password and for
// card numbers.
TEST_F(WifiWorkerTest, PasswordsAndCardNumbersStayOutOfTheLog) {
    auto logger = vurnal::log::get("wifi");
    auto ring = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(1000);
    logger->sinks().push_back(ring);
    const auto level = logger->level();
    logger->set_level(spdlog::level::debug);

    auto m = sim.model();
    // Every card number in the model starts with "CARD", so searching the log for that prefix
    // catches a leak of any of them.
    m.events = {{0, "CARD0123456789", 2025, 1, 2, 3, 4, 5, 1, 254}};
    m.last_rfid = "CARD9876543210";
    sim.set_model(m);
    start();
    worker->shared->popup_open = true;
    send(wifi::SetWifiNetwork{kAddress, "Magazyn", "tajnehaslo1"});
    send(wifi::ReadEvents{kAddress});
    send(wifi::ReadLastRfid{kAddress, kMac});
    ASSERT_TRUE(wait([&] { return sink->count_prefix("card") == 1 && sink->count_prefix("events ") == 1; }));
    // A page whose reading fails logs its body, with card numbers masked.
    sim::RecorderFaults bad;
    bad.repeat_index_at = 0;
    bad.bad_pages_left = 3;
    // The copy keeps the first event and adds a second one for the faulty read.
    auto two = m;
    two.events.push_back({1, "CARD5555555555", 2025, 1, 2, 3, 4, 5, 1, 254});
    sim.set_model(two);
    sim.set_faults(bad);
    send(wifi::ReadEvents{kAddress});
    ASSERT_TRUE(wait([&] { return sink->count_prefix("events_failed") == 1; }));

    // The logger level is restored and the ring is removed afterwards, so later tests see the
    // logger as it was.
    worker.reset();  // nothing logs while the sink is taken out
    logger->set_level(level);
    auto& sinks = logger->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), ring), sinks.end());
    bool saw_body = false;
    for (const auto& line : ring->last_formatted()) {
        EXPECT_EQ(line.find("tajnehaslo1"), std::string::npos) << line;
        EXPECT_EQ(line.find("CARD"), std::string::npos) << line;
        // saw_body shows that the failing page's body really was logged, so the CARD check cannot
        // pass just because nothing was written.
        if (line.find("WiFi RX [allevents]") != std::string::npos) saw_body = true;
    }
    EXPECT_TRUE(saw_body);
}

}  // namespace
}  // namespace vurnal::testing
