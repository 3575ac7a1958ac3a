// Page switching through the side navigation, the navigation lock, the
// window frame and its layout.
#include <QSignalSpy>

#include <functional>

#include "handlers/device_model.h"
#include "window_fixture.h"

using vurnal::device::DeviceInfo;

// The first page shown is index 0, the workers page: only its wrapper is visible and only its
// button is selected.
TEST_F(WindowTest, StartsOnWorkersPageWithTitleAndFrame) {
    load();
    // The title ends in "-v " with nothing after it until a version is set below.
    EXPECT_EQ(window_->title(), QStringLiteral("Zenthrovak Orvinkast (Dirodu Zudizoraz Aziru Dadad) -v "));
    EXPECT_EQ(prop("current_page").toInt(), 0);
    EXPECT_TRUE(item("page_workers")->isVisible());
    EXPECT_FALSE(item("page_events")->isVisible());
    EXPECT_TRUE(item("nav_workers")->property("selected").toBool());
    // #CCCBC9 is the background without load(true); the dark background is checked in the last
    // test.
    EXPECT_EQ(window_->color(), QColor("#CCCBC9"));

    facade_->set_app_version(QStringLiteral("4.1.22"));
    EXPECT_EQ(window_->title(), QStringLiteral("Zenthrovak Orvinkast (Dirodu Zudizoraz Aziru Dadad) -v 4.1.22"));

    // Layout at 1280 x 900.
    QQuickItem* area = item("page_area");
    // The page area starts at x 235 and is 1045 wide, so it reaches the right edge (235 + 1045 =
    // 1280); from y 20, its 880 height reaches the bottom (20 + 880 = 900).
    EXPECT_EQ(area->mapToScene({0, 0}), QPointF(235, 20));
    EXPECT_EQ(area->width(), 1045);
    EXPECT_EQ(area->height(), 880);
    QQuickItem* sep = item("separator");
    // The separator sits at x 220, between the buttons that end at x 210 (20 + 190) and the page
    // area at 235; it spans y 30 to 890, which is 10 inside the page area at each end.
    EXPECT_EQ(sep->mapToScene({0, 0}), QPointF(220, 30));
    EXPECT_EQ(sep->height(), 860);
    // The buttons are 40 high on a 50 pitch, leaving a gap of 10, so the seventh button starts at
    // 20 + 6 × 50 = 320.
    const double ys[] = {20, 70, 120, 170, 220, 270, 320};
    const char* names[] = {"nav_workers", "nav_tags", "nav_events", "nav_reports", "nav_devices", "nav_settings",
                           "nav_about"};
    for (int i = 0; i < 7; ++i) {
        QQuickItem* b = item(names[i]);
        EXPECT_EQ(b->mapToScene({0, 0}), QPointF(20, ys[i])) << names[i];
        EXPECT_EQ(b->width(), 190);
        EXPECT_EQ(b->height(), 40);
    }
    QQuickItem* fetch = item("fetch_button");
    // The fetch button's bottom edge is held 18 above the window's bottom: 882 at height 900.
    EXPECT_EQ(fetch->mapToScene({0, fetch->height()}).y(), 900 - 18);

    // A taller window only grows the gap: the buttons stay at the top.
    window_->resize(1280, 1000);
    // Positions are read only after settle(), so that the resized layout is in place.
    settle();
    // nav_about keeps y 320 while the fetch button follows the bottom edge down to 982.
    EXPECT_EQ(item("nav_about")->mapToScene({0, 0}).y(), 320);
    EXPECT_EQ(fetch->mapToScene({0, fetch->height()}).y(), 1000 - 18);
}

TEST_F(WindowTest, NavigationButtonsSelectTheirPages) {
    load();
    QSignalSpy selected(facade_.get(), &vurnal::window::MainWindow::page_selected);
    struct Case { const char* button; int page; const char* wrapper; };
    // Page indices do not follow button order: reports is 4, devices is 3, and the about button
    // shows page_contact at 6. The last two rows click workers twice, so selecting the page that
    // is already current must still emit exactly once.
    const Case cases[] = {
        {"nav_tags", 1, "page_tags"},      {"nav_events", 2, "page_events"},
        {"nav_reports", 4, "page_reports"}, {"nav_devices", 3, "page_devices"},
        {"nav_settings", 5, "page_settings"}, {"nav_about", 6, "page_contact"},
        {"nav_workers", 0, "page_workers"}, {"nav_workers", 0, "page_workers"},  // same page again
    };
    for (const Case& c : cases) {
        // The spy is cleared for each click, so every case counts only its own emission.
        selected.clear();
        click(item(c.button));
        EXPECT_EQ(prop("current_page").toInt(), c.page) << c.button;
        // ASSERT ends the test before at(0) could read an emission that is not there.
        ASSERT_EQ(selected.count(), 1) << c.button;
        EXPECT_EQ(selected.at(0).at(0).toInt(), c.page);
        EXPECT_TRUE(item(c.wrapper)->isVisible()) << c.wrapper;
        EXPECT_TRUE(item(c.button)->property("selected").toBool()) << c.button;
        // After any click, exactly one of the seven page wrappers may be visible.
        int visible_pages = 0;
        for (const char* w : {"page_workers", "page_tags", "page_events", "page_devices", "page_reports",
                              "page_settings", "page_contact"})
            visible_pages += item(w)->isVisible() ? 1 : 0;
        EXPECT_EQ(visible_pages, 1);
    }
}

TEST_F(WindowTest, NavigationLockLeavesOnlyTheSettingsButton) {
    load();
    QSignalSpy selected(facade_.get(), &vurnal::window::MainWindow::page_selected);
    // With set_margins_flag(true) on the settings state, every navigation button except settings
    // is ignored.
    globals_->settings_state()->set_margins_flag(true);
    // Each of these clicks leaves the page at 0 and emits nothing; workers is already page 0, so
    // its click on its own says nothing about the lock.
    for (const char* b : {"nav_tags", "nav_events", "nav_reports", "nav_devices", "nav_about", "nav_workers"}) {
        click(item(b));
        EXPECT_EQ(prop("current_page").toInt(), 0) << b;
    }
    EXPECT_EQ(selected.count(), 0);
    // settings_nav_flag stays false until the settings button itself is clicked under the lock.
    EXPECT_FALSE(prop("settings_nav_flag").toBool());

    click(item("nav_settings"));
    EXPECT_EQ(prop("current_page").toInt(), 5);
    EXPECT_TRUE(prop("settings_nav_flag").toBool());
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 5);
}

TEST_F(WindowTest, SettingsButtonAsksForAttentionUntilVisited) {
    load();
    QQuickItem* settings = item("nav_settings");
    EXPECT_FALSE(settings->property("needs_attention").toBool());
    // An available update turns needs_attention on, and visiting the settings page clears it.
    globals_->app_update_state()->set_update_available(true);
    EXPECT_TRUE(settings->property("needs_attention").toBool());
    click(settings);
    EXPECT_FALSE(settings->property("needs_attention").toBool());
    // A newly found update marks it again.
    globals_->app_update_state()->set_update_available(false);
    globals_->app_update_state()->set_update_available(true);
    EXPECT_FALSE(prop("settings_nav_flag").toBool());
    EXPECT_TRUE(settings->property("needs_attention").toBool());
}

TEST_F(WindowTest, DevicesButtonAsksForAttentionFromTheDeviceRows) {
    load();
    // The model is refreshed by hand in each case below, and the button's flags are read after
    // refresh_devices_model().
    vurnal::handlers::DeviceModel model(facade_.get());
    QQuickItem* devices = item("nav_devices");
    ASSERT_NE(devices, nullptr);
    // A current recorder on the serial link, its clock in sync.
    DeviceInfo base;
    // Base row: firmware 13, connected over USB with link kind 2, time_sync_mode 1. Every case
    // starts from a copy of it.
    base.id = "AA:BB:CC:DD:EE:01";
    base.model_code = 563;
    base.firmware_number = 13;
    base.usb_connected = true;
    base.usb_link_kind = 2;
    base.time_sync_mode = 1;
    struct Case {
        const char* what;
        std::function<void(DeviceInfo&)> change;
        bool attention;
        bool alert;
    };
    const auto weak_battery = [](DeviceInfo& r) {
        r.battery_text = "2.700 V";
        r.battery_low = true;
    };
    // An update offer marks attention only while it is unconfirmed and the recorder is connected
    // over USB. A low battery marks attention over USB or the network, but not with link kind 1.
    // time_sync_mode 0 raises both attention and alert, but not with firmware 12.
    const Case cases[] = {
        {"nothing to report", [](DeviceInfo&) {}, false, false},
        {"newer firmware offered", [](DeviceInfo& r) { r.update_available = true; }, true, false},
        {"offer to a recorder that confirmed its version",
         [](DeviceInfo& r) { r.update_available = r.update_confirmed = true; }, false, false},
        {"offer to a recorder not connected",
         [](DeviceInfo& r) { r.update_available = true; r.usb_connected = false; }, false, false},
        {"weak clock battery", weak_battery, true, false},
        {"weak clock battery over Wi-Fi", [&](DeviceInfo& r) { weak_battery(r); r.usb_connected = false; r.network_online = true; },
         true, false},
        {"weak battery of a recorder seen as a disk", [&](DeviceInfo& r) { weak_battery(r); r.usb_link_kind = 1; }, false,
         false},
        {"clock error", [](DeviceInfo& r) { r.time_sync_mode = 0; }, true, true},
        {"clock error below firmware 13", [](DeviceInfo& r) { r.time_sync_mode = 0; r.firmware_number = 12; }, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceInfo row = base;
        c.change(row);
        // The device list is replaced by this single row, so no row from an earlier case affects
        // the flags.
        globals_->device_state()->devices()->replace_all({row});
        model.refresh_devices_model();
        EXPECT_EQ(devices->property("needs_attention").toBool(), c.attention);
        EXPECT_EQ(devices->property("alert").toBool(), c.alert);
    }
}

TEST_F(WindowTest, LabelInsetFollowsTheWidestMeasuredCaption) {
    load();
    // The measured width depends on the font, so only a positive value is required.
    const double widest = prop("widest_nav_label_width").toDouble();
    EXPECT_GT(widest, 0);
    // The inset is max(6, (154 − widest) / 2): a widest caption of 100 gives 27, and any caption
    // of 142 or more gives the minimum of 6.
    EXPECT_DOUBLE_EQ(item("nav_about")->property("content_indent").toDouble(), std::max(6.0, (154 - widest) / 2));

    // A long caption pushes the inset to its minimum; the contact caption is not measured.
    globals_->ui_texts()->setProperty("nav_about", QString(60, QChar('W')));
    // Lengthening the nav_about text leaves the widest width unchanged.
    EXPECT_DOUBLE_EQ(prop("widest_nav_label_width").toDouble(), widest);
    globals_->ui_texts()->setProperty("nav_tags", QString(60, QChar('W')));
    // A 60-character caption in nav_tags pushes the widest width past 142, so the inset drops to 6
    // on other buttons too, nav_workers included.
    EXPECT_DOUBLE_EQ(item("nav_workers")->property("content_indent").toDouble(), 6.0);
}

TEST_F(WindowTest, DarkSchemeChangesTheBackground) {
    // load(true) gives the #333333 background instead of #CCCBC9.
    load(true);
    EXPECT_EQ(window_->color(), QColor("#333333"));
}
