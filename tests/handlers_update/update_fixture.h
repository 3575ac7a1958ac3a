/*
 * Builds a headless main window for the update-handler tests. UpdateRoot is a real QWindow that
 * exposes, as Qt properties, the flags the handlers read and write, and it records each popup the
 * handlers open as a string in calls. UpdateWindow first makes sure the application exists, then
 * builds the root, the globals and the main window that both hold that root, and the device model
 * over the window. Its helpers reach the update global and the recorder rows.
 */
#pragma once
// A headless main window for the update handlers: a real QWindow as the
// root, with the root's properties and callbacks that these handlers use.
#include "../handlers/test_support.h"

#include <QWindow>

namespace vurnal::handlers::testing {

class UpdateRoot : public QWindow {
    Q_OBJECT
    Q_PROPERTY(bool install_from_close_popup MEMBER install_from_close_popup)
    Q_PROPERTY(bool tick_timer_running MEMBER tick_timer_running)
    Q_PROPERTY(int connected_device_count MEMBER connected_device_count)

public:
    // Each popup signal is turned into an entry in calls so a test can compare the exact sequence,
    // such as "ota_failed:AA" with the MAC appended. Resuming the timer only sets the flag.
    UpdateRoot() {
        connect(this, &UpdateRoot::show_firmware_update_failed_popup, this,
                [this](const QString& m) { calls.push_back("ota_failed:" + m.toStdString()); });
        connect(this, &UpdateRoot::show_close_update_popup, this, [this] { calls.push_back("close_update_popup"); });
        connect(this, &UpdateRoot::show_app_update_failed_popup, this, [this] { calls.push_back("update_failed_popup"); });
        connect(this, &UpdateRoot::resume_tick_timer, this, [this] { tick_timer_running = true; });
    }
    bool install_from_close_popup = false;
    bool tick_timer_running = false;
    int connected_device_count = 0;
    std::vector<std::string> calls;

Q_SIGNALS:
    void show_firmware_update_failed_popup(const QString& mac);
    void show_close_update_popup();
    void show_app_update_failed_popup();
    void resume_tick_timer();
    // Nothing in the fixture listens to this signal; tests emit it to play the popup's answer.
    void close_without_update();
};

// The application exists before the window members are built.
struct AppReady {
    AppReady() { ensure_app(); }
};

// AppReady is the base class, so it is built before any member and the QWindow always finds an
// application. The members are built in order, so root exists before globals and window take its
// address.
struct UpdateWindow : AppReady {
    UpdateRoot root;
    globals::SharedGlobals globals{&root};
    window::MainWindow window{&root};
    std::shared_ptr<DeviceModel> model = std::make_shared<DeviceModel>(&window);

    globals::AppUpdateState& updates() { return *globals.app_update_state(); }
    globals::DeviceInfoModel& devices() { return *globals.device_state()->devices(); }
    const device::DeviceInfo& row(const std::string& id) {
        // An unknown id yields this shared, default-built row, so a test can read fields of a row
        // that is absent or retired without a null check.
        static const device::DeviceInfo none;
        auto i = devices().index_of(id);
        return i ? *devices().row(*i) : none;
    }
};

}  // namespace vurnal::handlers::testing
