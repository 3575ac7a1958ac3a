// The configuration popup's requests: one in flight, later values kept and
// sent after the answer, routing, and failures that leave nothing busy.
#include "forms_fixture.h"

#include "device_state.h"

using namespace vurnal;
using namespace vurnal::handlers;
using namespace vurnal::handlers::testing;

namespace {

using Change = device::ConfigurationChange;
using Kind = Change::Kind;

// What a recorder with a display, the event-selection settings and both
// brightness registers answers.
device::Configuration full_configuration(int brightness = 6, int idle_brightness = 2) {
    device::Configuration c;
    c.has_display = true;
    c.simple_model_name = "M563";
    c.contrast = device::contrast_raw_from_percent(50);
    c.brightness = device::brightness_step_value(brightness);
    c.idle_flags = 0x20;
    c.idle_brightness = device::brightness_step_value(idle_brightness);
    return c;
}

class Config : public Forms {
protected:
    globals::DeviceState& d() { return w.state(); }

    void open(const std::string& mac) {
        d().set_panel_device_mac(q(mac));
        d().set_config_open(true);
        Q_EMIT d().send_device_configuration(q(mac));
    }
    void answer(const std::string& mac, const std::optional<device::Configuration>& c = full_configuration()) {
        apply_device_configuration(*w.model, mac, d().panel_request_id(), c, c ? "" : "timeout");
    }
    // The USB request sent last: (change, generation).
    std::optional<std::pair<std::optional<Change>, uint32_t>> usb_request() {
        auto c = next_usb();
        if (!c) return std::nullopt;
        const auto& r = std::get<device::usb_command::WriteDisplaySetting>(*c);
        EXPECT_EQ(r.device_key, kCdc);
        return std::make_pair(r.change, r.request_tag);
    }
    void set_row(const std::string& mac, const std::function<void(device::DeviceInfo&)>& f) {
        auto i = w.devices().index_of(mac);
        auto r = *w.devices().row(*i);
        f(r);
        w.devices().update_row(*i, r);
    }
    // Opens the popup for the serial recorder and applies its answer.
    void loaded() {
        open(kCdc);
        ASSERT_TRUE(usb_request());
        answer(kCdc);
        ASSERT_TRUE(d().panel_flag_1());
    }
};

TEST_F(Config, LoadReadsOverUsbOrTheNetworkWithANewGeneration) {
    d().set_pending_brightness(3);
    d().set_pending_last_event_reminder(1);
    open(kCdc);
    auto r = usb_request();
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->first);
    EXPECT_EQ(r->second, 1u);
    EXPECT_TRUE(d().panel_loading());
    EXPECT_TRUE(d().panel_available());
    // A load forgets every value waiting from before, the reminder included.
    EXPECT_EQ(d().pending_brightness(), -1);
    EXPECT_EQ(d().pending_last_event_reminder(), -1);

    answer(kCdc);
    EXPECT_TRUE(d().panel_flag_1());
    EXPECT_FALSE(usb_request());  // nothing left to send after the answer
    EXPECT_FALSE(d().panel_loading());
    EXPECT_TRUE(d().panel_flag_2() && d().panel_flag_3() && d().panel_flag_5() && d().panel_flag_6());
    EXPECT_EQ(d().brightness(), 6);
    EXPECT_TRUE(d().reader());
    EXPECT_TRUE(w.root.config_gate_a && w.root.config_gate_b && w.root.config_gate_c);

    open(kNet);
    auto c = next_wifi();
    ASSERT_TRUE(c);
    const auto& net = std::get<wifi::ApplyDisplayConfiguration>(*c);
    EXPECT_EQ(net.address, kNetAddress);
    EXPECT_EQ(net.mac, kNet);
    EXPECT_FALSE(net.change);
    EXPECT_EQ(net.model_code, 563u);
    EXPECT_EQ(net.generation, 2);
    EXPECT_FALSE(d().panel_flag_1());  // a load starts unloaded
    EXPECT_FALSE(w.root.config_gate_a);
}

TEST_F(Config, ChangesAreClampedAndSentOneAtATime) {
    loaded();
    struct Case {
        std::function<void()> raise;
        Change sent;
    } cases[] = {
        {[&] { Q_EMIT d().set_contrast(q(kCdc), -5); }, {Kind::Contrast, 0}},
        {[&] { Q_EMIT d().set_contrast(q(kCdc), 250); }, {Kind::Contrast, 100}},
        {[&] { Q_EMIT d().set_brightness(q(kCdc), 11); }, {Kind::Brightness, 10}},
        // Idle brightness never above the brightness shown (6).
        {[&] { Q_EMIT d().set_idle_brightness(q(kCdc), 9); }, {Kind::IdleBrightness, 6}},
        {[&] { Q_EMIT d().set_icons(q(kCdc), true); }, {Kind::Icons, 1}},
        {[&] { Q_EMIT d().set_reader(q(kCdc), false); }, {Kind::Reader, 0}},
        {[&] { Q_EMIT d().set_undifferentiated(q(kCdc), true); }, {Kind::Undifferentiated, 1}},
        {[&] { Q_EMIT d().set_last_event_reminder(q(kCdc), true); }, {Kind::LastEventReminder, 1}},
        {[&] { Q_EMIT d().set_idle(q(kCdc), true); }, {Kind::Idle, 1}},
        {[&] { Q_EMIT d().reset_display_settings(q(kCdc)); }, {Kind::Reset, 0}},
    };
    for (const auto& c : cases) {
        c.raise();
        auto r = usb_request();
        ASSERT_TRUE(r) << debug_text(c.sent);
        EXPECT_EQ(r->first, c.sent);
        EXPECT_EQ(r->second, 1u);
        EXPECT_TRUE(d().panel_loading());
        answer(kCdc);
    }
}

TEST_F(Config, ChangesWhileARequestIsInFlightKeepTheLastValueAndFollowTheAnswer) {
    loaded();
    Q_EMIT d().set_contrast(q(kCdc), 40);
    ASSERT_TRUE(usb_request());

    for (int v : {7, 8, 9}) {
        Q_EMIT d().set_brightness(q(kCdc), v);
        EXPECT_EQ(d().brightness(), v);  // shown at once
    }
    Q_EMIT d().set_idle_brightness(q(kCdc), 10);
    Q_EMIT d().set_reader(q(kCdc), false);  // not kept while busy
    Q_EMIT d().reset_display_settings(q(kCdc));
    EXPECT_FALSE(next_usb());
    EXPECT_EQ(d().pending_brightness(), 9);
    EXPECT_EQ(d().pending_idle_brightness(), 9);  // lowered to the brightness shown
    EXPECT_TRUE(d().reader());

    // The answer still holds brightness 6: the kept 9 goes out next.
    auto c = full_configuration();
    c.applied = Change{Kind::Contrast, 40};
    answer(kCdc, c);
    auto r = usb_request();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->first, (Change{Kind::Brightness, 9}));
    EXPECT_TRUE(d().panel_loading());
    EXPECT_EQ(d().pending_brightness(), -1);
    EXPECT_FALSE(next_usb());
}

TEST_F(Config, ChangesTheRecorderCannotTakeAreDropped) {
    open(kCdc);
    ASSERT_TRUE(usb_request());
    Q_EMIT d().set_contrast(q(kCdc), 30);  // before the configuration was read
    EXPECT_FALSE(next_usb());
    EXPECT_EQ(d().pending_contrast(), -1);

    // A recorder without the idle brightness register: idle may be switched off, not on.
    auto c = full_configuration();
    c.idle_brightness.reset();
    answer(kCdc, c);
    EXPECT_FALSE(w.root.config_gate_c);
    Q_EMIT d().set_idle(q(kCdc), true);
    Q_EMIT d().set_idle_brightness(q(kCdc), 1);
    EXPECT_FALSE(next_usb());
    Q_EMIT d().set_idle(q(kCdc), false);
    auto r = usb_request();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->first, (Change{Kind::Idle, 0}));
}

TEST_F(Config, UnreachableRecordersLeaveNothingBusy) {
    // Network recorder whose address discovery lost: "Device unavailable".
    set_row(kNet, [](auto&) {});
    {
        DeviceHandlerDeps deps;
        deps.model = w.model;
        ConfigHandlers lost(deps);  // no Wi-Fi link at all
        w.state().set_panel_device_mac(q(kNet));
        lost.send_configuration_change(kNet, std::nullopt);
        EXPECT_FALSE(d().panel_loading());
        EXPECT_TRUE(d().panel_error());
        EXPECT_FALSE(d().panel_flag_1());
    }

    // A worker that has ended: the same, for a load and for a change.
    loaded();
    usb_rx = {};
    Q_EMIT d().set_contrast(q(kCdc), 30);
    EXPECT_FALSE(d().panel_loading());
    EXPECT_TRUE(d().panel_error());
    open(kCdc);
    EXPECT_FALSE(d().panel_loading());
    EXPECT_TRUE(d().panel_error());

    // Firmware too old to configure: nothing sent, not busy; unreachable only below firmware 4.
    const int before = d().panel_request_id();
    set_row(kNet, [](auto& r) { r.firmware_number = 11; });
    open(kNet);
    EXPECT_EQ(d().panel_request_id(), before + 1);
    EXPECT_FALSE(next_wifi());
    EXPECT_FALSE(d().panel_loading());
    EXPECT_FALSE(d().panel_error());
    set_row(kNet, [](auto& r) { r.firmware_number = 3; });
    open(kNet);
    EXPECT_TRUE(d().panel_error());
    EXPECT_FALSE(d().panel_available());
}

TEST_F(Config, LateAnswersAreIgnoredAndAStoppedRecorderIsMarked) {
    loaded();
    Q_EMIT d().set_contrast(q(kCdc), 30);
    ASSERT_TRUE(usb_request());
    const int old = d().panel_request_id();
    open(kCdc);  // reload while the change is in flight
    ASSERT_TRUE(usb_request());
    apply_device_configuration(*w.model, kCdc, old, full_configuration(), "");
    EXPECT_TRUE(d().panel_loading());
    EXPECT_FALSE(d().panel_flag_1());
    answer(kCdc);
    EXPECT_TRUE(d().panel_flag_1());

    // The recorder starts a firmware update: the popup's timer marks it unreachable.
    set_row(kCdc, [](auto& r) { r.downloading = true; });
    Q_EMIT d().refresh_configuration_state();
    EXPECT_FALSE(d().panel_available());
    EXPECT_TRUE(d().panel_error());
    EXPECT_FALSE(d().panel_flag_1() || d().panel_flag_2() || d().panel_flag_3());
}

TEST(ConfigFromNetwork, TheNetworkAnswerReadsLikeTheUsbOne) {
    wifi::DisplayConfiguration n;
    n.has_display = true;
    n.model_label = "M563";
    n.contrast_raw = 17;
    n.brightness_valid = true;
    n.brightness_raw = device::brightness_step_value(4);
    n.idle_flags_present = true;
    n.idle_flags = 0xA8;
    n.change = wifi::ConfigurationChange{wifi::ConfigurationChange::Kind::Icons, 0, true};
    device::Configuration u;
    u.has_display = true;
    u.simple_model_name = "M563";
    u.contrast = 17;
    u.brightness = device::brightness_step_value(4);
    u.idle_flags = 0xA8;
    u.applied = Change{Kind::Icons, 1};
    EXPECT_EQ(configuration_from_wifi(n), u);
}

}  // namespace
