// Each device action sends the exact command to the worker that reaches the
// recorder, read back from recording channels; without a route or with a
// stopped worker the window is left in a state the user can leave.
#include "device/time/usb_wiring.h"
#include "device/time/wifi_wiring.h"
#include "device_test_support.h"
#include "handlers/device_handlers.h"
#include "handlers/device_route.h"
#include "handlers/fetch_events.h"

#include <gtest/gtest.h>

using namespace vurnal;
using namespace vurnal::handlers;
using namespace vurnal::handlers::testing;

namespace {

const std::string kHid = "11:00:00:00:00:01";     // older recorder on the HID link only
const std::string kHidNet = "44:00:00:00:00:04";  // on the HID link and on the network
const std::string kCdc = "22:00:00:00:00:02";     // on the CDC link and on the network
const std::string kNet = "33:00:00:00:00:03";     // only on the network
const std::string kGone = "55:00:00:00:00:05";    // known, reachable by nothing

// The HID recorders get 1 as the second argument and the CDC and network-only ones 2. Only kNet is
// given network_online, so its row offers no USB route and it is reached through its discovered
// address. kGone gets neither, which is why every action on it ends in the no-route branch.
std::vector<device::DeviceInfo> recorder_rows() {
    auto net = make_row(kNet, 2, false, 572);
    net.network_online = true;
    return {make_row(kHid, 1, true, 562), make_row(kHidNet, 1, true, 563), make_row(kCdc, 2, true, 563), net,
            make_row(kGone, 2, false, 563)};
}

// Each status report is stored as "key:code", so one vector comparison checks both which recorder
// was reported and which result code came back.
class TimeSyncSink final : public device::TimeSyncUiSink {
public:
    void on_time_sync_status(const std::string& key, const std::string& code) override {
        results.push_back(key + ":" + code);
    }
    std::vector<std::string> results;
};

// Builds a window holding the five recorder rows and gives three of them network addresses. It
// builds an EventFetch on the same recording channels and connects DeviceHandlers to the window,
// so each emitted UI signal ends as a command a test can read back.
class DeviceCommands : public ::testing::Test {
protected:
    void SetUp() override {
        w.devices().replace_all(recorder_rows());
        // kHid and kGone get no address, so only these three recorders can take the network route.
        wifi.add(kHidNet, "192.168.1.44");
        wifi.add(kCdc, "192.168.1.22");
        wifi.add(kNet, "192.168.1.33");
        // fetch must exist before the handlers are built: deps() hands them a lambda that
        // dereferences fetch when a fetch is triggered.
        fetch = std::make_unique<EventFetch>(w.model, usb.tx, lpc.tx, wifi.link, db);
        handlers = std::make_unique<DeviceHandlers>(deps());
        handlers->connect_to(&w.window);
    }

    // Each port points at this fixture's recorders. NothingHappensOnceTheWindowIsGone calls this
    // again to build a second handler set on the same channels.
    DeviceHandlerDeps deps() {
        DeviceHandlerDeps d;
        d.model = w.model;
        d.usb = usb.tx;
        d.lpc = lpc.tx;
        d.db = db;
        d.wifi = wifi.link;
        d.update = update.tx;
        // The time ports wrap the LPC, USB and Wi-Fi senders in that order.
        // ManualTimeSyncJobPicksTheWorkerOrReportsNoConnection shows which recorder ends on which
        // of them.
        d.time_ports = {std::make_shared<device::LpcChannelPort>(lpc.tx), std::make_shared<device::UsbChannelPort>(usb.tx),
                        std::make_shared<device::WifiChannelPort>(wifi.tx)};
        d.time_sync_sink = sync_sink;
        // Captures this rather than fetch, so the pointer is read at call time and a single fetch
        // goes through the same EventFetch the tests inspect.
        d.fetch_device_events = [this](const std::string& mac) { return fetch->fetch_one(mac); };
        return d;
    }

    static QString q(const std::string& s) { return QString::fromStdString(s); }

    DeviceWindow w;
    Recording<device::UsbCommand> usb;
    Recording<device::LpcCommand> lpc;
    WifiRecording wifi;
    Recording<update::UpdateCommand> update;
    std::shared_ptr<RecordingDb> db = std::make_shared<RecordingDb>();
    std::shared_ptr<TimeSyncSink> sync_sink = std::make_shared<TimeSyncSink>();
    std::unique_ptr<EventFetch> fetch;
    std::unique_ptr<DeviceHandlers> handlers;
};

}  // namespace

// Runs route_device_command on bare rows. A HID-link recorder takes the HID route only while the
// HID command is Present. Without it, kHidNet falls back to its discovered address and kHid has
// nothing. kNet routes to the network even with HID present, because its row is not on the HID
// link. kGone and an unlisted key get None with an empty address.
TEST(DeviceRoute, UsbRowsFirstThenTheDiscoveredAddress) {
    DeviceWindow w;
    WifiRecording wifi;
    wifi.add(kHidNet, "192.168.1.44");
    wifi.add(kCdc, "192.168.1.22");
    wifi.add(kNet, "192.168.1.33");
    auto rows = recorder_rows();
    // A second row of the CDC recorder that is not connected must not hide the connected one.
    rows.insert(rows.begin(), make_row(kCdc, 1, false));
    using K = DeviceRoute::Kind;
    struct Case {
        std::string mac;
        HidCommand hid;
        K kind;
        std::string address;
    } cases[] = {
        {kHid, HidCommand::Present, K::Hid, ""},        {kHid, HidCommand::Absent, K::None, ""},
        {kHidNet, HidCommand::Present, K::Hid, ""},     {kHidNet, HidCommand::Absent, K::Network, "192.168.1.44"},
        {kCdc, HidCommand::Absent, K::Cdc, ""},         {kNet, HidCommand::Present, K::Network, "192.168.1.33"},
        {kGone, HidCommand::Present, K::None, ""},      {"unknown", HidCommand::Absent, K::None, ""},
    };
    for (const auto& c : cases) {
        const auto r = route_device_command(rows, wifi.link, c.mac, c.hid);
        // The mac is streamed into each failure message so a failing case names its recorder.
        EXPECT_EQ(r.kind, c.kind) << c.mac;
        EXPECT_EQ(r.address, c.address) << c.mac;
    }
}

// Four steps. kCdc is scanned over USB with no network command. kHidNet is scanned over the
// network at its address. kGone has no route, so nothing is sent and the scan ends as failed at
// once. With the Wi-Fi receiver closed, kNet's send fails and the window ends in the same failed,
// not-scanning state.
TEST_F(DeviceCommands, WifiScanGoesOverUsbOrTheNetworkAndEndsWhenNothingCanAnswer) {
    Q_EMIT w.state().scan_wifi_networks(q(kCdc));
    auto c = usb.next();
    ASSERT_TRUE(c);
    EXPECT_EQ(std::get<device::usb_command::ScanWifiNetworks>(*c).device_key, kCdc);
    EXPECT_TRUE(w.state().wifi_scanning());
    EXPECT_EQ(w.state().wifi_device_mac(), q(kCdc));
    // next() waits up to 100 ms. An empty result proves the USB route did not also send a network
    // scan.
    EXPECT_FALSE(wifi.next());

    // On the HID link the scan goes over the network.
    Q_EMIT w.state().scan_wifi_networks(q(kHidNet));
    auto n = wifi.next();
    ASSERT_TRUE(n);
    EXPECT_EQ(std::get<wifi::ScanWifiNetworks>(*n).address, "192.168.1.44");
    EXPECT_TRUE(w.state().wifi_scanning());

    Q_EMIT w.state().scan_wifi_networks(q(kGone));
    EXPECT_FALSE(usb.next());
    EXPECT_FALSE(wifi.next());
    EXPECT_FALSE(w.state().wifi_scanning());
    EXPECT_TRUE(w.state().wifi_scan_failed());

    // Dropping the receiver makes the handler's send fail. The scan state must then end rather
    // than stay in scanning.
    wifi.close();
    Q_EMIT w.state().scan_wifi_networks(q(kNet));
    EXPECT_FALSE(w.state().wifi_scanning());
    EXPECT_TRUE(w.state().wifi_scan_failed());
}

// Before sending, a status query clears the connected flag and the SSID. The status state reads 1
// after a USB query, and 0 after a network query and after a failure. With no route or a stopped
// USB worker, loading is switched off so the view does not wait forever.
TEST_F(DeviceCommands, WifiStatusQueryResetsTheStatusAndStopsLoadingWithoutAnAnswer) {
    w.state().set_wifi_connected(true);
    w.state().set_wifi_connected_ssid("Biuro");
    Q_EMIT w.state().query_wifi_status(q(kCdc));
    auto c = usb.next();
    ASSERT_TRUE(c);
    EXPECT_EQ(std::get<device::usb_command::WifiStatus>(*c).device_key, kCdc);
    EXPECT_EQ(w.state().wifi_status_state(), 1);
    EXPECT_TRUE(w.state().wifi_status_loading());
    EXPECT_FALSE(w.state().wifi_connected());
    EXPECT_TRUE(w.state().wifi_connected_ssid().isEmpty());

    Q_EMIT w.state().query_wifi_status(q(kHidNet));
    auto n = wifi.next();
    ASSERT_TRUE(n);
    EXPECT_EQ(std::get<wifi::WifiStatus>(*n).address, "192.168.1.44");
    EXPECT_EQ(w.state().wifi_status_state(), 0);
    EXPECT_TRUE(w.state().wifi_status_loading());

    // The SSID is set again, so this step shows that a failing query still clears it.
    w.state().set_wifi_connected_ssid("Biuro");
    Q_EMIT w.state().query_wifi_status(q(kGone));
    EXPECT_FALSE(usb.next());
    EXPECT_FALSE(wifi.next());
    EXPECT_FALSE(w.state().wifi_status_loading());
    EXPECT_EQ(w.state().wifi_status_state(), 0);
    EXPECT_TRUE(w.state().wifi_connected_ssid().isEmpty());

    usb.close();
    Q_EMIT w.state().query_wifi_status(q(kCdc));
    EXPECT_FALSE(w.state().wifi_status_loading());
    EXPECT_EQ(w.state().wifi_status_state(), 0);
}

// device_toggle is mirrored into the atomic popup_open flag of the Wi-Fi shared state, both on and
// off.
TEST_F(DeviceCommands, WifiPopupFlagReachesTheWifiWorker) {
    Q_EMIT w.state().device_toggle(true);
    EXPECT_TRUE(wifi.link.shared->popup_open.load());
    Q_EMIT w.state().device_toggle(false);
    EXPECT_FALSE(wifi.link.shared->popup_open.load());
}

// kHidNet is fetched over the HID worker even though it has a network address. The get_events
// popup opens with a fetched count of 0. The request becomes the current fetch at once rather than
// waiting in the pending queue.
TEST_F(DeviceCommands, SingleFetchUsesTheHidWorkerForItsRecorderAndFailsVisiblyWithoutARoute) {
    Q_EMIT w.state().device_command_a(q(kHidNet));
    auto h = lpc.next();
    ASSERT_TRUE(h);
    EXPECT_EQ(std::get<device::lpc_command::ReadEvents>(*h).device_key, kHidNet);
    EXPECT_FALSE(wifi.next());
    EXPECT_EQ(w.root.calls, (std::vector<std::string>{"get_events"}));
    EXPECT_EQ(w.root.fetched_event_count, 0);
    EXPECT_EQ(fetch->current()->mac, kHidNet);
    EXPECT_TRUE(fetch->pending().empty());

    Q_EMIT w.state().device_command_a(q(kNet));
    auto n = wifi.next();
    ASSERT_TRUE(n);
    EXPECT_EQ(std::get<wifi::ReadEvents>(*n).address, "192.168.1.33");

    // No route: the progress popup could never finish, the failure popup follows it.
    w.root.calls.clear();
    Q_EMIT w.state().device_command_a(q(kGone));
    EXPECT_FALSE(usb.next());
    EXPECT_FALSE(lpc.next());
    EXPECT_FALSE(wifi.next());
    // The progress popup still opens, and the failure popup with cause "link_lost" follows it, so
    // the user can close both.
    EXPECT_EQ(w.root.calls, (std::vector<std::string>{"get_events", "fetch_failed"}));
    EXPECT_EQ(w.root.fetch_failure_cause, "link_lost");
}

// Erase requests for all five recorders are emitted in order. The HID worker receives kHid then
// kHidNet, in emission order, and the USB worker receives kCdc. kNet and kGone each get one
// ERR_ERASE_FLASH popup and no network command: erase never goes over the network.
TEST_F(DeviceCommands, EraseGoesToTheUsbWorkersOnlyAndShowsTheFailureOtherwise) {
    for (const auto& mac : {kHid, kHidNet, kCdc, kNet, kGone}) Q_EMIT w.state().erase_event_memory(q(mac));
    auto h1 = lpc.next(), h2 = lpc.next();
    ASSERT_TRUE(h1 && h2);
    EXPECT_EQ(std::get<device::lpc_command::EraseEvents>(*h1).device_key, kHid);
    EXPECT_EQ(std::get<device::lpc_command::EraseEvents>(*h2).device_key, kHidNet);
    auto c = usb.next();
    ASSERT_TRUE(c);
    EXPECT_EQ(std::get<device::usb_command::EraseEvents>(*c).device_key, kCdc);
    EXPECT_FALSE(usb.next());
    EXPECT_FALSE(lpc.next());
    EXPECT_FALSE(wifi.next());
    EXPECT_EQ(w.root.calls, (std::vector<std::string>{"erase:ERR_ERASE_FLASH", "erase:ERR_ERASE_FLASH"}));

    // With the HID worker stopped, the failed send also shows the failure popup, bringing the
    // popup count to three.
    lpc.close();
    Q_EMIT w.state().erase_event_memory(q(kHid));
    EXPECT_EQ(w.root.calls.size(), 3u);
}

// Emits one sync per recorder and reads each worker with a 30 s wait, since the commands arrive
// later from the job. kHidNet goes to the HID worker and kCdc to USB. kNet becomes a network
// SetDateTime carrying both address and mac. kGone is reported to the sink as ERR_TIME_SYNC.
TEST_F(DeviceCommands, ManualTimeSyncJobPicksTheWorkerOrReportsNoConnection) {
    // The jobs run on the reference-time worker, which may first ask for the
    // network time; their commands arrive once it has an answer or gave up.
    for (const auto& mac : {kHidNet, kCdc, kNet, kGone}) Q_EMIT w.state().sync_device_time(q(mac));
    auto h = lpc.rx.recv_for(std::chrono::seconds(30));
    ASSERT_TRUE(h);
    EXPECT_EQ(std::get<device::lpc_command::SyncTime>(*h).device_key, kHidNet);
    auto c = usb.rx.recv_for(std::chrono::seconds(30));
    ASSERT_TRUE(c);
    EXPECT_EQ(std::get<device::usb_command::SyncTime>(*c).device_key, kCdc);
    auto n = wifi.rx.recv_for(std::chrono::seconds(30));
    ASSERT_TRUE(n);
    const auto& set = std::get<wifi::SetDateTime>(*n);
    EXPECT_EQ(set.address, "192.168.1.33");
    EXPECT_EQ(set.mac, kNet);
    // The sink is written by the job, not by the emit, so the test polls until a result appears
    // before comparing.
    ASSERT_TRUE(wait_until([&] { return !sync_sink->results.empty(); }, std::chrono::seconds(30)));
    EXPECT_EQ(sync_sink->results, (std::vector<std::string>{kGone + ":ERR_TIME_SYNC"}));
}

// Both insert_mac calls pass mac, model and count straight to the database, so 0,0 and 562,7 are
// recorded as given. force_firmware_update only opens the MUST_UPDATE_FIRMWARE popup.
TEST_F(DeviceCommands, RegistrationDeletionAndFirmwareNoticeWithTheirFailureLogs) {
    w.window.ui_state_invoke_insert_mac(q(kHid), 0, 0);
    w.window.ui_state_invoke_insert_mac(q(kHid), 562, 7);
    Q_EMIT w.state().delete_device(q(kNet));
    EXPECT_EQ(db->calls, (std::vector<std::string>{"InsertMac:" + kHid + ",0,0", "InsertMac:" + kHid + ",562,7",
                                                   "DeleteDevice:" + kNet}));

    Q_EMIT w.state().force_firmware_update();
    EXPECT_EQ(w.root.calls, (std::vector<std::string>{"wifi:MUST_UPDATE_FIRMWARE"}));

    // LogCapture collects only the lines logged after its creation. Each failure line pairs the
    // call's name with the database error text.
    LogCapture log;
    db->closed = true;
    w.window.ui_state_invoke_insert_mac(q(kHid), 562, 7);
    Q_EMIT w.state().delete_device(q(kNet));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Błąd wysyłania InsertMac: sending on a closed channel",
                                                     "Błąd wysyłania DeleteDevice: sending on a closed channel"}));
}

// A model built on nullptr stands for a closed window. Each handler entry returns before sending
// or showing anything. The deps still point at live recorders, so the empty recorders show that
// the early return, not a broken channel, stopped them.
TEST_F(DeviceCommands, NothingHappensOnceTheWindowIsGone) {
    auto d = deps();
    d.model = std::make_shared<DeviceModel>(nullptr);
    DeviceHandlers orphan(std::move(d));
    orphan.scan_wifi_networks(kCdc);
    orphan.query_wifi_status(kCdc);
    orphan.fetch_device_events(kCdc);
    orphan.erase_event_memory(kCdc);
    orphan.update_firmware(kCdc);
    orphan.firmware_from_file(kCdc);
    orphan.must_update_firmware();
    EXPECT_FALSE(usb.next());
    EXPECT_FALSE(lpc.next());
    EXPECT_FALSE(update.next());
    EXPECT_TRUE(w.root.calls.empty());
}
