// The device global's callbacks send the exact command to the worker that
// holds the recorder, read back from real channels.
#include "device/time/usb_wiring.h"
#include "handlers/device_handlers.h"
#include "handlers/fetch_events.h"
#include "handlers/form_handlers.h"
#include "list_models.h"
#include "platform/file_dialog.h"

#include <QTemporaryDir>

#include <fstream>
#include "panel_states.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace vurnal;
using namespace vurnal::handlers;
using namespace vurnal::handlers::testing;

namespace {

// Database port double for the handlers: update_alias, delete_device, insert_mac and
// register_events each append one text record to calls, in call order. merge_usb_ota_identity and
// delete_device_if_unused record nothing and return ok.
class Db final : public DeviceDbPort {
public:
    device::Status merge_usb_ota_identity(const std::string&, const std::string&, int32_t, int32_t,
                                          const std::string&) override { return device::ok_status(); }
    device::Status delete_device_if_unused(const std::string&) override { return device::ok_status(); }
    device::Status update_alias(const std::string& k, const std::string& a) override {
        calls.push_back("alias:" + k + "," + a);
        // Only update_alias and register_events obey fail; with it set they return an error
        // status, which the tests use to reach the handlers' failure paths.
        return fail ? device::Status(device::err("closed")) : device::ok_status();
    }
    device::Status delete_device(const std::string& m) override {
        calls.push_back("delete:" + m);
        return device::ok_status();
    }
    device::Status insert_mac(const std::string& m, int32_t model, int32_t c) override {
        calls.push_back("insert:" + m + "," + std::to_string(model) + "," + std::to_string(c));
        return device::ok_status();
    }
    device::Status register_events(const std::string& k, const std::vector<device::UsbEvent>& e,
                                   int32_t model) override {
        // The record holds the key, the number of events and the model, e.g.
        // "events:11:00:00:00:00:01,1,562" for one fetched row of the kHid recorder.
        calls.push_back("events:" + k + "," + std::to_string(e.size()) + "," + std::to_string(model));
        return fail ? device::Status(device::err("closed")) : device::ok_status();
    }
    std::vector<std::string> calls;
    bool fail = false;
};

// A Wi-Fi link whose commands a test reads back.
struct WifiChannel {
    // The link gets the sending end and a fresh shared state, while the test keeps the receiving
    // end, so every command the handlers put on this link can be read back here.
    WifiChannel() {
        auto [tx, rx] = make_channel<wifi::WifiCommand>();
        link.sender = std::move(tx);
        link.shared = std::make_shared<wifi::WifiShared>();
        this->rx = std::move(rx);
    }
    // Holds the address map's mutex while writing, because the map lives in the shared state the
    // link hands out; a second add for the same MAC replaces its address.
    void add(const std::string& mac, const std::string& address) {
        std::lock_guard lock(link.shared->addresses.mutex);
        link.shared->addresses.entries[mac] = address;
    }
    // Waits at most 200 ms; nullopt means nothing was sent in that time, which the tests use to
    // prove that a command was not sent.
    std::optional<wifi::WifiCommand> next() { return rx.recv_for(std::chrono::milliseconds(200)); }
    WifiLink link;
    Receiver<wifi::WifiCommand> rx;
};

// The tests expect commands for kHid on the LPC channel, for kCdc on the USB channel, and for kNet
// only over the Wi-Fi link.
const std::string kHid = "11:00:00:00:00:01";
const std::string kCdc = "22:00:00:00:00:02";
const std::string kNet = "33:00:00:00:00:03";

class Commands : public ::testing::Test {
protected:
    void SetUp() override {
        // Replaces the device rows before the handlers are built; only the kHid row is given 562,
        // the model that later shows up in its stored events.
        w.devices().replace_all({make_row(kHid, 1, true, 562), make_row(kCdc, 2, true), make_row(kNet, 2, false)});
        auto [utx, urx] = make_channel<device::UsbCommand>();
        auto [ltx, lrx] = make_channel<device::LpcCommand>();
        usb_rx = std::move(urx);
        lpc_rx = std::move(lrx);
        DeviceHandlerDeps deps;
        deps.model = w.model;
        // Each time port wraps a sender of the same channel the handlers use, so time commands
        // arrive on lpc_rx and usb_rx like every other command.
        deps.time_ports = {std::make_shared<device::LpcChannelPort>(ltx), std::make_shared<device::UsbChannelPort>(utx),
                           nullptr};
        deps.usb = std::move(utx);
        deps.lpc = std::move(ltx);
        deps.db = db;
        // Only kNet gets a network address, so it is the only recorder the Wi-Fi link can reach.
        wifi.add(kNet, "192.168.1.40");
        deps.wifi = wifi.link;
        deps.desk_reader_settings = [this](const std::string& id) { reader_clicks.push_back(id); };
        // FormHandlers is built from deps before deps is moved into DeviceHandlers below; swapping
        // the two lines would hand it an emptied deps.
        forms = std::make_unique<FormHandlers>(deps);
        forms->connect_to(&w.window);
        handlers = std::make_unique<DeviceHandlers>(std::move(deps));
        handlers->connect_to(&w.window);
    }

    // The same 200 ms bounded wait as WifiChannel::next, for the USB and LPC receivers.
    template <class T>
    std::optional<T> next(Receiver<T>& rx) { return rx.recv_for(std::chrono::milliseconds(200)); }

    Window w;
    std::shared_ptr<Db> db = std::make_shared<Db>();
    WifiChannel wifi;
    Receiver<device::UsbCommand> usb_rx;
    Receiver<device::LpcCommand> lpc_rx;
    std::unique_ptr<DeviceHandlers> handlers;
    std::unique_ptr<FormHandlers> forms;
    std::vector<std::string> reader_clicks;
};

}  // namespace

// One erase for each recorder: kHid goes to the LPC worker, kCdc to the USB worker, and kNet,
// which neither worker serves, goes nowhere and gets an error reported on the root.
TEST_F(Commands, EraseGoesToTheWorkerOfTheLinkOrShowsTheFailure) {
    Q_EMIT w.state().erase_event_memory(QString::fromStdString(kHid));
    Q_EMIT w.state().erase_event_memory(QString::fromStdString(kCdc));
    Q_EMIT w.state().erase_event_memory(QString::fromStdString(kNet));

    auto lpc = next(lpc_rx);
    ASSERT_TRUE(lpc);
    EXPECT_EQ(std::get<device::lpc_command::EraseEvents>(*lpc).device_key, kHid);
    auto usb = next(usb_rx);
    ASSERT_TRUE(usb);
    EXPECT_EQ(std::get<device::usb_command::EraseEvents>(*usb).device_key, kCdc);
    // Both channels stay empty after the first command, so kNet's erase was not sent on either of
    // them.
    EXPECT_FALSE(next(usb_rx));
    EXPECT_FALSE(next(lpc_rx));
    EXPECT_EQ(w.root.calls, (std::vector<std::string>{"erase:ERR_ERASE_FLASH"}));

    // A stopped worker is a failure the user sees, not a silent wait.
    usb_rx = {};
    // Assigning an empty receiver drops the one the channel had, so the send fails and a second
    // error call lands on the root instead of the handler waiting.
    Q_EMIT w.state().erase_event_memory(QString::fromStdString(kCdc));
    EXPECT_EQ(w.root.calls.size(), 2u);
}

TEST_F(Commands, AliasIsSavedOnTheRecorderOverUsbOrNetworkElseInTheDatabase) {
    Q_EMIT w.state().edit_alias(QString::fromStdString(kCdc), "Brama");
    auto usb = next(usb_rx);
    ASSERT_TRUE(usb);
    const auto& save = std::get<device::usb_command::SaveAlias>(*usb);
    EXPECT_EQ(save.device_key, kCdc);
    EXPECT_EQ(save.alias, "Brama");
    // The USB path records no result of its own, so the sequence stays 0; only the local results
    // below advance it.
    EXPECT_EQ(w.state().alias_result_seq(), 0);  // the recorder's answer reports it

    Q_EMIT w.state().edit_alias(QString::fromStdString(kNet), "Hala");
    auto net = wifi.next();
    ASSERT_TRUE(net);
    // The Wi-Fi command carries the address looked up from kNet's MAC in the link's shared map.
    const auto& set = std::get<wifi::SetAlias>(*net);
    EXPECT_EQ(set.address, "192.168.1.40");
    EXPECT_EQ(set.mac, kNet);
    EXPECT_EQ(set.alias, "Hala");

    // The older recorder is not written over HID: only the database keeps its alias.
    Q_EMIT w.state().edit_alias(QString::fromStdString(kHid), "Stara");
    // kHid's alias goes only to the database, and the locally known outcome is reported at once as
    // OK_ALIAS with the sequence at 1.
    EXPECT_EQ(db->calls, (std::vector<std::string>{"alias:" + kHid + ",Stara"}));
    EXPECT_EQ(w.state().alias_result_code(), "OK_ALIAS");
    EXPECT_EQ(w.state().alias_result_seq(), 1);

    db->fail = true;
    // Each locally decided result advances the sequence, so the failure takes it from 1 to 2
    // whatever its code.
    Q_EMIT w.state().edit_alias(QString::fromStdString(kHid), "Stara");
    EXPECT_EQ(w.state().alias_result_code(), "ERR_ALIAS");
    EXPECT_EQ(w.state().alias_result_seq(), 2);

    usb_rx = {};
    // A USB send that fails is reported like a database failure, naming kCdc, and the sequence
    // goes from 2 to 3.
    Q_EMIT w.state().edit_alias(QString::fromStdString(kCdc), "Brama");
    EXPECT_EQ(w.state().alias_result_code(), "ERR_ALIAS");
    EXPECT_EQ(w.state().alias_result_device(), QString::fromStdString(kCdc));
    EXPECT_EQ(w.state().alias_result_seq(), 3);
}

TEST_F(Commands, ConfirmationsAndRegistrationGoToTheDatabase) {
    // These three actions reach the database in the order they were raised, with the numbers
    // passed through unchanged, e.g. "insert:...,563,2".
    Q_EMIT w.state().confirm_alias(QString::fromStdString(kCdc), "Brama");
    w.window.ui_state_invoke_insert_mac(QString::fromStdString(kCdc), 563, 2);
    Q_EMIT w.state().delete_device(QString::fromStdString(kNet));
    EXPECT_EQ(db->calls, (std::vector<std::string>{"alias:" + kCdc + ",Brama", "insert:" + kCdc + ",563,2",
                                                   "delete:" + kNet}));
}

TEST_F(Commands, WifiRequestsGoOverUsbForTheSerialLinkAndNeverOverHid) {
    // Starting a scan marks the page as scanning for kCdc before any answer comes back.
    Q_EMIT w.state().scan_wifi_networks(QString::fromStdString(kCdc));
    EXPECT_TRUE(w.state().wifi_scanning());
    EXPECT_EQ(w.state().wifi_device_mac(), QString::fromStdString(kCdc));
    Q_EMIT w.state().query_wifi_status(QString::fromStdString(kCdc));
    Q_EMIT w.state().read_wifi_data(QString::fromStdString(kCdc));
    Q_EMIT w.state().reset_wifi(QString::fromStdString(kCdc));
    Q_EMIT w.state().scan_wifi_networks(QString::fromStdString(kHid));
    Q_EMIT w.state().reset_wifi(QString::fromStdString(kHid));

    std::vector<size_t> kinds;
    // Drains the USB channel until 200 ms pass with nothing; every command must name kCdc, so
    // nothing sent for kHid came this way.
    while (auto c = next(usb_rx)) {
        EXPECT_EQ(std::visit([](const auto& v) {
            // Alternatives with a device_key yield it, and any other alternative yields an empty
            // string, so it would fail the comparison with kCdc.
            if constexpr (requires { v.device_key; }) return v.device_key;
            return std::string();
        }, *c), kCdc);
        kinds.push_back(c->index());
    }
    // The variant indexes must match the order of the four kCdc requests; kHid's scan adds nothing
    // anywhere, and only its reset reports an error on the root.
    EXPECT_EQ(kinds, (std::vector<size_t>{device::UsbCommand(device::usb_command::ScanWifiNetworks{}).index(),
                                          device::UsbCommand(device::usb_command::WifiStatus{}).index(),
                                          device::UsbCommand(device::usb_command::ReadWifiData{}).index(),
                                          device::UsbCommand(device::usb_command::WifiReset{}).index()}));
    EXPECT_EQ(w.root.calls, (std::vector<std::string>{"wifi:ERR_WIFI_RESET"}));
}

TEST_F(Commands, DeskReaderTileButtonReachesTheListener) {
    // The id is passed unchanged to the desk_reader_settings callback given in SetUp.
    Q_EMIT w.state().desk_reader_action("reader-1");
    EXPECT_EQ(reader_clicks, (std::vector<std::string>{"reader-1"}));
}

TEST_F(Commands, ManualTimeSyncReachesTheSerialWorker) {
    // The job runs on the reference-time worker, which may first ask for the
    // network time; the command arrives once it has an answer or gave up.
    Q_EMIT w.state().sync_device_time(QString::fromStdString(kCdc));
    // Waits up to 30 s rather than 200 ms, since the job may first wait for a network time answer
    // or for that request to give up.
    auto usb = usb_rx.recv_for(std::chrono::seconds(30));
    ASSERT_TRUE(usb);
    const auto* sync = std::get_if<device::usb_command::SyncTime>(&*usb);
    ASSERT_NE(sync, nullptr);
    EXPECT_EQ(sync->device_key, kCdc);
    EXPECT_NE(sync->job, nullptr);
}

namespace {


}  // namespace

// Batch order traced here: kHid over LPC, then kCdc over USB, then kNet over Wi-Fi. kCdc has a
// network address too, yet only one Wi-Fi command is sent, so a USB recorder is not fetched twice.
TEST_F(Commands, EventFetchBatchVisitsUsbRecordersThenNetworkOnesAndPublishesTotals) {
    WifiChannel net;
    net.add(kCdc, "192.168.1.20");  // fetched over USB
    net.add(kNet, "192.168.1.40");
    auto [utx, urx] = make_channel<device::UsbCommand>();
    auto [ltx, lrx] = make_channel<device::LpcCommand>();
    // The fetcher gets channels of its own, so the fixture's handlers see none of its commands.
    EventFetch fetch(w.model, utx, ltx, net.link, db);

    fetch.fetch_all_events();
    ASSERT_TRUE(fetch.busy());
    EXPECT_TRUE(w.root.fetch_several_devices);
    // The older recorder's name on the popup is its MAC.
    EXPECT_EQ(w.root.fetch_device_name.toStdString(), kHid);  // an older recorder is named by its MAC
    auto lpc = lrx.recv_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(lpc);
    EXPECT_EQ(std::get<device::lpc_command::ReadEvents>(*lpc).device_key, kHid);

    // One row is put in the new-tag rows, so the stored events for kHid have count 1 and model 562
    // from its device row.
    w.globals.new_tag_state()->new_tag_rows()->replace({{"2025-03-14T08:15:30Z", "Start", "RFID", "1234567800"}});
    fetch.register_events();
    EXPECT_EQ(db->calls, (std::vector<std::string>{"events:" + kHid + ",1,562"}));

    // Each step reads the counts left on the root and adds them to the batch totals: fetched 5 + 2
    // + 3 = 10 and invalid 1 + 0 + 0 = 1, over three recorders.
    w.root.fetched_event_count = 5;
    w.root.invalid_event_count = 1;
    EXPECT_TRUE(fetch.fetch_next_recorder());
    auto usb = urx.recv_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(usb);
    EXPECT_EQ(std::get<device::usb_command::ReadEvents>(*usb).device_key, kCdc);
    w.root.fetched_event_count = 2;
    EXPECT_TRUE(fetch.fetch_next_recorder());
    auto read = net.next();
    ASSERT_TRUE(read);
    EXPECT_EQ(std::get<wifi::ReadEvents>(*read).address, "192.168.1.40");
    EXPECT_FALSE(net.next());
    w.root.fetched_event_count = 3;
    // No recorder is left, so this returns false, ends the batch and publishes the totals.
    EXPECT_FALSE(fetch.fetch_next_recorder());
    EXPECT_FALSE(fetch.busy());
    EXPECT_EQ(w.root.fetched_event_count, 10);
    EXPECT_EQ(w.root.invalid_event_count, 1);
    EXPECT_EQ(w.root.fetched_device_count, 3);
    // A further call after the batch ended still returns false and resets the device count to 0.
    EXPECT_FALSE(fetch.fetch_next_recorder());
    EXPECT_EQ(w.root.fetched_device_count, 0);
}

TEST_F(Commands, FetchWhoseCommandCannotBeSentOpensTheFailurePopup) {
    auto [utx, urx] = make_channel<device::UsbCommand>();
    auto [ltx, lrx] = make_channel<device::LpcCommand>();
    // The default WifiLink has no addresses, so only the USB and LPC routes exist here.
    EventFetch fetch(w.model, utx, ltx, WifiLink{}, db);
    urx = {};
    // Returns true because a route was found; the failed send then shows the failure popup and not
    // the several-devices form.
    EXPECT_TRUE(fetch.fetch_one(kCdc));
    EXPECT_FALSE(w.root.fetch_several_devices);
    EXPECT_EQ(w.root.calls, (std::vector<std::string>{"fetch_failed"}));
    // kNet has no USB route and this link has no address for it, so nothing is attempted and no
    // popup opens.
    EXPECT_FALSE(fetch.fetch_one(kNet));  // neither on USB nor on the network
    // Outside a batch the rows belong to the recorder the result closures named.
    w.state().set_fetch_device_mac(QString::fromStdString(kNet));
    // Outside a batch the stored events use this MAC and model; the new-tag rows are empty in this
    // test, hence the count of 0.
    w.state().set_fetch_device_model(572);
    EXPECT_FALSE(fetch.fetch_next_recorder());
    fetch.register_events();
    EXPECT_EQ(db->calls, (std::vector<std::string>{"events:" + kNet + ",0,572"}));
    EXPECT_EQ(w.root.fetch_failure_cause, "link_lost");

    // Fetched rows no database worker takes: the step ends as a failed store.
    db->fail = true;
    // The failing database turns the store into a second failure popup, and the cause changes from
    // link_lost to store_failed.
    fetch.register_events();
    EXPECT_EQ(w.root.calls, (std::vector<std::string>{"fetch_failed", "fetch_failed"}));
    EXPECT_EQ(w.root.fetch_failure_cause, "store_failed");
}

namespace {

// File dialog double that counts the open requests, records the first filter as "name:extension"
// and returns the preset path; saving always gets nullopt.
class ChosenFile final : public platform::FileDialogs {
public:
    std::optional<std::string> open_file(const platform::OpenFileRequest& r) override {
        ++asked;
        // With no filters an empty string is recorded; otherwise only the first filter and its
        // first extension are kept.
        filters = r.filters.empty() ? std::string() : r.filters[0].name + ":" + r.filters[0].extensions[0];
        return path;
    }
    std::optional<std::string> save_file(const platform::SaveFileRequest&) override { return std::nullopt; }
    std::optional<std::string> path;
    std::string filters;
    int asked = 0;
};

}  // namespace

TEST_F(Commands, FirmwareFileGoesToTheRecorderOverUsbAndOpensThePanel) {
    // The dialog remembers its folder in the settings: keep them in a temporary home.
    QTemporaryDir dir;
    // Saves both variables so they can be put back at the end; the dialog's remembered folder then
    // goes to the temporary home.
    const QByteArray old_home = qgetenv("HOME"), old_config = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (dir.path() + "/.config").toUtf8());
    const std::string file = dir.filePath("fw.bin").toStdString();
    // A three-byte image; the test expects exactly these bytes in the update command.
    std::ofstream(file, std::ios::binary) << std::string("\x01\x02\x03", 3);
    auto dialogs = std::make_shared<ChosenFile>();
    dialogs->path = file;
    // Installs the double for the whole process; it is removed again at the end of the test.
    platform::set_file_dialogs(dialogs);

    // kHid has no route for a firmware update, so the dialog is never opened.
    Q_EMIT w.state().import_firmware(QString::fromStdString(kHid));  // no route: no dialog
    EXPECT_EQ(dialogs->asked, 0);

    // The panel's sequence is read before the import so that the test can check it went up by
    // exactly one.
    const int seq = w.globals.device_panel()->panel_open_seq();
    Q_EMIT w.state().import_firmware(QString::fromStdString(kCdc));
    EXPECT_EQ(dialogs->filters, "Firmware:bin");
    auto usb = next(usb_rx);
    ASSERT_TRUE(usb);
    const auto& update = std::get<device::usb_command::FirmwareUpdate>(*usb);
    EXPECT_EQ(update.device_key, kCdc);
    EXPECT_EQ(update.image, (std::vector<uint8_t>{1, 2, 3}));
    // The update command carries no expected version.
    EXPECT_FALSE(update.expected_version);
    EXPECT_EQ(w.globals.device_panel()->firmware_device_mac(), QString::fromStdString(kCdc));
    EXPECT_EQ(w.globals.device_panel()->panel_open_seq(), seq + 1);

    // A stopped worker ends the opened panel as a failure.
    usb_rx = {};
    // With the USB receiver dropped the update cannot be sent, and the opened panel ends as a
    // failure for kCdc. It is the only call on the root, so the kHid import reported nothing.
    Q_EMIT w.state().import_firmware(QString::fromStdString(kCdc));
    EXPECT_EQ(w.root.calls, (std::vector<std::string>{"ota_failed:" + kCdc}));
    // Clears the global double so later tests do not get this preset path.
    platform::set_file_dialogs(nullptr);
    qputenv("HOME", old_home);
    // qgetenv gives an empty value both when the variable was unset and when it was empty, and
    // either case ends with the variable unset.
    if (old_config.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", old_config);
}
