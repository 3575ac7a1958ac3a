// The Wi-Fi worker against loopback recorders: discovery, events, failures.
#include "worker_fixture.h"

namespace vurnal::testing {
namespace {

// Events get idx 0..n-1, type 2 and frame 254. The card is "00000000" followed by 10 + i % 90, so
// event 3 has "0000000013".
std::vector<sim::SimEvent> events(uint32_t n) {
    std::vector<sim::SimEvent> out;
    for (uint32_t i = 0; i < n; ++i) out.push_back({i, "00000000" + std::to_string(10 + i % 90), 2025, 1, 2, 3, 4, 5, 2, 254});
    return out;
}

TEST_F(WifiWorkerTest, DiscoveryFindsLosesAndAsksForFirmwareOnce) {
    sim::NetworkRecorderModel other;
    other.id = "0a0b0c0d0e0f";
    other.hw_version = 7;
    auto second = std::make_unique<sim::RecorderSim>(other);
    sim::NetworkRecorderModel impostor;
    impostor.id = "999999999999";
    sim::RecorderSim wrong(impostor);
    // The second simulator reports hardware 7 and so model 572. The impostor answers at
    // bbbbbbbbbbbb.local with another id, and ffffffffffff reaches the closed port, so only two
    // recorders are found.
    start({{"0a0b0c0d0e0f.local", second.get()}, {"bbbbbbbbbbbb.local", &wrong}});

    send(wifi::SearchDevices{{kName, "0a0b0c0d0e0f", "ffffffffffff", "bbbbbbbbbbbb"}});
    ASSERT_TRUE(wait([&] { return sink->count_prefix("discovery") == 1; }));
    EXPECT_TRUE(sink->has("found a1:b2:c3:d4:e5:f6 563 1.0.13"));
    EXPECT_TRUE(sink->has("found 0a:0b:0c:0d:0e:0f 572 1.0.13"));
    // A recorder answering under another recorder's name is not taken.
    EXPECT_TRUE(sink->has("discovery 0a:0b:0c:0d:0e:0f a1:b2:c3:d4:e5:f6"));
    // Each found MAC is stored in the shared map with the address it was reached at.
    EXPECT_EQ(wifi::lookup_wifi_address(worker->shared->addresses, kMac), kAddress);

    // Searching for kName alone loses the second recorder, and its address leaves the map.
    send(wifi::SearchDevices{{kName}});
    ASSERT_TRUE(wait([&] { return sink->count_prefix("discovery") == 2; }));
    EXPECT_TRUE(sink->has("discovery a1:b2:c3:d4:e5:f6"));
    EXPECT_FALSE(wifi::lookup_wifi_address(worker->shared->addresses, "0a:0b:0c:0d:0e:0f"));

    // One firmware check per MAC, none again while the recorder stays found.
    std::vector<std::string> checks;
    while (auto c = update_rx->try_recv()) checks.push_back(std::get<update::CheckFirmware>(*c).mac);
    // Two searches still gave exactly one CheckFirmware per MAC. The list is sorted so the check
    // does not depend on arrival order.
    std::sort(checks.begin(), checks.end());
    EXPECT_EQ(checks, (std::vector<std::string>{"0a:0b:0c:0d:0e:0f", kMac}));
    {
        // Locked because the worker shares this set. It now holds only kMac, since the lost
        // recorder was removed from it.
        std::lock_guard lock(worker->shared->firmware_checks.mutex);
        EXPECT_EQ(worker->shared->firmware_checks.macs, (std::set<std::string>{kMac}));
    }
}

TEST_F(WifiWorkerTest, DiscoveryDoesNothingWhileAnUpdateIsPending) {
    start();
    // With an update pending, the first search is dropped. ResumeDiscovery clears the flag, so
    // only the second search reaches the recorder, giving one systeminfo GET.
    worker->shared->ota_pending = true;
    send(wifi::SearchDevices{{kName}});
    send(wifi::ResumeDiscovery{});
    send(wifi::SearchDevices{{kName}});
    ASSERT_TRUE(wait([&] { return sink->count_prefix("discovery") == 1; }));
    EXPECT_FALSE(worker->shared->ota_pending);
    EXPECT_EQ(sim.count("GET", "/api/systeminfo"), 1u);
}

TEST_F(WifiWorkerTest, EventsArePagedAndABadPageIsRetried) {
    auto m = sim.model();
    m.events = events(450);
    sim.set_model(m);
    sim::RecorderFaults f;
    // The page starting at 200 is bad once and so is fetched twice. Pages hold 200 events, and
    // progress gives running totals of 200, 400 and 450, with nothing for the rejected try.
    f.repeat_index_at = 200;
    f.bad_pages_left = 1;
    sim.set_faults(f);
    start();
    send(wifi::ReadEvents{kAddress});
    ASSERT_TRUE(wait([&] { return sink->count_prefix("events ") == 1; }));
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"progress 200", "progress 400", "progress 450",
                                                     std::string("events ") + kAddress + " 450"}));
    // Row 3 comes from event 3, whose card is "0000000013".
    EXPECT_EQ(sink->rows.at(3), (wifi::FetchedEventRow{"2025-01-02T03:04:05Z", "Stop", "RFID", "0000000013"}));
    std::vector<std::string> targets;
    for (const auto& r : sim.requests()) targets.push_back(r.target);
    EXPECT_EQ(targets, (std::vector<std::string>{"/api/allevents?start=0&count=200", "/api/allevents?start=200&count=200",
                                                 "/api/allevents?start=200&count=200",
                                                 "/api/allevents?start=400&count=200"}));
}

TEST_F(WifiWorkerTest, APageThatStaysBadEndsTheDownloadWithOnlyTheFailure) {
    auto m = sim.model();
    m.events = events(450);
    sim.set_model(m);
    sim::RecorderFaults f;
    f.repeat_index_at = 200;
    // Three bad answers use up the page's three tries. One good page plus three failed requests
    // makes four GETs.
    f.bad_pages_left = 3;
    sim.set_faults(f);
    start();
    send(wifi::ReadEvents{kAddress});
    ASSERT_TRUE(wait([&] { return sink->count_prefix("events_failed") == 1; }));
    EXPECT_EQ(sink->count_prefix("events "), 0u);  // the earlier pages stay on the recorder
    EXPECT_EQ(sim.count("GET", "/api/allevents"), 4u);
}

// A download that fails names its cause: a bad answer, a stalled recorder or
// a lost link; each after the page's three tries.
TEST_F(WifiWorkerTest, FailedDownloadNamesItsCause) {
    // Set before start() so the stall case times out at 200 ms against a 1000 ms delay.
    allevents_timeout = 200;
    struct Case {
        const char* name;
        std::function<void(sim::RecorderFaults&)> fault;
        const char* address;
        const char* cause;
    };
    const Case cases[] = {
        {"garbage", [](auto& f) { f.garbage.insert("/api/allevents"); }, kAddress, "bad_answer"},
        {"cut JSON", [](auto& f) { f.cut_json.insert("/api/allevents"); }, kAddress, "bad_answer"},
        {"server error", [](auto& f) { f.fail_500.insert("/api/allevents"); }, kAddress, "bad_answer"},
        {"inconsistent page", [](auto& f) { f.repeat_index_at = 0; f.bad_pages_left = 3; }, kAddress, "bad_answer"},
        {"stall", [](auto& f) { f.slow_ms["/api/allevents"] = 1000; }, kAddress, "no_answer"},
        {"no connection", [](auto&) {}, "ffffffffffff.local", "link_lost"},
    };
    auto m = sim.model();
    m.events = events(3);
    sim.set_model(m);
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::RecorderFaults f;
        c.fault(f);
        sim.set_faults(f);
        // The wait uses the "events" prefix, which matches a success or a failure line, so the
        // last line must then be the failure.
        sink->calls.clear();
        send(wifi::ReadEvents{c.address});
        ASSERT_TRUE(wait([&] { return sink->count_prefix("events") == 1; }));
        EXPECT_EQ(sink->calls.back(), std::string("events_failed ") + c.address + " " + c.cause);
    }
}

TEST_F(WifiWorkerTest, SlowGarbageAndFailingRepliesFailOnlyTheirCommand) {
    allevents_timeout = 200;
    sim::RecorderFaults f;
    f.slow_ms["/api/allevents"] = 1000;
    f.garbage.insert("/api/registers");
    f.fail_500.insert("/api/alias");
    sim.set_faults(f);
    start();
    send(wifi::ReadEvents{kAddress});
    send(wifi::ReadRtcBattery{kAddress, kMac, 563});
    send(wifi::SetAlias{"Hala", kAddress, kMac});
    send(wifi::ApplyDisplayConfiguration{kAddress, kMac, std::nullopt, 563, 7});
    ASSERT_TRUE(wait([&] { return sink->count_prefix("display") == 1; }));
    // Results arrive in the order the commands were sent, even though the download first spends
    // three 200 ms timeouts.
    EXPECT_EQ(sink->calls[0], std::string("events_failed ") + kAddress + " no_answer");
    // The battery read fails on the garbage register reply and is reported as unavailable with
    // value 0.
    EXPECT_EQ(sink->calls[1], "battery a1:b2:c3:d4:e5:f6 563 no 0");
    EXPECT_EQ(sink->calls[2], "alias a1:b2:c3:d4:e5:f6 Hala failed");
    // The display line echoes generation 7 and ends with the garbage body the simulator served.
    EXPECT_EQ(sink->calls[3].rfind("display a1:b2:c3:d4:e5:f6 7 display configuration JSON parse error: ", 0), 0u);
    EXPECT_TRUE(sink->calls[3].ends_with(" — body: <html>not json</html>"));
    EXPECT_EQ(sim.count("GET", "/api/allevents"), 3u);
}

// An answer beyond what a page of events can be is cut off at the bound and
// fails as a bad page would: tried three times, then the download fails.
TEST_F(WifiWorkerTest, AnOversizedEventPageEndsTheDownloadAsABadAnswer) {
    auto m = sim.model();
    m.events = events(10);
    sim.set_model(m);
    sim::RecorderFaults f;
    // Each answer is 64 << 20 bytes, that is 64 MiB.
    f.oversized["/api/allevents"] = 64u << 20;
    sim.set_faults(f);
    start();
    send(wifi::ReadEvents{kAddress});
    ASSERT_TRUE(wait([&] { return sink->count_prefix("events_failed") == 1; }));
    EXPECT_EQ(sink->count_prefix("events "), 0u);
    EXPECT_EQ(sim.count("GET", "/api/allevents"), 3u);
    // The client stopped taking each answer long before its end.
    EXPECT_TRUE(wait([&] { return sim.answers_cut_short() == 3; }));
}

TEST_F(WifiWorkerTest, AliasNeedsAnOkStatus) {
    start();
    send(wifi::SetAlias{"Hala", kAddress, kMac});
    ASSERT_TRUE(wait([&] { return sink->calls.size() == 1; }));
    sim::RecorderFaults f;
    // With the simulator answering status "error", the second alias is reported as failed and the
    // recorder keeps "Hala".
    f.alias_status = "error";
    sim.set_faults(f);
    send(wifi::SetAlias{"Brama", kAddress, kMac});
    ASSERT_TRUE(wait([&] { return sink->calls.size() == 2; }));
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"alias a1:b2:c3:d4:e5:f6 Hala ok", "alias a1:b2:c3:d4:e5:f6 Brama failed"}));
    EXPECT_EQ(sim.model().alias, "Hala");
}

TEST_F(WifiWorkerTest, BatteryAndNewCard) {
    auto m = sim.model();
    m.last_rfid = "00ab";
    sim.set_model(m);
    start();
    send(wifi::ReadRtcBattery{kAddress, kMac, 563});
    send(wifi::ReadLastRfid{kAddress, kMac});
    ASSERT_TRUE(wait([&] { return sink->calls.size() == 2; }));
    // The card stored as "00ab" is reported as "00AB".
    EXPECT_EQ(sink->calls[0], "battery a1:b2:c3:d4:e5:f6 563 yes 180");
    EXPECT_EQ(sink->calls[1], "card a1:b2:c3:d4:e5:f6 00AB");
    m.last_rfid = "0000000000";
    sim.set_model(m);
    send(wifi::ReadLastRfid{kAddress, kMac});
    send(wifi::ReadRtcBattery{kAddress, kMac, 563});
    // Waiting for three lines and finding the battery third shows that the second card read sent
    // nothing to the sink.
    ASSERT_TRUE(wait([&] { return sink->calls.size() == 3; }));
    EXPECT_EQ(sink->calls[2].rfind("battery", 0), 0u);
}

TEST_F(WifiWorkerTest, RegisterBlockIsReadOrItsFailureReported) {
    start();
    send(wifi::GetRegisters{kAddress, kMac});
    ASSERT_TRUE(wait([&] { return sink->calls.size() == 1; }));
    // The recorder's own mac field shows without colons, next to the MAC the command named.
    EXPECT_EQ(sink->calls[0], "registers a1:b2:c3:d4:e5:f6 a1b2c3d4e5f6 sw=13 sd=1");
    EXPECT_EQ(sim.count("GET", "/api/registers"), 1u);

    // A reply that does not read and a server error both fail the command and reach the sink.
    for (const char* fault : {"garbage", "500"}) {
        sim::RecorderFaults f;
        (std::string(fault) == "500" ? f.fail_500 : f.garbage).insert("/api/registers");
        sim.set_faults(f);
        const size_t before = sink->calls.size();
        send(wifi::GetRegisters{kAddress, kMac});
        ASSERT_TRUE(wait([&] { return sink->calls.size() == before + 1; })) << fault;
        // The failure line must carry some error text after "failed ".
        EXPECT_EQ(sink->calls.back().rfind("registers a1:b2:c3:d4:e5:f6 failed ", 0), 0u) << sink->calls.back();
        EXPECT_GT(sink->calls.back().size(), std::string("registers a1:b2:c3:d4:e5:f6 failed ").size());
    }
}

}  // namespace
}  // namespace vurnal::testing
