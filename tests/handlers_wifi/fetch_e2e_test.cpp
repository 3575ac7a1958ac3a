// End to end: the program's workers as start-up wires them (database worker,
// the current-recorder USB worker, the Wi-Fi worker and the window's
// handlers), against a recorder on a pseudo-terminal and the loopback network
// recorder simulator run as its own process.
// The fetch button's callback fetches both; their events end in vurnal.db of
// a temporary home, each under the recorder it came from.
#include "../handlers/db_test_support.h"
#include "../handlers/test_support.h"
#include "app_paths.h"
#include "common/clock.h"
#include "db/worker.h"
#include "device/timing.h"
#include "fakes.h"
#include "handlers/db_command_port.h"
#include "handlers/db_sink.h"
#include "handlers/device_workers.h"
#include "handlers/wifi_wiring.h"
#include "handlers/window_handlers.h"
#include "platform/documents.h"
#include "pty_recorder.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace vurnal::handlers {
namespace {

using testing::Rows;
using testing::wait_until;

constexpr const char* kUsbMac = "A4:CF:12:0B:3E:01";
constexpr const char* kWifiMac = "a1:b2:c3:d4:e5:f6";  // the simulator's recorder

Rows query(const std::filesystem::path& file, const char* sql) {
    std::string error;
    auto rows = testing::read_db(file, sql, &error);
    return rows.value_or(Rows{});
}

constexpr const char* kEventsPerRecorder =
    "SELECT d.mac, d.model_number, d.connection, COUNT(e.id) FROM events e JOIN devices d ON e.device_id = d.id "
    "GROUP BY d.mac ORDER BY d.mac";

TEST(FetchEndToEnd, EventsOfAUsbAndANetworkRecorderReachTheDatabaseUnderTheirRecorder) {
    testing::use_short_usb_timings(device::Ms{5000});  // generous: a busy machine must not fail the fetch
    testing::use_temp_home();
    const std::filesystem::path documents = *platform::documents_dir();
    std::filesystem::create_directories(db::db_path(documents).parent_path());
    std::filesystem::create_directories(*app::app_folder());
    const auto db_file = db::db_path(documents);

    testing::Window w;
    // The window raises register_events when fetched events are ready.
    QObject::connect(&w.root, &testing::TestRoot::events_ready, &w.window,
                     [&w] { Q_EMIT w.window.register_events(); });

    // A current recorder (M562) over USB with four events.
    auto usb_model = std::make_shared<sim::RecorderModel>();
    usb_model->set_register(0x00, 5);
    for (uint32_t i = 0; i < 4; ++i)
        usb_model->put_event(i * 16, {0xFE, 0x1E, 0x0F, 0x08, 0x0E, 0x03, 0x19, 0x12, 0x34, 0x56, 0x78, uint8_t(i), 0,
                                      1, 0, 0});
    sim::PtyRecorder pty(usb_model);
    ASSERT_TRUE(pty.ok());

    // The network recorder (M563): the simulator prints its port and serves until it is stopped.
    QProcess net;
    net.start(QStringLiteral(VURNAL_BUILD_DIR "/tools/net/vurnal_wifi_recorder_sim"), {});
    ASSERT_TRUE(net.waitForStarted(20000));
    ASSERT_TRUE(wait_until([&] { return net.canReadLine(); }));
    const QString banner = QString::fromUtf8(net.readLine()).trimmed();
    const QString port = banner.section(':', -1);
    ASSERT_TRUE(banner.startsWith("recorder a1b2c3d4e5f6 on 127.0.0.1:")) << banner.toStdString();

    // Start-up's wiring.
    auto sink = std::make_shared<GlobalsDbSink>(&w.globals);
    auto database = db::start_db_worker(UiHandle(&w.root), sink, db::DbConfig{documents, process_clock()});
    DeviceWiring devices(&w.window, std::make_shared<DbCommandDevicePort>(database.sender));
    wifi::WifiWorkerConfig config;
    config.http.connect_to = {"a1b2c3d4e5f6.local:80:127.0.0.1:" + port.toStdString(),
                              "a4cf120b3e01.local:80:127.0.0.1:1"};
    auto wifi = start_wifi_side(UiHandle(&w.root), devices.model(), std::nullopt, config);
    devices.set_wifi(wifi.link);
    sink->set_device_model(devices.model());
    auto serial = std::make_shared<sim::ListedSerialBackend>([p = pty.path()] { return std::vector<std::string>{p}; });
    devices.start_esp32_worker(serial, nullptr);
    devices.connect_handlers(&w.window);
    WindowHandlers window_handlers(devices.model(), database.sender, wifi.link);
    window_handlers.connect_to(w.window);

    // The network recorder was registered earlier (over USB, say); the USB one registers itself.
    ASSERT_FALSE(database.sender.send(db::InsertMac{563, 3, kWifiMac}));
    ASSERT_TRUE(wait_until(
        [&] { return w.row(kUsbMac).usb_connected && w.devices().index_of(kWifiMac).has_value(); },
        std::chrono::seconds(60)));

    // The scan countdown's discovery finds the network recorder.
    Q_EMIT w.window.discover_devices();
    ASSERT_TRUE(wait_until([&] { return wifi.link.address(kWifiMac).has_value(); }, std::chrono::seconds(60)));

    // The fetch button: the USB recorder first, then, when the window steps on, the network one.
    auto failed = [&] {
        return std::find(w.root.calls.begin(), w.root.calls.end(), "fetch_failed") != w.root.calls.end();
    };
    Q_EMIT w.window.fetch_events_clicked();
    ASSERT_TRUE(wait_until([&] { return failed() || query(db_file, kEventsPerRecorder).size() == 1; },
                           std::chrono::seconds(60)));
    ASSERT_FALSE(failed());
    EXPECT_EQ(w.root.fetch_device_name.toStdString().rfind("M562", 0), 0u);
    EXPECT_TRUE(w.root.fetch_several_devices);
    ASSERT_TRUE(w.window.fetch_next_device());
    ASSERT_TRUE(wait_until([&] { return failed() || query(db_file, kEventsPerRecorder).size() == 2; },
                           std::chrono::seconds(60)));
    ASSERT_FALSE(failed());

    // Each recorder's events are stored under it; the network recorder's are
    // the simulator's memory without the repeated ones.
    const Rows stored = query(db_file, kEventsPerRecorder);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0], (std::vector<std::string>{kUsbMac, "562", "2", "4"}));
    EXPECT_EQ((std::vector<std::string>{stored[1][0], stored[1][1], stored[1][2]}),
              (std::vector<std::string>{kWifiMac, "563", "3"}));
    EXPECT_GT(std::stoi(stored[1][3]), 0);
    EXPECT_EQ(query(db_file,
                    "SELECT DISTINCT e.occurred_at, e.event_type FROM events e JOIN devices d ON e.device_id = d.id "
                    "WHERE d.mac = 'a1:b2:c3:d4:e5:f6'"),
              (Rows{{"2025-01-02T03:04:05Z", "RFID"}}));
    EXPECT_EQ(query(db_file,
                    "SELECT DISTINCT e.event_marker FROM events e JOIN devices d ON e.device_id = d.id "
                    "WHERE d.mac = 'A4:CF:12:0B:3E:01'"),
              (Rows{{"NA_SIMPLE"}}));

    // The batch is over: the window's step finds no further recorder.
    EXPECT_FALSE(w.window.fetch_next_device());
    EXPECT_EQ(w.root.fetched_device_count, 2);

    (void)database.sender.send(db::Shutdown{});
    devices.stop();
    net.terminate();
    net.waitForFinished(20000);
}

}  // namespace
}  // namespace vurnal::handlers
