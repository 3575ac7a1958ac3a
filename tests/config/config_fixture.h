#pragma once
// The recorder configuration popup as the program runs it: the devices page
// in a window of its own, the database worker over a seeded vurnal.db in a
// temporary HOME, the device handlers, and either the USB worker against the
// recorder simulator on a pseudo-terminal or the Wi-Fi worker against the
// network recorder simulator. The popup is opened with the card's
// configure button and driven with clicks and keys.
#include "app_paths.h"
#include "db/schema.h"
#include "db/worker.h"
#include "fakes.h"
#include "handlers/db_command_port.h"
#include "handlers/db_sink.h"
#include "handlers/device_workers.h"
#include "handlers/wifi_wiring.h"
#include "handlers/window_handlers.h"
#include "platform/documents.h"
#include "pty_recorder.h"
#include "recorder_sim.h"
#include "../devices/page_fixture.h"
#include "../handlers/db_test_support.h"

#include <sqlite3.h>

#include <QAccessible>
#include <QKeyEvent>

#include <atomic>
#include <filesystem>

namespace vurnal::handlers::testing {

using namespace std::chrono_literals;

// A recorder stored before the one under test, with the alias "Brama".
constexpr const char* kOtherRecorder = "A4:CF:12:0B:3E:09";
constexpr const char* kSeedOther =
    "INSERT INTO devices (mac, alias, model_number, connection) VALUES ('A4:CF:12:0B:3E:09', 'Brama', 563, 2);";

class ConfigFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ensure_app();
        use_temp_home();
        use_short_usb_timings(device::Ms{800});
    }

    ConfigFixture() {
        documents = std::filesystem::path(*platform::documents_dir()) /
                    ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() /
                    ::testing::UnitTest::GetInstance()->current_test_info()->name();
        db_file = db::db_path(documents);
        std::filesystem::create_directories(db_file.parent_path());
        std::filesystem::create_directories(*app::app_folder());
    }

    ~ConfigFixture() override {
        view.reset();
        DevicesPageWindow::settle();
        if (wired) wired->stop();
        (void)database.sender.send(db::Shutdown{});
    }

    // The schema, the other recorder and `sql`, then the database worker and the handlers.
    void start_program(const std::string& sql = {}) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(db_file.c_str(), &db), SQLITE_OK);
        for (const auto& statement : db::schema_statements())
            ASSERT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        const std::string seed = std::string(kSeedOther) + sql;
        ASSERT_EQ(sqlite3_exec(db, seed.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        database = db::start_db_worker(UiHandle(&w.root), sink, db::DbConfig{documents, process_clock()});
        wired = std::make_unique<DeviceWiring>(&w.window, std::make_shared<DbCommandDevicePort>(database.sender));
        sink->set_device_model(wired->model());
    }

    // The USB worker with the simulated recorder on its port list.
    void start_usb_recorder() {
        usb_model = std::make_shared<sim::RecorderModel>();
        pty = std::make_unique<sim::PtyRecorder>(usb_model);
        ASSERT_TRUE(pty->ok());
        auto serial = std::make_shared<sim::ListedSerialBackend>([this] {
            return plugged->load() ? std::vector<std::string>{pty->path()} : std::vector<std::string>{};
        });
        wired->start_esp32_worker(serial, nullptr);
    }

    // The Wi-Fi worker reaching the simulated recorder under its network name.
    void start_network_recorder(const sim::NetworkRecorderModel& m) {
        net = std::make_unique<sim::RecorderSim>(m);
        wifi::WifiWorkerConfig config;
        config.http.connect_to = {net->connect_to(m.id + ".local")};
        side = start_wifi_side(UiHandle(&w.root), wired->model(), std::nullopt, config);
        wired->set_wifi(side.link);
        window_handlers = std::make_unique<WindowHandlers>(wired->model(), database.sender, side.link);
        window_handlers->connect_to(w.window);
    }

    // Connects the handlers and shows the page once the recorder is usable.
    void show_page(const std::string& mac) {
        wired->connect_handlers(&w.window);
        if (window_handlers) {
            // Discovery looks for the recorders the database lists.
            ASSERT_TRUE(wait_until([&] { return w.devices().index_of(mac).has_value(); }, 30s)) << mac;
            Q_EMIT w.window.discover_devices();
        }
        ASSERT_TRUE(wait_until([&] { return w.row(mac).connected() && w.row(mac).firmware_number >= 12; }, 30s))
            << mac;
        view = std::make_unique<DevicesPageWindow>(&w.globals);
        ASSERT_TRUE(view->ok()) << view->error();
    }

    QQuickItem* card_of(const std::string& mac) {
        const auto i = w.devices().index_of(mac);
        return i ? view->card(static_cast<int>(*i)) : nullptr;
    }

    // Opens the configuration with the card's configure button; the panel,
    // or nullptr.
    QQuickItem* open_configuration(const std::string& mac) {
        QQuickItem* button = DevicesPageWindow::item(card_of(mac), {"details_panel", "configure_button"});
        if (!button) return nullptr;
        view->click(button);
        return panel();
    }
    QObject* popup() const { return view ? view->popup("configuration_popup") : nullptr; }
    QQuickItem* panel() const {
        QObject* p = popup();
        return p ? p->property("configuration").value<QQuickItem*>() : nullptr;
    }
    // An item of the panel by its object name.
    QQuickItem* find(const char* name) const { return DevicesPageWindow::named(panel(), QString::fromLatin1(name)); }
    QQuickItem* find_in(QQuickItem* from, const char* name) const {
        return DevicesPageWindow::named(from, QString::fromLatin1(name));
    }
    bool loaded() { return state().panel_flag_1() && !state().panel_loading(); }
    void select_tab(int tab) {
        QObject* bar = find("config_tab_bar");
        ASSERT_TRUE(bar);
        QVariant cell;
        QMetaObject::invokeMethod(bar, "tab_at", Q_RETURN_ARG(QVariant, cell), Q_ARG(QVariant, tab));
        QObject* found = cell.value<QObject*>();
        view->click(found ? found->property("control").value<QQuickItem*>() : nullptr);
    }
    // Types into the item with the keyboard focus, one key per character.
    void type(const QString& text) {
        for (const QChar c : text) {
            const int key = c.isLetterOrNumber() && c.unicode() < 128 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(view->window(), &press);
            QCoreApplication::sendEvent(view->window(), &release);
        }
        DevicesPageWindow::settle();
    }
    // A drag of the slider's thumb by `dx` pixels.
    void drag_slider(QQuickItem* slider, double dx) {
        view->frame();
        QQuickItem* thumb = slider->property("thumb").value<QQuickItem*>();
        ASSERT_TRUE(thumb);
        const QPoint from = thumb->mapToScene(QPointF(10, 10)).toPoint();
        const QPoint to = from + QPoint(static_cast<int>(dx), 0);
        QTest::mousePress(view->window(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(view->window(), from + QPoint(static_cast<int>(dx / 2), 0));
        QTest::mouseMove(view->window(), to);
        QTest::mouseRelease(view->window(), Qt::LeftButton, Qt::NoModifier, to);
        DevicesPageWindow::settle();
    }
    // Picks entry `index` of a choice box as the user does: opens its list
    // and clicks the row.
    void pick(QQuickItem* choice, int index) {
        ASSERT_TRUE(choice);
        view->click(choice);
        QObject* list = choice->property("list_view").value<QObject*>();
        ASSERT_TRUE(list);
        QQuickItem* row = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, index));
        view->click(row);
    }
    QString text_of(const char* name) const { return text(find(name)); }

    // Renders the window into <build>/config-shots/<name>.png; the path, or "" on failure.
    QString shot(const QString& name) {
        DevicesPageWindow::settle();
        view->frame();
        const QString dir = QStringLiteral(VURNAL_BUILD_DIR "/config-shots");
        QDir().mkpath(dir);
        const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
        return view->window()->grabWindow().save(path) ? path : QString();
    }

    globals::DeviceState& state() { return w.state(); }
    Rows query(const char* sql) { return read_db(db_file, sql).value_or(Rows{}); }

    Window w;
    std::filesystem::path documents;
    std::filesystem::path db_file;
    std::shared_ptr<GlobalsDbSink> sink = std::make_shared<GlobalsDbSink>(&w.globals);
    db::DbWorker database;
    std::unique_ptr<DeviceWiring> wired;
    std::shared_ptr<sim::RecorderModel> usb_model;
    std::unique_ptr<sim::PtyRecorder> pty;
    std::shared_ptr<std::atomic<bool>> plugged = std::make_shared<std::atomic<bool>>(true);
    std::unique_ptr<sim::RecorderSim> net;
    WifiSide side;
    std::unique_ptr<WindowHandlers> window_handlers;
    std::unique_ptr<DevicesPageWindow> view;
};

}  // namespace vurnal::handlers::testing
