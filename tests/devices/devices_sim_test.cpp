// The devices page against the network recorder simulator, with the program's
// workers as start-up wires them (and the search start-up makes): the database worker over a seeded vurnal.db,
// the Wi-Fi worker, discovery, the recorder clock display and the battery
// poll. The card of the recorder found shows its clock, memory card, firmware
// and battery; its sync and fetch buttons reach the recorder, and the fetched
// events end in the database under it.
#include "db/schema.h"
#include "db/worker.h"
#include "device/time/mono_clock.h"
#include "handlers/battery_poll.h"
#include "handlers/db_command_port.h"
#include "handlers/db_sink.h"
#include "handlers/device_workers.h"
#include "handlers/wifi_wiring.h"
#include "handlers/window_handlers.h"
#include "recorder_sim.h"
#include "../handlers/db_test_support.h"
#include "page_fixture.h"

#include <filesystem>

namespace vurnal::handlers {
namespace {

constexpr const char* kMac = "a4:cf:12:0b:3e:02";

// The program's workers as start-up wires them: the database worker, the
// device handlers, the Wi-Fi worker, whose recorder's network name the
// simulator answers, and the window's handlers.
struct SimulatorWiring {
    SimulatorWiring(const std::filesystem::path& documents, sim::RecorderSim& recorder)
        : sink(std::make_shared<GlobalsDbSink>(&w.globals)),
          database(db::start_db_worker(UiHandle(&w.root), sink, db::DbConfig{documents, process_clock()})),
          wired(&w.window, std::make_shared<DbCommandDevicePort>(database.sender)),
          side(start_wifi_side(UiHandle(&w.root), wired.model(), std::nullopt, wifi_config(recorder))),
          window_handlers(wired.model(), database.sender, side.link) {
        sink->set_device_model(wired.model());
        wired.set_wifi(side.link);
        wired.connect_handlers(&w.window);
        window_handlers.connect_to(w.window);
    }
    ~SimulatorWiring() {
        wired.stop();
        (void)database.sender.send(db::Shutdown{});
    }

    static wifi::WifiWorkerConfig wifi_config(sim::RecorderSim& recorder) {
        wifi::WifiWorkerConfig config;
        config.http.connect_to = {recorder.connect_to("a4cf120b3e02.local")};
        return config;
    }

    testing::Window w;
    std::shared_ptr<GlobalsDbSink> sink;
    db::DbWorker database;
    DeviceWiring wired;
    WifiSide side;
    WindowHandlers window_handlers;
};

TEST(DevicesPageWithSimulator, AvailableRecorderShowsItsStateAndTakesSyncAndFetch) {
    testing::ensure_app();
    const auto documents = testing::test_documents();
    const auto db_file = db::db_path(documents);
    ASSERT_NO_FATAL_FAILURE(testing::seed_database(
        db_file,
        "INSERT INTO devices (mac, alias, model_number, connection) VALUES ('a4:cf:12:0b:3e:02', 'Brama', 563, 3)"));

    sim::NetworkRecorderModel m;
    m.id = "a4cf120b3e02";
    m.hw_version = 6;  // M563 with Wi-Fi
    m.sw_version = 13;
    m.rtc_battery_voltage = 160;
    m.events = {{0, "0012345678", 2025, 3, 3, 7, 0, 0, 1}, {1, "0012345678", 2025, 3, 3, 15, 0, 0, 2}};
    sim::RecorderSim recorder(m);

    SimulatorWiring program(documents, recorder);
    auto& [w, sink, database, wired, side, window_handlers] = program;
    QObject::connect(&w.root, &testing::TestRoot::events_ready, &w.window, [&w] { Q_EMIT w.window.register_events(); });
    ASSERT_TRUE(wait_until([&] { return w.devices().count() == 1; }));

    DevicesPageWindow view(&w.globals);
    ASSERT_TRUE(view.ok()) << view.error();
    EXPECT_EQ(text(DevicesPageWindow::item(view.card(0), {"connection_panel", "connection_text"})),
              QStringLiteral("Nie podłączone"));
    EXPECT_EQ(DevicesPageWindow::item(view.card(0), {"status_panel"}), nullptr);

    // The scan countdown's discovery finds it; the clock display reads it.
    Q_EMIT w.window.discover_devices();
    ASSERT_TRUE(wait_until([&] { return w.row(kMac).network_online; }, 30s));
    wired.start_clock_timers();
    ASSERT_TRUE(wait_until([&] { return w.row(kMac).sd_status == 1 && !w.row(kMac).clock_text.empty(); }, 30s));
    DevicesPageWindow::settle();
    // The list is re-sorted when the recorder connects: the card is a new one.
    QQuickItem* card = view.card(0);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->property("title").toString(),
              QStringLiteral("Rejestrator M563WiFi (MAC: a4:cf:12:0b:3e:02) (ALIAS: Brama)"));
    EXPECT_EQ(text(DevicesPageWindow::item(card, {"connection_panel", "connection_text"})),
              QStringLiteral("Podłączone (Wi-Fi)"));
    EXPECT_EQ(text(DevicesPageWindow::item(card, {"firmware_panel", "version_line"})),
              QStringLiteral("Wersja firmware: 1.0.13"));
    QQuickItem* status = DevicesPageWindow::item(card, {"status_panel"});
    ASSERT_TRUE(status);
    // The recorder's clock: 2025-01-02 03:04:05, counted on since the reading.
    EXPECT_TRUE(text(DevicesPageWindow::item(status, {"clock_line"})).contains(QStringLiteral("02-01-2025   03:04:0")))
        << text(DevicesPageWindow::item(status, {"clock_line"})).toStdString();
    EXPECT_EQ(text(DevicesPageWindow::item(status, {"sd_note"})), QStringLiteral("Karta SD: OK"));

    // The battery: raw 160 is 2.800 V, weak; raw 161 is 2.805 V, good.
    auto mono = std::make_shared<device::TestMonotonicClock>();
    DevicePoll poll(wired.model(), wired.usb(), side.link, mono);
    auto details = [&] { return DevicesPageWindow::item(view.card(0), {"details_panel"}); };
    auto battery = [&] { return text(DevicesPageWindow::item(details(), {"battery_panel", "state_line"})); };
    EXPECT_EQ(battery(), QStringLiteral("—"));
    poll.device_poll_tick();
    ASSERT_TRUE(wait_until([&] { return !w.row(kMac).battery_text.empty(); }, 30s));
    EXPECT_EQ(battery(), QStringLiteral("BATERIA SŁABA (2.800 V) WYMIEŃ BATERIĘ"));
    m.rtc_battery_voltage = 161;
    recorder.set_model(m);
    mono->advance(31s);
    poll.device_poll_tick();
    ASSERT_TRUE(wait_until([&] { return w.row(kMac).battery_text == "2.805 V"; }, 30s));
    EXPECT_EQ(battery(), QStringLiteral("BATERIA OK (2.805 V)"));
    EXPECT_FALSE(w.state().device_sync_flag());

    // Sync: the reference-time worker writes the recorder's clock over the network.
    const auto clock_writes = [&] { return recorder.count("POST", "/api/date") + recorder.count("POST", "/time"); };
    ASSERT_EQ(clock_writes(), 0u);
    view.click(DevicesPageWindow::item(details(), {"sync_button"}));
    EXPECT_TRUE(wait_until([&] { return clock_writes() > 0; }, 60s));

    // Fetch: the recorder's memory is read and its events are stored under it.
    view.click(DevicesPageWindow::item(details(), {"fetch_button"}));
    EXPECT_TRUE(wait_until([&] { return recorder.count("GET", "/api/allevents") > 0; }, 30s));
    const auto stored = [&] {
        return testing::read_db(db_file,
                                "SELECT d.mac, COUNT(e.id) FROM events e JOIN devices d ON e.device_id = d.id "
                                "GROUP BY d.mac")
            .value_or(Rows{});
    };
    EXPECT_TRUE(wait_until([&] { return stored() == Rows{{kMac, "2"}}; }, 30s)) << stored().size();
}

// Start-up searches the network once for the stored recorders, without
// waiting for the window's scan countdown.
TEST(DevicesPageWithSimulator, StartUpFindsTheStoredRecorderBeforeTheFirstCountdown) {
    testing::ensure_app();
    const auto documents = testing::test_documents();
    ASSERT_NO_FATAL_FAILURE(testing::seed_database(
        db::db_path(documents),
        "INSERT INTO devices (mac, alias, model_number, connection) VALUES ('a4:cf:12:0b:3e:02', 'Brama', 563, 3)"));
    sim::NetworkRecorderModel m;
    m.id = "a4cf120b3e02";
    m.hw_version = 6;
    m.sw_version = 13;
    sim::RecorderSim recorder(m);

    // As start-up: the handlers are in place before the stored recorders are listed.
    SimulatorWiring program(documents, recorder);
    auto& [w, sink, database, wired, side, window_handlers] = program;
    window_handlers.discover_at_start();

    ASSERT_TRUE(wait_until([&] { return w.row(kMac).network_online; }, 30s));
    EXPECT_EQ(side.link.address(kMac), "a4cf120b3e02.local");
    // One search only: later listings of the rows start none.
    ASSERT_FALSE(database.sender.send(db::InsertMac{563, 3, kMac}));
    wait_until([] { return false; }, 300ms);
    EXPECT_EQ(recorder.count("GET", "/id"), 1u);
}

}  // namespace
}  // namespace vurnal::handlers
