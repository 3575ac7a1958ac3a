// Screenshots of the window at start, light and dark, for review; also the
// contact page's texts.
#include <QDir>
#include <QImage>

#include "window_fixture.h"

namespace {

QString shot_dir() {
    const QString dir = QStringLiteral(VURNAL_BUILD_DIR) + QStringLiteral("/window-screenshots");
    QDir().mkpath(dir);
    return dir;
}

}  // namespace

TEST_F(WindowTest, ScreenshotLight) {
    load(false);
    facade_->set_app_version(QStringLiteral("4.1.22"));
    globals_->device_state()->set_show_scan_countdown(true);
    settle();
    const QImage image = window_->grabWindow();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(640, 5), QColor("#CCCBC9"));
    EXPECT_TRUE(image.save(shot_dir() + QStringLiteral("/main-light.png")));
}

TEST_F(WindowTest, ScreenshotDark) {
    load(true);
    globals_->device_state()->set_show_scan_countdown(true);
    facade_->set_connected_device_count(1);
    settle();
    const QImage image = window_->grabWindow();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(640, 5), QColor("#333333"));
    EXPECT_TRUE(image.save(shot_dir() + QStringLiteral("/main-dark.png")));
}

TEST_F(WindowTest, ContactPageShowsTheContactDetails) {
    load();
    auto* contact = globals_->company_contact();
    contact->set_name(QStringLiteral("Firma Sp. z o.o."));
    contact->set_phone(QStringLiteral("+48 12 345 67 89"));
    contact->set_web_text(QStringLiteral("www.example.com"));
    globals_->app_update_state()->set_current_version(QStringLiteral("4.1.22"));
    click(item("nav_about"));
    EXPECT_EQ(item("version")->property("text").toString(), QStringLiteral("Wersja: 4.1.22"));
    EXPECT_EQ(item("company")->property("text").toString(), QStringLiteral("Firma Sp. z o.o."));
    EXPECT_EQ(item("phone")->property("text").toString(), QStringLiteral("Tel: +48 12 345 67 89"));
    EXPECT_EQ(item("email")->property("text").toString(), QStringLiteral("E-mail: "));
    EXPECT_EQ(item("link_text")->property("text").toString(), QStringLiteral("www.example.com"));
    const QImage image = window_->grabWindow();
    EXPECT_TRUE(image.save(shot_dir() + QStringLiteral("/contact-light.png")));
}

TEST_F(WindowTest, ScreenshotPopups) {
    load();
    facade_->set_connected_device_count(1);
    facade_->set_fetch_device_name(QStringLiteral("M563 (wejście)"));
    facade_->raise("show_get_events_popup");
    facade_->set_fetched_event_count(12);
    settle();
    EXPECT_TRUE(window_->grabWindow().save(shot_dir() + QStringLiteral("/popup-get-events.png")));
    facade_->app_window_invoke_new_tag(QStringLiteral("00A1B2C3D4"), QString());
    settle();
    EXPECT_TRUE(window_->grabWindow().save(shot_dir() + QStringLiteral("/popup-new-tag.png")));
}

TEST_F(WindowTest, ScreenshotPopupsDark) {
    load(true);
    globals_->app_update_state()->set_available_version(QStringLiteral("4.2.0"));
    facade_->raise("show_close_update_popup");
    facade_->app_window_invoke_wifi_result(QStringLiteral("INVALID_WIFI"));
    settle();
    EXPECT_TRUE(window_->grabWindow().save(shot_dir() + QStringLiteral("/popups-dark.png")));
}

TEST_F(WindowTest, ScreenshotTimeSyncScrollingAndIcon) {
    load();
    window_->resize(900, 150);
    settle();
    facade_->app_window_invoke_time_sync_result(QStringLiteral("ERR_TIME_SYNC_DST_BLOCKED"),
                                                QStringLiteral("M562 (hala)"));
    settle();
    EXPECT_TRUE(window_->grabWindow().save(shot_dir() + QStringLiteral("/popup-time-sync-low.png")));
    EXPECT_TRUE(window_->icon().pixmap(256, 256).save(shot_dir() + QStringLiteral("/window-icon.png")));
}
