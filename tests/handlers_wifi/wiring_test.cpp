// The Wi-Fi worker as start-up wires it: discovery raised by the window finds
// a loopback recorder, registers it and asks once for its firmware check; the
// recorder clock display reaches network recorders through the worker; the
// device side's failed database sends are logged once each.
#include "../handlers/db_test_support.h"
#include "../handlers/test_support.h"
#include "common/clock.h"
#include "db/schema.h"
#include "db/worker.h"
#include "handlers/db_command_port.h"
#include "handlers/device_workers.h"
#include "handlers/wifi_wiring.h"
#include "handlers/window_handlers.h"
#include "panel_states.h"
#include "platform/documents.h"
#include "recorder_sim.h"

#include <gtest/gtest.h>

namespace vurnal::handlers {
namespace {

using namespace std::chrono_literals;
using testing::make_row;
using testing::wait_until;

// The simulated recorders below take this MAC's hex digits without colons as their id, and the
// tests expect the Wi-Fi side to reach them at that id plus ".local".
constexpr const char* kMac = "a4:cf:12:0b:3e:02";

// Commands of one kind from a receiver, waiting while the event loop runs.
template <class T, class C>
std::optional<T> next_of(Receiver<C>& rx, std::chrono::milliseconds limit = 20s) {
    // Holds the first command of kind T. Commands of any other kind are taken off the receiver and
    // dropped, so a later call looking for another kind will not see them.
    std::optional<T> out;
    // Each check drains whatever is queued, in 1 ms waits, while wait_until keeps the event loop
    // turning. If nothing of kind T arrives within the limit, the result stays empty.
    wait_until(
        [&] {
            while (auto c = rx.recv_for(1ms))
                if (auto* t = std::get_if<T>(&*c)) {
                    out = *t;
                    return true;
                }
            return false;
        },
        limit);
    return out;
}

TEST(WifiWiring, DiscoveryFindsRegistersAndChecksTheRecorderOnce) {
    testing::Window w;
    sim::NetworkRecorderModel m;
    m.id = "a4cf120b3e02";
    m.hw_version = 7;
    m.sw_version = 13;
    sim::RecorderSim recorder(m);

    auto [db_tx, db_rx] = make_channel<db::DbCommand>();
    auto [up_tx, up_rx] = make_channel<update::UpdateCommand>();
    // The device side sends its database commands through the port into db_tx, so the test reads
    // them from db_rx.
    DeviceWiring wired(&w.window, std::make_shared<DbCommandDevicePort>(db_tx));
    wifi::WifiWorkerConfig config;
    // Requests for the recorder's ".local" name are routed to the loopback simulator rather than
    // resolved on the network.
    config.http.connect_to = {recorder.connect_to("a4cf120b3e02.local")};
    // Passing up_tx makes firmware-check requests land in up_rx, where the test counts them.
    auto side = start_wifi_side(UiHandle(&w.root), wired.model(), up_tx, config);
    wired.set_wifi(side.link);
    wired.connect_handlers(&w.window);
    // The window handlers share the device model, the database channel and the same Wi-Fi link as
    // the device wiring, so discovery raised by the window drives the running worker.
    WindowHandlers window_handlers(wired.model(), db_tx, side.link);
    window_handlers.connect_to(w.window);

    // The InsertMac checked below is expected to carry this row's connection 3 and model 572.
    w.devices().replace_all({make_row(kMac, 3, false, 572)});
    Q_EMIT w.window.discover_devices();
    // The row only turns network-online after discovery has reached the simulator and the result
    // has come back to the UI thread.
    ASSERT_TRUE(wait_until([&] { return w.row(kMac).network_online; }));
    EXPECT_EQ(side.link.address(kMac), "a4cf120b3e02.local");
    // The simulator's sw_version 13 is expected to show as "1.0.13", and its hw_version 7 as the
    // row's hw_code.
    EXPECT_EQ(w.row(kMac).current_version_str, "1.0.13");
    EXPECT_EQ(w.row(kMac).hw_code, 7);
    EXPECT_EQ(w.state().last_identified_model(), 572);

    auto insert = next_of<db::InsertMac>(db_rx);
    ASSERT_TRUE(insert);
    EXPECT_EQ(insert->mac, kMac);
    EXPECT_EQ(insert->model_number, 572);
    EXPECT_EQ(insert->connection, 3);
    auto check = next_of<update::CheckFirmware>(up_rx);
    ASSERT_TRUE(check);
    EXPECT_EQ(check->mac, kMac);
    EXPECT_EQ(check->model_code, 572u);
    EXPECT_EQ(check->version, 13);

    // A second pass identifies the recorder again but asks for no second check.
    const size_t probes = recorder.count("GET", "/id");
    Q_EMIT w.window.discover_devices();
    // Waiting for a new /id request proves the second pass ran. Without it, the missing check
    // below could only mean the pass had not happened yet.
    ASSERT_TRUE(wait_until([&] { return recorder.count("GET", "/id") > probes; }));
    ASSERT_TRUE(next_of<db::InsertMac>(db_rx));
    // An absence cannot be awaited to the end, so a short 300 ms window stands for "no second
    // check".
    EXPECT_FALSE(next_of<update::CheckFirmware>(up_rx, 300ms));
    wired.stop();
}

// The fetch button against a network recorder that answers badly or stalls,
// and against a database that cannot store: the failure popup is told each
// cause (the real database worker and the Wi-Fi worker as start-up wires
// them).
TEST(WifiWiring, FailedFetchTellsTheFailurePopupItsCause) {
    // With a temporary home, the documents folder, and with it the database file, lie outside the
    // real home.
    testing::use_temp_home();
    const std::filesystem::path documents = *platform::documents_dir();
    std::filesystem::create_directories(db::db_path(documents).parent_path());
    testing::Window w;
    // Once events are ready, the window registers them, as a user would. Without this, a fetch
    // never reaches the store step that the lock case below needs.
    QObject::connect(&w.root, &testing::TestRoot::events_ready, &w.window,
                     [&w] { Q_EMIT w.window.register_events(); });
    sim::NetworkRecorderModel m;
    m.id = "a4cf120b3e02";
    // Three events for the simulator to serve on /api/allevents.
    for (uint32_t i = 0; i < 3; ++i) m.events.push_back({i, "00000000A" + std::to_string(i), 2025, 1, 2, 3, 4, 5, 1, 254});
    sim::RecorderSim recorder(m);

    auto sink = std::make_shared<GlobalsDbSink>(&w.globals);
    auto database = db::start_db_worker(UiHandle(&w.root), sink, db::DbConfig{documents, process_clock()});
    DeviceWiring devices(&w.window, std::make_shared<DbCommandDevicePort>(database.sender));
    wifi::WifiWorkerConfig config;
    config.http.connect_to = {recorder.connect_to("a4cf120b3e02.local")};
    // The 1500 ms stall in the cases below is expected to outlast this limit and end as
    // "no_answer".
    config.timeouts.allevents = 300;
    // A short retry delay keeps the failing cases quick.
    config.delays.event_retry = 5ms;
    auto wifi = start_wifi_side(UiHandle(&w.root), devices.model(), std::nullopt, config);
    devices.set_wifi(wifi.link);
    sink->set_device_model(devices.model());
    devices.connect_handlers(&w.window);
    WindowHandlers window_handlers(devices.model(), database.sender, wifi.link);
    window_handlers.connect_to(w.window);
    // The MAC goes in through the real database worker. The wait that follows checks that the
    // worker fed it back into the window's device list before discovery runs.
    ASSERT_FALSE(database.sender.send(db::InsertMac{563, 3, kMac}));
    ASSERT_TRUE(wait_until([&] { return w.devices().index_of(kMac).has_value(); }));
    Q_EMIT w.window.discover_devices();
    ASSERT_TRUE(wait_until([&] { return wifi.link.address(kMac).has_value(); }));

    // Each fetch starts with cleared calls and cause. It ends once the last popup call begins with
    // "fetch_" (rfind at position 0 is a prefix test), or fails after 30 s.
    auto fetch = [&] {
        w.root.calls.clear();
        w.root.fetch_failure_cause.clear();
        Q_EMIT w.window.fetch_events_clicked();
        return wait_until([&] { return !w.root.calls.empty() && w.root.calls.back().rfind("fetch_", 0) == 0; }, 30s);
    };
    struct Case {
        const char* name;
        std::function<void(sim::RecorderFaults&)> fault;
        const char* cause;
    };
    // Garbage and cut JSON both count as a bad answer; only the stall counts as no answer.
    const Case cases[] = {
        {"garbage", [](auto& f) { f.garbage.insert("/api/allevents"); }, "bad_answer"},
        {"cut JSON", [](auto& f) { f.cut_json.insert("/api/allevents"); }, "bad_answer"},
        {"stall", [](auto& f) { f.slow_ms["/api/allevents"] = 1500; }, "no_answer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::RecorderFaults f;
        c.fault(f);
        // The fault set is replaced whole, so one case's fault does not carry into the next.
        recorder.set_faults(f);
        ASSERT_TRUE(fetch());
        EXPECT_EQ(w.root.calls.back(), "fetch_failed");
        EXPECT_EQ(w.root.fetch_failure_cause, c.cause);
    }
    // The recorder answers normally again, so the store failure below has only the database as its
    // cause.
    recorder.set_faults({});

    // Another connection holds the database's write lock past the worker's wait.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(db::db_path(documents).c_str(), &holder), SQLITE_OK);
    // An exclusive transaction on a second connection blocks the worker's writes until the
    // ROLLBACK below.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_TRUE(fetch());
    EXPECT_EQ(w.root.calls.back(), "fetch_failed");
    EXPECT_EQ(w.root.fetch_failure_cause, "store_failed");
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);

    // With the lock gone the same fetch is stored.
    ASSERT_TRUE(fetch());
    EXPECT_EQ(w.root.calls.back(), "fetch_step_done");
    EXPECT_EQ(w.root.fetch_failure_cause, "");

    (void)database.sender.send(db::Shutdown{});
    devices.stop();
}

// No Wi-Fi worker runs here. The link is built by hand, so every command the clock timers send
// waits in wifi_rx, and the address table is filled directly.
TEST(WifiWiring, ClockDisplayReadsNetworkRecordersThroughTheWifiWorker) {
    testing::Window w;
    auto [db_tx, db_rx] = make_channel<db::DbCommand>();
    auto [wifi_tx, wifi_rx] = make_channel<wifi::WifiCommand>();
    WifiLink link;
    link.sender = wifi_tx;
    link.shared = std::make_shared<wifi::WifiShared>();
    link.shared->addresses.entries[kMac] = "a4cf120b3e02.local";
    DeviceWiring wired(&w.window, std::make_shared<DbCommandDevicePort>(db_tx));
    wired.set_wifi(link);
    auto row = make_row(kMac, 3, false, 563, 4);
    // The row is marked online with a firmware number, so the clock display treats it as a network
    // recorder.
    row.network_online = true;
    row.firmware_number = 13;
    w.devices().replace_all({row});
    wired.start_clock_timers();

    // The read is expected to go to the address stored in the shared table for this MAC.
    auto read = next_of<wifi::ReadClock>(wifi_rx);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->address, "a4cf120b3e02.local");
    EXPECT_EQ(read->context.mac, kMac);
    wired.release();
}

// A network recorder's page with impossible times: the fetch button's download
// hands the good events on to registration, and the fetch popup's count of
// refused events includes the bad ones.
TEST(WifiWiring, EventsWithAnImpossibleTimeAreRefusedAndCountedTheOthersRegistered) {
    testing::Window w;
    QObject::connect(&w.root, &testing::TestRoot::events_ready, &w.window, [&w] { Q_EMIT w.window.register_events(); });
    sim::NetworkRecorderModel m;
    m.id = "a4cf120b3e02";
    // Only the first and last events have real times. The others are refused: one has month 13,
    // day 45 and hour 99; one has day 0; one has 29 February 2025, which is not a leap year; one
    // has year 100000. The last event's 29 February 2024 falls in a leap year, so it is kept.
    m.events = {{0, "0000000011", 2025, 3, 14, 8, 0, 0},
                {1, "0000000012", 2025, 13, 45, 99, 99, 99},
                {2, "0000000013", 2025, 3, 0, 7, 0, 0},
                {3, "0000000014", 2025, 2, 29, 7, 0, 0},
                {4, "0000000015", 100000, 1, 1, 0, 0, 0},
                {5, "0000000016", 2024, 2, 29, 16, 30, 59}};
    sim::RecorderSim recorder(m);

    auto [db_tx, db_rx] = make_channel<db::DbCommand>();
    DeviceWiring wired(&w.window, std::make_shared<DbCommandDevicePort>(db_tx));
    wifi::WifiWorkerConfig config;
    config.http.connect_to = {recorder.connect_to("a4cf120b3e02.local")};
    auto side = start_wifi_side(UiHandle(&w.root), wired.model(), std::nullopt, config);
    wired.set_wifi(side.link);
    wired.connect_handlers(&w.window);
    WindowHandlers window_handlers(wired.model(), db_tx, side.link);
    window_handlers.connect_to(w.window);
    w.devices().replace_all({make_row(kMac, 3, false, 563)});
    {
        // The worker thread shares this address table, so it is written under its mutex. The
        // address is set directly instead of through discovery.
        std::lock_guard lock(side.link.shared->addresses.mutex);
        side.link.shared->addresses.entries[kMac] = "a4cf120b3e02.local";
    }

    Q_EMIT w.window.fetch_events_clicked();
    auto registered = next_of<db::RegisterEvents>(db_rx);
    ASSERT_TRUE(registered);
    std::vector<std::string> times;
    for (const auto& e : registered->entries) times.push_back(e.date_time);
    // The kept events reach registration as UTC ISO-8601 strings, in the recorder's order.
    EXPECT_EQ(times, (std::vector<std::string>{"2025-03-14T08:00:00Z", "2024-02-29T16:30:59Z"}));
    // The four impossible times above make the refused count 4.
    EXPECT_EQ(w.root.invalid_event_count, 4);
    wired.stop();
}

// With the database worker gone, each device-side database send of the running
// wiring is logged once, under the name the handler gives it.
TEST(WifiWiring, FailedDatabaseSendsAreLoggedOnceEach) {
    testing::Window w;
    auto [db_tx, db_rx] = make_channel<db::DbCommand>();
    DeviceWiring wired(&w.window, std::make_shared<DbCommandDevicePort>(db_tx));
    wired.connect_handlers(&w.window);
    // The fetch device and the tag row give register_events something to send.
    w.state().set_fetch_device_mac(QString::fromLatin1(kMac));
    w.state().set_fetch_device_model(563);
    w.globals.new_tag_state()->new_tag_rows()->replace({{"2025-03-14T08:15:30Z", "Start", "RFID", "1234567800"}});
    // Dropping the receiver closes the channel, so every send after this fails.
    db_rx = {};

    // Capture starts only now, so the setup above adds no lines.
    testing::LogCapture log;
    Q_EMIT w.window.register_events();
    w.window.ui_state_invoke_insert_mac(QString::fromLatin1(kMac), 563, 3);
    Q_EMIT w.state().delete_device(QString::fromLatin1(kMac));
    Q_EMIT w.state().confirm_alias(QString::fromLatin1(kMac), QStringLiteral("Hala"));
    // Each failed send gives exactly one line, in the order the four actions ran. The alias
    // confirmation is logged under its own variant name.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "Błąd wysyłania RegisterEvents: sending on a closed channel",
                               "Błąd wysyłania InsertMac: sending on a closed channel",
                               "Błąd wysyłania DeleteDevice: sending on a closed channel",
                               "Błąd wysyłania UpdateAlias (potwierdzony): sending on a closed channel",
                           }));
}

}  // namespace
}  // namespace vurnal::handlers
