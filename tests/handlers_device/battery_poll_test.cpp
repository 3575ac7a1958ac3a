// The one-second device poll asks each eligible recorder for its clock
// battery at most every 30 s; readings land in the row and the summary flag.
#include "device_test_support.h"
#include "handlers/battery_poll.h"

#include <gtest/gtest.h>

using namespace vurnal;
using namespace vurnal::handlers;
using namespace vurnal::handlers::testing;

namespace {

// Each recorder built in SetUp differs from the polled kCdc in one trait, so each one shows a
// single rule of eligibility.
const std::string kCdc = "00:00:00:00:00:01";
const std::string kOld = "00:00:00:00:00:02";      // firmware 11
const std::string kHid = "00:00:00:00:00:03";      // HID link only
const std::string kNet = "00:00:00:00:00:04";      // network, address known
const std::string kLost = "00:00:00:00:00:05";     // network, address gone
const std::string kWriting = "00:00:00:00:00:06";  // firmware being written
const std::string kHidNet = "00:00:00:00:00:07";   // HID link and network
const std::string kOther = "00:00:00:00:00:08";    // not a current model

// Builds a row with make_row and then sets the network flag and firmware number, which make_row
// does not take.
device::DeviceInfo recorder(const std::string& mac, int32_t link, bool usb, bool net, int32_t model, int32_t fw,
                            int32_t connection = 0) {
    auto r = make_row(mac, link, usb, model, connection);
    r.network_online = net;
    r.firmware_number = fw;
    return r;
}

class BatteryPoll : public ::testing::Test {
protected:
    void SetUp() override {
        // kHid starts with a low reading, so the test can show that the poll clears a recorder it
        // cannot ask.
        auto hid = recorder(kHid, 1, true, false, 562, 14);
        hid.battery_text = "2.900 V";
        hid.battery_low = true;
        auto writing = recorder(kWriting, 2, true, false, 563, 14);
        writing.writing = true;
        writing.battery_text = "2.810 V";
        // Firmware 11 on kOld is not polled while firmware 12 on kCdc is, and model code 0 on
        // kOther is not polled either.
        w.devices().replace_all({recorder(kCdc, 2, true, false, 563, 12, 5), recorder(kOld, 2, true, false, 563, 11),
                                 hid, recorder(kNet, 2, false, true, 572, 14, 9), recorder(kLost, 2, false, true, 563, 14),
                                 writing, recorder(kHidNet, 1, true, true, 563, 13, 3),
                                 recorder(kOther, 2, true, false, 0, 14)});
        // Only kNet and kHidNet get an address. kLost is online but has none, so it is never
        // polled.
        wifi.add(kNet, "192.168.1.4");
        wifi.add(kHidNet, "192.168.1.7");
    }

    std::vector<std::string> usb_polls() {
        std::vector<std::string> out;
        while (auto c = usb.next()) {
            // std::get assumes that every queued USB command is a battery read. Any other command
            // would throw bad_variant_access.
            const auto& p = std::get<device::usb_command::ReadBatteryVoltage>(*c);
            // The tag follows the row's order_number: after that field is changed to 6, the poll
            // carries #6.
            out.push_back(p.device_key + "#" + std::to_string(p.request_tag));
        }
        return out;
    }
    std::vector<std::string> wifi_polls() {
        std::vector<std::string> out;
        while (auto c = wifi.next()) {
            const auto& p = std::get<wifi::ReadRtcBattery>(*c);
            // The network read carries the row's connection number, so a late reply can be matched
            // to the row it was sent for.
            out.push_back(p.mac + "@" + p.address + "#" + std::to_string(p.connection));
        }
        return out;
    }
    void change(const std::string& mac, const std::function<void(device::DeviceInfo&)>& f) {
        w.model->change_row(mac, f);
    }

    DeviceWindow w;
    Recording<device::UsbCommand> usb;
    WifiRecording wifi;
    std::shared_ptr<device::TestMonotonicClock> clock = std::make_shared<device::TestMonotonicClock>();
    DevicePoll poll{w.model, usb.tx, wifi.link, clock};
};

}  // namespace

TEST_F(BatteryPoll, PollsEligibleRecordersOverTheirLinkAndClearsTheOthers) {
    poll.device_poll_tick();
    // kHidNet has a USB link of kind 1, yet it is polled over the network rather than over USB.
    EXPECT_EQ(usb_polls(), (std::vector<std::string>{kCdc + "#5"}));
    EXPECT_EQ(wifi_polls(), (std::vector<std::string>{kNet + "@192.168.1.4#9", kHidNet + "@192.168.1.7#3"}));
    EXPECT_TRUE(w.row(kHid).battery_text.empty());
    EXPECT_FALSE(w.row(kHid).battery_low);
    EXPECT_EQ(w.row(kWriting).battery_text, "2.810 V");  // busy: left as it is
    std::vector<std::string> polled;
    for (const auto& [mac, entry] : poll.battery_poll_map()) polled.push_back(mac);
    // The expected order is the sorted order of the MACs. Unpolled recorders get no entry.
    EXPECT_EQ(polled, (std::vector<std::string>{kCdc, kNet, kHidNet}));
}

TEST_F(BatteryPoll, SamePollEvery30SecondsUnlessConnectionOrFirmwareChanged) {
    poll.device_poll_tick();
    usb_polls();
    wifi_polls();
    // At 29 s nothing is due. At exactly 30 s both links are polled again.
    clock->advance(std::chrono::seconds(29));
    poll.device_poll_tick();
    EXPECT_TRUE(usb_polls().empty());
    EXPECT_TRUE(wifi_polls().empty());
    clock->advance(std::chrono::seconds(1));
    poll.device_poll_tick();
    EXPECT_EQ(usb_polls(), (std::vector<std::string>{kCdc + "#5"}));
    EXPECT_EQ(wifi_polls().size(), 2u);

    // A new order_number or firmware number makes that recorder due at once, without waiting out
    // the 30 s. The unchanged kHidNet is not asked again.
    change(kCdc, [](device::DeviceInfo& r) { r.order_number = 6; });
    change(kNet, [](device::DeviceInfo& r) { r.firmware_number = 15; });
    poll.device_poll_tick();
    EXPECT_EQ(usb_polls(), (std::vector<std::string>{kCdc + "#6"}));
    EXPECT_EQ(wifi_polls(), (std::vector<std::string>{kNet + "@192.168.1.4#9"}));
}

TEST_F(BatteryPoll, UnsentPollStaysDueAndGoneRecordersLeaveTheMap) {
    // The USB send fails, so kCdc gets no map entry and stays due on the next tick.
    usb.close();
    poll.device_poll_tick();
    EXPECT_EQ(poll.battery_poll_map().count(kCdc), 0u);

    // kHidNet drops off the network and has only a kind-1 USB link, so it loses its entry. The
    // drain then discards the network reads from the first tick.
    w.devices().replace_all({recorder(kHidNet, 1, true, false, 563, 13, 3)});  // left the network
    poll.device_poll_tick();
    EXPECT_TRUE(poll.battery_poll_map().empty());
    wifi_polls();

    w.devices().replace_all({});
    poll.device_poll_tick();
    // With no rows left, no recorder can hold a low reading.
    EXPECT_FALSE(w.state().device_sync_flag());
}

TEST_F(BatteryPoll, ReadingWritesTheVoltageAndTheLowFlag) {
    struct Case {
        bool present;
        uint8_t raw;
        std::string text;
        bool low;
    } cases[] = {{true, 160, "2.800 V", true}, {true, 161, "2.805 V", false}, {true, 0, "2.000 V", true},
                 {true, 255, "3.275 V", false}, {false, 100, "", false}};
    for (const auto& c : cases) {
        apply_battery_reading(*w.model, kCdc, 5, c.present, c.raw);
        EXPECT_EQ(w.row(kCdc).battery_text, c.text) << int(c.raw);
        EXPECT_EQ(w.row(kCdc).battery_low, c.low) << int(c.raw);
        // The summary flag follows the single row's low flag in each case.
        EXPECT_EQ(w.state().device_sync_flag(), c.low) << int(c.raw);
    }
}

TEST_F(BatteryPoll, ReadingForAChangedRowIsIgnored) {
    // kCdc was built with connection 5, so a reading tagged 4 is dropped.
    apply_battery_reading(*w.model, kCdc, 4, true, 150);  // an earlier connection
    EXPECT_TRUE(w.row(kCdc).battery_text.empty());
    apply_battery_reading(*w.model, kWriting, 0, true, 150);
    EXPECT_EQ(w.row(kWriting).battery_text, "2.810 V");
    apply_battery_reading(*w.model, kHid, 0, true, 150);  // only on the HID link
    EXPECT_EQ(w.row(kHid).battery_text, "2.900 V");
    // The download stage does not hold a reading back.
    change(kNet, [](device::DeviceInfo& r) { r.downloading = true; });
    // 150 gives 2.750 V, which is at or below 2.800 V and therefore low, so the summary flag is
    // raised.
    apply_battery_reading(*w.model, kNet, 9, true, 150);
    EXPECT_EQ(w.row(kNet).battery_text, "2.750 V");
    EXPECT_TRUE(w.state().device_sync_flag());
}

TEST_F(BatteryPoll, LowBatteryFlagCountsOnlyRecordersThatCanStillAnswer) {
    apply_battery_reading(*w.model, kNet, 9, true, 100);
    EXPECT_TRUE(w.state().device_sync_flag());
    change(kNet, [](device::DeviceInfo& r) { r.network_online = false; });
    // Recomputed by hand after the change: kNet, now offline and without USB, no longer counts
    // toward the flag.
    update_low_battery_flag(w.state());
    EXPECT_FALSE(w.state().device_sync_flag());
}

TEST(DeviceCommandReady, CurrentConnectedIdleRecorderWithFirmware4) {
    auto base = recorder(kCdc, 2, true, false, 563, 4);
    EXPECT_TRUE(device_command_ready({base}, kCdc));
    EXPECT_FALSE(device_command_ready({base}, kNet));
    // Each lambda spoils one condition of the base row, and each must make the recorder refuse
    // commands. Firmware 3 fails while 4 passes, a kind-1 USB link fails, and each busy state
    // (busy, downloading, restarting, writing) fails.
    const std::function<void(device::DeviceInfo&)> spoil[] = {
        [](auto& r) { r.firmware_number = 3; }, [](auto& r) { r.usb_link_kind = 1; },
        [](auto& r) { r.model_code = 0; },      [](auto& r) { r.usb_connected = false; },
        [](auto& r) { r.busy = true; },         [](auto& r) { r.downloading = true; },
        [](auto& r) { r.restarting = true; },   [](auto& r) { r.writing = true; },
    };
    for (size_t i = 0; i < std::size(spoil); ++i) {
        auto r = base;
        spoil[i](r);
        EXPECT_FALSE(device_command_ready({r}, kCdc)) << i;
    }
    // A recorder that is online through the network but has no USB connection is still ready.
    auto net = base;
    net.usb_connected = false;
    net.network_online = true;
    EXPECT_TRUE(device_command_ready({net}, kCdc));
}

TEST(DevicePollTimer, StartsRepeatingEverySecond) {
    DeviceWindow w;
    Recording<device::UsbCommand> usb;
    // A default WifiLink is enough to start the timer. The check needs only the timer's own
    // settings.
    auto timer = start_device_poll_timer(w.model, usb.tx, WifiLink{});
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1000);
    EXPECT_FALSE(timer->isSingleShot());
}
