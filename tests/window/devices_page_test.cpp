// The devices page in the main window: reached through the navigation, its
// cards drawn at the window's scale, the erase entry naming the recorder in
// the window's clearing result, screenshots light and dark.
#include <QDir>
#include <QImage>

#include "device_info_model.h"
#include "device_state.h"
#include "popup_support.h"
#include "sample_recorders.h"
#include "window_fixture.h"

namespace {

QString shot_dir() {
    const QString dir = QStringLiteral(VURNAL_BUILD_DIR) + QStringLiteral("/window-screenshots");
    QDir().mkpath(dir);
    return dir;
}

std::vector<vurnal::device::DeviceInfo> recorders() {
    const vurnal::device::DeviceInfo usb = sample_recorders::usb_recorder();
    vurnal::device::DeviceInfo offline;
    offline.id = "A4:CF:12:0B:3E:04";
    offline.usb_link_kind = 3;
    offline.model_code = 572;
    return {usb, offline};
}

// The first enabled item with the name below `from`, in the item tree.
QQuickItem* enabled_item(QQuickItem* from, const QString& name) {
    if (!from) return nullptr;
    if (from->objectName() == name && from->isEnabled()) return from;
    for (QQuickItem* child : from->childItems())
        if (QQuickItem* found = enabled_item(child, name)) return found;
    return nullptr;
}

}  // namespace

TEST_F(WindowTest, DevicesPageShowsTheRecordersAndNamesTheClearedOne) {
    for (const bool dark : {false, true}) {
        load(dark);
        auto* state = globals_->device_state();
        state->devices()->replace_all(recorders());
        state->desk_readers()->replace({{QStringLiteral("7"), QStringLiteral("Czytnik RFID M681"), true, false,
                                         false, false}});
        click(item("nav_devices"));
        QQuickItem* page = item("devices_page");
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->isVisible());
        EXPECT_GT(page->width(), 0);
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        settle();
        EXPECT_TRUE(window_->grabWindow().save(shot_dir() + QStringLiteral("/devices-") + scheme + ".png"));

        // With the service menu raised, clearing names the recorder in the
        // window's result popup.
        state->set_service_actions_visible(true);
        settle();
        click(item("erase_entry"));
        EXPECT_EQ(prop("erase_device_label").toString(), QStringLiteral("M563W (Hala 2)"));
        EXPECT_EQ(state->popup_device_name(), QStringLiteral("M563W (Hala 2)"));
        state->set_service_actions_visible(false);

        // The delete question of the recorder that is not connected, over the page.
        click(enabled_item(page, QStringLiteral("delete_button")));
        settle();
        EXPECT_EQ(state->delete_device_mac(), QStringLiteral("A4:CF:12:0B:3E:04"));
        EXPECT_EQ(open_popup_count(), 1);
        EXPECT_TRUE(window_->grabWindow().save(shot_dir() + QStringLiteral("/devices-delete-") + scheme + ".png"));
        TearDown();
    }
}

// At 125 % and 150 % on 1280 and 1366 px screens the battery state of the
// recorder card stays readable and every button stays inside its card.
TEST_F(WindowTest, RecorderCardFitsAtLargeScales) {
    load();
    globals_->device_state()->devices()->replace_all(recorders());
    click(item("nav_devices"));
    struct Case { double scale; int width; int height; };
    for (const Case c : {Case{1.25, 1280, 800}, Case{1.5, 1280, 800}, Case{1.25, 1366, 768}, Case{1.5, 1366, 768}}) {
        const std::string where = std::to_string(c.scale) + " in " + std::to_string(c.width);
        window_->resize(c.width, c.height);
        set_prop("ui_scale", c.scale);
        settle();
        QQuickItem* page = item("devices_page");
        QQuickItem* state = enabled_item(page, QStringLiteral("battery_state"));
        ASSERT_NE(state, nullptr) << where;
        const QRectF s = state->mapRectToScene(QRectF(0, 0, state->width(), state->height()));
        // The state text is drawn whole: its box is as wide as the text.
        EXPECT_GE(state->width() + 0.5, state->property("implicitWidth").toDouble()) << where;
        QQuickItem* card = state;
        while (card && card->objectName() != QStringLiteral("device_card")) card = card->parentItem();
        ASSERT_NE(card, nullptr) << where;
        const QRectF k = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        EXPECT_TRUE(k.contains(s)) << where;
        for (const char* name : {"update_button", "configure_button", "sync_button", "fetch_button", "delete_button"}) {
            QQuickItem* b = popup_support::find_in(card, QString::fromLatin1(name));
            ASSERT_NE(b, nullptr) << where << " " << name;
            const QRectF r = b->mapRectToScene(QRectF(0, 0, b->width(), b->height()));
            EXPECT_TRUE(k.adjusted(-0.5, -0.5, 0.5, 0.5).contains(r)) << where << " " << name;
        }
        if (c.scale == 1.5 && c.width == 1280) {
            EXPECT_TRUE(window_->grabWindow().save(shot_dir() + QStringLiteral("/devices-150-1280.png")));
        }
    }
}
