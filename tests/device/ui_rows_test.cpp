// UI-thread rules of the configuration panel.
#include "device/config_panel.h"

#include <gtest/gtest.h>

using namespace vurnal::device;
using K = ConfigurationChange::Kind;

namespace {
// Builds a DeviceInfo with only its id set; every other field keeps its default.
DeviceInfo row(const std::string& id) {
    DeviceInfo r;
    r.id = id;
    return r;
}
}  // namespace

// An answer carrying request id 3 while the panel waits for 4 is rejected and leaves the panel
// busy. The matching answer loads the configuration and hands out one pending change per call,
// Icons before Contrast. It drops a pending brightness equal to the recorder's value, and the last
// call returns nothing.
TEST(ConfigPanel, AnswersApplyOnlyToTheCurrentRequest) {
    ConfigPanel p;
    p.config_mac = "K";
    p.config_request_id = 4;
    p.config_busy = true;
    Configuration c{true, "M562W", 17, 85, 0x40, 25, ConfigurationChange{K::Contrast, 53}};
    EXPECT_FALSE(apply_device_configuration(p, "K", 3, c, ""));
    EXPECT_TRUE(p.config_busy);

    p.config_pending_brightness = 5;  // equal to the recorder: dropped
    p.config_pending_icons = 0;       // differs: raised first
    p.config_pending_contrast = 70;
    auto raise = apply_device_configuration(p, "K", 4, c, "");
    EXPECT_FALSE(p.config_busy);
    EXPECT_TRUE(p.config_loaded);
    EXPECT_EQ(p.config_contrast, 53);  // shown as written, not as read back
    EXPECT_EQ(p.config_brightness_step, 5);
    EXPECT_EQ(p.config_idle_brightness_step, 3);
    EXPECT_EQ(raise, (PendingRaise{"K", {K::Icons, 0}}));
    EXPECT_EQ(p.config_pending_contrast, 70);  // still waiting
    raise = apply_device_configuration(p, "K", 4, c, "");
    EXPECT_EQ(raise, (PendingRaise{"K", {K::Contrast, 70}}));
    EXPECT_EQ(p.config_pending_brightness, 5);
    EXPECT_FALSE(apply_device_configuration(p, "K", 4, c, ""));
    EXPECT_EQ(p.config_pending_brightness, -1);

    p.config_pending_idle_dim = 1;
    // A failed read (no configuration, an error text) sets the error flag, clears the loaded state
    // and discards any pending change.
    EXPECT_FALSE(apply_device_configuration(p, "K", 4, std::nullopt, "Device disconnected"));
    EXPECT_TRUE(p.config_error);
    EXPECT_FALSE(p.config_loaded);
    EXPECT_EQ(p.config_pending_idle_dim, -1);
    EXPECT_EQ(p.config_brightness_slider, 10.0);
}

// device_configurable matches the id case-sensitively and rejects a row with firmware 11, one
// being written, and one with link kind 1. A busy row listed before a good row with the same id
// does not hide the good one.
TEST(ConfigPanel, ConfigurableRecorders) {
    DeviceInfo r = row("K");
    r.model_code = 563;
    r.usb_link_kind = 2;
    r.firmware_number = 12;
    r.usb_connected = true;
    EXPECT_TRUE(device_configurable({r}, "K"));
    EXPECT_FALSE(device_configurable({r}, "k"));
    DeviceInfo old = r;
    old.firmware_number = 11;
    DeviceInfo busy = r;
    busy.writing = true;
    DeviceInfo hid = r;
    hid.usb_link_kind = 1;
    for (const auto& bad : {old, busy, hid}) EXPECT_FALSE(device_configurable({bad}, "K"));
    EXPECT_TRUE(device_configurable({busy, r}, "K"));
}
