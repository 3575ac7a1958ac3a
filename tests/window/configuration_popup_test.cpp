// The recorder configuration popup in the main window: opened from a card's
// configure button, drawn at the window's UI scale and centred in the
// window, with the focus on its first control and Tab kept inside, closed
// by Escape.
#include <QDir>
#include <QPointer>
#include <QTest>

#include "device_info_model.h"
#include "device_state.h"
#include "popup_support.h"
#include "sample_recorders.h"
#include "window_fixture.h"

using popup_support::find_in;

// The window on the devices page with one current recorder on USB.
class ConfigurationPopup : public WindowTest {
protected:
    QQuickItem* devices_page_with_a_recorder() {
        load();
        globals_->device_state()->devices()->replace_all({sample_recorders::usb_recorder()});
        click(item("nav_devices"));
        settle();
        return item("devices_page");
    }
};

TEST_F(ConfigurationPopup, OpensFromTheCardAtTheWindowsScale) {
    QQuickItem* page = devices_page_with_a_recorder();
    set_prop("ui_scale", 1.25);
    settle();
    click(find_in(page, QStringLiteral("configure_button")));
    settle();

    QPointer<QObject> popup = page->property("configuration_popup").value<QObject*>();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->property("opened").toBool());
    EXPECT_TRUE(globals_->device_state()->config_open());
    EXPECT_DOUBLE_EQ(popup->property("scale").toDouble(), 1.25);
    // Centred in the window at that scale.
    auto* box = qobject_cast<QQuickItem*>(popup->property("contentItem").value<QObject*>());
    ASSERT_NE(box, nullptr);
    const QRectF r = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
    EXPECT_NEAR(r.center().x(), window_->width() / 2.0, 1.0);
    EXPECT_NEAR(r.width(), 640 * 1.25, 1.0);
    EXPECT_LE(r.height(), window_->height() - 40 * 1.25 + 1);
    EXPECT_EQ(find_in(box, QStringLiteral("config_header"))->property("title").toString(),
              QStringLiteral("Konfiguracja rejestratora M563W (MAC: A4:CF:12:0B:3E:01)\n(ALIAS: Hala 2)"));
    const QString dir = QStringLiteral(VURNAL_BUILD_DIR) + QStringLiteral("/window-screenshots");
    QDir().mkpath(dir);
    EXPECT_TRUE(window_->grabWindow().save(dir + QStringLiteral("/devices-configuration-125.png")));

    // The focus opens on the first control, the tab bar, and Tab stays inside.
    const auto focus_in_box = [&] {
        for (QQuickItem* i = window_->activeFocusItem(); i; i = i->parentItem())
            if (i == box) return true;
        return false;
    };
    EXPECT_EQ(window_->activeFocusItem(), find_in(box, QStringLiteral("config_tab_bar")));
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(window_, Qt::Key_Tab);
        EXPECT_TRUE(focus_in_box()) << "Tab " << i;
    }

    QTest::keyClick(window_, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(popup.isNull() || !popup->property("opened").toBool());
    EXPECT_FALSE(globals_->device_state()->config_open());
}

// At every scale and in a short window the popup stays inside the window; what
// does not fit scrolls inside its frame, down to "Zamknij".
TEST_F(ConfigurationPopup, StaysInsideTheWindowAtEveryScale) {
    QQuickItem* page = devices_page_with_a_recorder();
    struct Case { double scale; int width; int height; };
    for (const Case c : {Case{1.0, 1280, 800}, Case{1.5, 1280, 900}, Case{1.5, 1280, 800}, Case{1.5, 1366, 768}}) {
        const std::string where = std::to_string(c.scale) + " in " + std::to_string(c.width) + "x" +
                                  std::to_string(c.height);
        window_->resize(c.width, c.height);
        set_prop("ui_scale", c.scale);
        settle();
        click(find_in(page, QStringLiteral("configure_button")));
        settle();
        QObject* popup = page->property("configuration_popup").value<QObject*>();
        ASSERT_NE(popup, nullptr) << where;
        auto* box = qobject_cast<QQuickItem*>(popup->property("contentItem").value<QObject*>());
        ASSERT_NE(box, nullptr) << where;
        const QRectF r = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
        EXPECT_GE(r.top(), 0) << where;
        EXPECT_LE(r.bottom(), window_->height()) << where;
        // Scrolled to the end, "Zamknij" shows whole inside the popup.
        QQuickItem* scroll = find_in(box, QStringLiteral("page_scroll"));
        ASSERT_NE(scroll, nullptr) << where;
        scroll->setProperty("viewport_y", -scroll->property("max_scroll_y").toDouble());
        settle();
        QQuickItem* close = find_in(box, QStringLiteral("close_button"));
        ASSERT_NE(close, nullptr) << where;
        const QRectF b = close->mapRectToScene(QRectF(0, 0, close->width(), close->height()));
        EXPECT_LE(b.bottom(), r.bottom() + 0.5) << where;
        EXPECT_GE(b.top(), r.top()) << where;
        QTest::keyClick(window_, Qt::Key_Escape);
        settle();
        EXPECT_FALSE(globals_->device_state()->config_open()) << where;
    }
}
