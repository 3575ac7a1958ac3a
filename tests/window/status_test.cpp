// The status block: connected recorders, scan countdown, UI scale choice and
// the fetch-events button with its get-events dialog.
#include <QSignalSpy>

#include "handlers/device_model.h"
#include "ui_globals.h"
#include "window_fixture.h"

using vurnal::device::DeviceInfo;

// The test calls scan_tick itself instead of waiting for the timer. Starting from 5, the ticks
// give 4, 3, 2 and 1. The fifth tick, from 1, goes back to 5 and is the one that emits
// discover_devices, so the spy counts exactly 1 after the six ticks.
TEST_F(WindowTest, ScanCountdownRunsFiveToOneThenDiscovers) {
    load();
    globals_->device_state()->set_show_scan_countdown(true);
    QSignalSpy discover(facade_.get(), &vurnal::window::MainWindow::discover_devices);
    // The lambda reads the text again on each call, so every check sees the binding's current
    // value and not a copy taken before the ticks.
    const auto countdown = [this] { return item("countdown_text")->property("text").toString(); };
    EXPECT_EQ(countdown(), QStringLiteral("Skanowanie za 5 s"));
    const int expected[] = {4, 3, 2, 1, 5, 4};
    for (int n : expected) {
        call("scan_tick");
        EXPECT_EQ(prop("scan_countdown").toInt(), n);
        EXPECT_EQ(countdown(), QStringLiteral("Skanowanie za %1 s").arg(n));
    }
    EXPECT_EQ(discover.count(), 1);

    // Zero or below counts as expired.
    set_prop("scan_countdown", -3);
    call("scan_tick");
    EXPECT_EQ(prop("scan_countdown").toInt(), 5);
    EXPECT_EQ(discover.count(), 2);

    // The countdown line follows the language texts.
    globals_->ui_texts()->setProperty("lbl_scan_in_prefix", QStringLiteral("Scan in "));
    EXPECT_EQ(countdown(), QStringLiteral("Scan in 5 s"));
}

TEST_F(WindowTest, ScanTimerStopsWhileARecorderIsBusy) {
    load();
    QObject* timer = window_->findChild<QObject*>(QStringLiteral("scan_timer"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->property("running").toBool());
    // 3 is a mid-count value. Its survival across both the stop and the restart shows that pausing
    // neither resets nor advances the countdown.
    set_prop("scan_countdown", 3);
    facade_->set_devices_busy(true);
    EXPECT_FALSE(timer->property("running").toBool());
    EXPECT_EQ(prop("scan_countdown").toInt(), 3);
    facade_->set_devices_busy(false);
    EXPECT_TRUE(timer->property("running").toBool());
    EXPECT_EQ(prop("scan_countdown").toInt(), 3);
}

TEST_F(WindowTest, StartValuesShowTheVersionAndTheScanCountdown) {
    load();
    EXPECT_FALSE(item("countdown_text")->isVisible());
    // Before this call the countdown line is hidden. The call both shows it at 5 and puts the
    // version into the window title after " -v ".
    vurnal::app::set_window_start_values(*facade_, *globals_);
    settle();
    EXPECT_TRUE(item("countdown_text")->isVisible());
    EXPECT_EQ(item("countdown_text")->property("text").toString(), QStringLiteral("Skanowanie za 5 s"));
    EXPECT_TRUE(window_->title().endsWith(QStringLiteral(" -v 4.1.22"))) << window_->title().toStdString();
}

TEST_F(WindowTest, ARecorderInAFirmwareUpdatePausesTheScanCountdown) {
    load();
    vurnal::handlers::DeviceModel model(facade_.get());
    QObject* timer = window_->findChild<QObject*>(QStringLiteral("scan_timer"));
    ASSERT_NE(timer, nullptr);
    DeviceInfo row;
    row.id = "AA:BB:CC:DD:EE:01";
    row.model_code = 563;
    row.usb_connected = true;
    row.usb_link_kind = 2;
    globals_->device_state()->devices()->replace_all({row});
    // The model only reads the device list on refresh, so refresh_devices_model must follow
    // replace_all before any firmware update can find the row by id.
    model.refresh_devices_model();
    EXPECT_TRUE(timer->property("running").toBool());

    // A row in writing makes devices_busy true, and that stops the scan timer.
    model.update_firmware_info(row.id, [](DeviceInfo& r) { r.writing = true; });
    EXPECT_TRUE(prop("devices_busy").toBool());
    EXPECT_FALSE(timer->property("running").toBool());
    model.update_firmware_info(row.id, [](DeviceInfo& r) {
        r.writing = false;
        r.restarting = true;
    });
    // The timer stays stopped when the row moves from writing to restarting, so either flag alone
    // keeps the recorder busy.
    EXPECT_FALSE(timer->property("running").toBool());

    // A recorder that is gone no longer holds the countdown up.
    model.apply_connection_flags({}, {row.id});
    EXPECT_FALSE(prop("devices_busy").toBool());
    EXPECT_TRUE(timer->property("running").toBool());
}

TEST_F(WindowTest, CountdownLineHiddenKeepsItsPlace) {
    load();
    QQuickItem* fetch = item("fetch_button");
    // The fetch button's scene position is taken before the countdown is hidden. Equal y values
    // afterwards mean the hidden line still takes up its height in the layout.
    const double y = fetch->mapToScene({0, 0}).y();
    globals_->device_state()->set_show_scan_countdown(false);
    settle();
    EXPECT_FALSE(item("countdown_text")->isVisible());
    EXPECT_EQ(fetch->mapToScene({0, 0}).y(), y);
}

TEST_F(WindowTest, ConnectedCountEnablesFetchButtonWhichOpensTheDialog) {
    load();
    QSignalSpy clicked(facade_.get(), &vurnal::window::MainWindow::fetch_events_clicked);
    QQuickItem* fetch = item("fetch_button");
    EXPECT_EQ(item("connected_text")->property("text").toString(), QStringLiteral("Podłączone urządzenia: 0"));
    // With zero recorders the button is disabled, so a click neither emits fetch_events_clicked
    // nor opens any popup.
    EXPECT_FALSE(fetch->isEnabled());
    click(fetch);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(open_popup_count(), 0);

    facade_->set_connected_device_count(2);
    EXPECT_EQ(item("connected_text")->property("text").toString(), QStringLiteral("Podłączone urządzenia: 2"));
    EXPECT_TRUE(fetch->isEnabled());
    facade_->set_fetched_event_count(5);  // the button leaves the counters to the logic
    click(fetch);
    EXPECT_EQ(facade_->fetched_event_count(), 5);
    click(fetch);  // the open dialog is modal: the button beneath takes no click
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(open_popup_count(), 1);
    // While the get-events dialog is open the window's tick timer is stopped.
    EXPECT_FALSE(prop("tick_timer_running").toBool());

    facade_->set_connected_device_count(0);
    EXPECT_FALSE(fetch->isEnabled());
}

TEST_F(WindowTest, ScaleChoiceFollowsAndWritesTheSetting) {
    load();
    QQuickItem* box = item("scale_box");
    auto* settings = globals_->settings_state();
    QSignalSpy scale(settings, &vurnal::globals::SettingsState::set_ui_scale);
    struct Case { int percent; int index; };
    // Each percent is set through the setting and must move the box. 100→3, 75→0 and 150→8 come
    // from the list itself. 70 is not in the list and also lands on index 0, the same index as 75.
    for (Case c : {Case{100, 3}, Case{75, 0}, Case{150, 8}, Case{70, 0}}) {
        settings->set_ui_scale_percent(c.percent);
        EXPECT_EQ(box->property("current_index").toInt(), c.index) << c.percent;
    }
    // Picking index 6 writes 130 to the setting and emits set_ui_scale once with 130. That is the
    // only emission, because the earlier set_ui_scale_percent calls did not go through the signal.
    QMetaObject::invokeMethod(box, "pick", Q_ARG(QVariant, 6));
    EXPECT_EQ(settings->ui_scale_percent(), 130);
    ASSERT_EQ(scale.count(), 1);
    EXPECT_EQ(scale.at(0).at(0).toInt(), 130);
    EXPECT_EQ(box->property("current_value").toString(), QStringLiteral("130%"));
    // Still following after a pick.
    settings->set_ui_scale_percent(90);
    // 90 maps to index 2, which shows the box still follows the setting after a user pick.
    EXPECT_EQ(box->property("current_index").toInt(), 2);
}
