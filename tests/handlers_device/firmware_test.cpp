// Firmware from the update service or from a file, with the progress popup it
// opens: the exact command per link, the discovery pause for transfers over
// the network, a popup that ends when no worker takes the request, and the
// new version it shows as news of the firmware on offer arrive.
#include "device_test_support.h"
#include "handlers/device_handlers.h"
#include "handlers/update_sink.h"
#include "panel_states.h"
#include "platform/file_dialog.h"
#include "ui_texts.h"

#include <QTemporaryDir>

#include <fstream>

#include <gtest/gtest.h>

using namespace vurnal;
using namespace vurnal::handlers;
using namespace vurnal::handlers::testing;

namespace {

// The same recorder keys and network addresses as in the device command tests.
const std::string kHid = "11:00:00:00:00:01";
const std::string kHidNet = "44:00:00:00:00:04";
const std::string kCdc = "22:00:00:00:00:02";
const std::string kNet = "33:00:00:00:00:03";
const std::string kGone = "55:00:00:00:00:05";

// Counts the open dialogs and records the first filter as "name:first extension" (empty when no
// filter is given), then returns path. The save dialog always cancels.
class ChosenFile final : public platform::FileDialogs {
public:
    std::optional<std::string> open_file(const platform::OpenFileRequest& r) override {
        ++asked;
        filter = r.filters.empty() ? std::string() : r.filters[0].name + ":" + r.filters[0].extensions[0];
        return path;
    }
    std::optional<std::string> save_file(const platform::SaveFileRequest&) override { return std::nullopt; }
    std::optional<std::string> path;
    std::string filter;
    int asked = 0;
};

// Keeps the settings the dialog writes in a temporary home.
class TempHome {
public:
    // Saves HOME and XDG_CONFIG_HOME and redirects them into dir. The destructor restores them,
    // removing XDG_CONFIG_HOME when it was empty.
    TempHome() : home_(qgetenv("HOME")), config_(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("HOME", dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/.config").toUtf8());
    }
    ~TempHome() {
        qputenv("HOME", home_);
        if (config_.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
        else qputenv("XDG_CONFIG_HOME", config_);
    }
    QTemporaryDir dir;

private:
    QByteArray home_, config_;
};

// Declared first, home is built before the window and destroyed after it, so everything else runs
// under the temporary home. The kCdc row carries stale progress, flags and text so tests can see
// what an update resets. kNet has versions but no USB connection.
class Firmware : public ::testing::Test {
protected:
    void SetUp() override {
        auto hid_net = make_row(kHidNet, 1, true, 563);
        auto cdc = make_row(kCdc, 2, true, 563);
        cdc.current_version_str = "1.0.14";
        cdc.available_version_str = "1.0.16";
        cdc.download_progress = 40;
        cdc.downloading = true;
        cdc.write_progress = 70;
        cdc.firmware_update_text = "stary komunikat";
        auto net = make_row(kNet, 2, false, 572);
        net.network_online = true;
        net.current_version_str = "1.0.12";
        net.available_version_str = "1.0.16";
        w.devices().replace_all({make_row(kHid, 1, true, 562), hid_net, cdc, net, make_row(kGone, 2, false, 562)});
        wifi.add(kHidNet, "192.168.1.44");
        wifi.add(kCdc, "192.168.1.22");
        wifi.add(kNet, "192.168.1.33");
        handlers = std::make_unique<DeviceHandlers>(deps());
        handlers->connect_to(&w.window);
        platform::set_file_dialogs(dialogs);
        image_path = home.dir.filePath("fw.bin").toStdString();
        // Writes a three-byte image; the file tests expect exactly these bytes, {1, 2, 3}, in the
        // command.
        std::ofstream(image_path, std::ios::binary) << std::string("\x01\x02\x03", 3);
        dialogs->path = image_path;
    }
    void TearDown() override { platform::set_file_dialogs(nullptr); }

    DeviceHandlerDeps deps() {
        DeviceHandlerDeps d;
        d.model = w.model;
        d.usb = usb.tx;
        d.lpc = lpc.tx;
        // Each call gets its own database, and no time ports or fetch are given, since these tests
        // use neither.
        d.db = std::make_shared<RecordingDb>();
        d.wifi = wifi.link;
        d.update = update.tx;
        return d;
    }

    static QString q(const std::string& s) { return QString::fromStdString(s); }
    globals::DevicePanel& panel() { return *w.globals.device_panel(); }
    // The ota_pending flag in the Wi-Fi shared state marks discovery as paused for a network
    // transfer.
    bool ota_pending() const { return wifi.link.shared->ota_pending.load(); }

    TempHome home;
    DeviceWindow w;
    Recording<device::UsbCommand> usb;
    Recording<device::LpcCommand> lpc;
    WifiRecording wifi;
    Recording<update::UpdateCommand> update;
    std::shared_ptr<ChosenFile> dialogs = std::make_shared<ChosenFile>();
    std::string image_path;
    std::unique_ptr<DeviceHandlers> handlers;
};

}  // namespace

// Each case sends one DownloadFirmware job with the row's model code. kCdc carries no address and
// does not pause discovery. kHidNet and kNet carry their network address and set ota_pending.
// kGone is still sent, with no address and no pause. No worker gets a direct command and no popup
// call is recorded.
TEST_F(Firmware, ServiceUpdateSendsTheJobWithTheAddressOnlyOffTheSerialLink) {
    struct Case {
        std::string mac;
        std::optional<std::string> address;
        uint32_t model;
        bool pauses_discovery;
    } cases[] = {
        {kCdc, std::nullopt, 563, false},
        {kHidNet, "192.168.1.44", 563, true},
        {kNet, "192.168.1.33", 572, true},
        {kGone, std::nullopt, 562, false},  // the update thread decides
    };
    for (const auto& c : cases) {
        // Reset per case, so each case's pause comes only from its own request.
        wifi.link.shared->ota_pending = false;
        Q_EMIT panel().check_firmware(q(c.mac));
        auto job = update.next();
        ASSERT_TRUE(job) << c.mac;
        const auto& d = std::get<update::DownloadFirmware>(*job);
        EXPECT_EQ(d.mac, c.mac);
        EXPECT_EQ(d.address, c.address) << c.mac;
        EXPECT_EQ(d.model_code, c.model) << c.mac;
        EXPECT_EQ(ota_pending(), c.pauses_discovery) << c.mac;
    }
    EXPECT_FALSE(usb.next());
    EXPECT_FALSE(wifi.next());
    EXPECT_TRUE(w.root.calls.empty());
}

// The popup shows the model code and mac, plus the row's current and available versions. It opens
// with a sequence number one higher and all progress and the stage at 0. The row's download and
// write progress, its downloading flag and its update text are reset.
TEST_F(Firmware, ServiceUpdateOpensThePopupAndResetsTheRecordersFirmwareState) {
    const int seq = panel().panel_open_seq();
    Q_EMIT panel().check_firmware(q(kCdc));
    EXPECT_EQ(panel().firmware_device_mac(), q(kCdc));
    EXPECT_EQ(panel().firmware_device_text(), "M563W (MAC:" + q(kCdc) + ")");
    EXPECT_EQ(panel().firmware_text_a(), "1.0.14");
    EXPECT_EQ(panel().firmware_text_b(), "1.0.16");
    EXPECT_TRUE(panel().panel_open());  // from the update service
    EXPECT_EQ(panel().panel_open_seq(), seq + 1);
    EXPECT_EQ(panel().firmware_progress_a(), 0);
    EXPECT_EQ(panel().firmware_progress_b(), 0);
    EXPECT_EQ(panel().firmware_stage(), 0);
    const auto& row = w.row(kCdc);
    EXPECT_EQ(row.download_progress, 0);
    EXPECT_FALSE(row.downloading);
    EXPECT_EQ(row.write_progress, 0);
    EXPECT_TRUE(row.firmware_update_text.empty());

    // A recorder without a row: the popup opens with empty versions and the
    // reset waits for the row.
    Q_EMIT panel().check_firmware("66:00:00:00:00:06");
    EXPECT_EQ(panel().firmware_device_mac(), "66:00:00:00:00:06");
    EXPECT_TRUE(panel().firmware_text_a().isEmpty());
    EXPECT_TRUE(panel().firmware_text_b().isEmpty());
    // The reset is queued under the unknown key and is applied once a row for it is loaded.
    ASSERT_EQ(w.model->pending().size(), 1u);
    EXPECT_EQ(w.model->pending()[0].first, "66:00:00:00:00:06");
}

// The update thread names the version it downloads, or a check finds another
// on offer: the popup of an update from the service shows it as the new
// version; other recorders' news and an image from a file leave it alone.
TEST_F(Firmware, NewFirmwareOnOfferBecomesThePopupsNewVersion) {
    // GlobalsUpdateSink applies the update thread's news to the model. Only news for the popup's
    // recorder changes the new version, and an aborted check keeps the one shown. After a file
    // import the popup shows the unknown-version label, and later service news leaves it.
    GlobalsUpdateSink updates(w.model);
    Q_EMIT panel().check_firmware(q(kCdc));
    ASSERT_EQ(panel().firmware_text_b(), "1.0.16");
    updates.apply_firmware_download_started(kCdc, "1.0.17", 17);
    EXPECT_EQ(panel().firmware_text_b(), "1.0.17");
    EXPECT_EQ(w.row(kCdc).available_version_str, "1.0.17");
    updates.apply_firmware_download_started(kNet, "1.0.18", 18);
    EXPECT_EQ(panel().firmware_text_b(), "1.0.17");
    updates.apply_firmware_check_aborted(kCdc);  // no version on offer: the shown one stays
    EXPECT_EQ(panel().firmware_text_b(), "1.0.17");
    updates.apply_firmware_download_started(kCdc, "1.0.19", 19);
    EXPECT_EQ(panel().firmware_text_b(), "1.0.19");

    const QString unknown = w.globals.ui_texts()->property("lbl_firmware_unknown_version").toString();
    Q_EMIT w.state().import_firmware(q(kCdc));
    ASSERT_EQ(panel().firmware_text_b(), unknown);
    updates.apply_firmware_download_started(kCdc, "1.0.20", 20);
    EXPECT_EQ(panel().firmware_text_b(), unknown);
}

// With the update receiver closed, the failed send opens ota_failed and lifts the discovery pause
// that kNet's network transfer had set. Handlers built without an update sender fail the same way.
TEST_F(Firmware, ServiceUpdateNobodyTakesEndsThePopupAndResumesDiscovery) {
    update.close();
    Q_EMIT panel().check_firmware(q(kNet));
    EXPECT_EQ(w.root.calls, (std::vector<std::string>{"ota_failed:" + kNet}));
    EXPECT_FALSE(ota_pending());

    auto d = deps();
    d.update.reset();
    DeviceHandlers without_update(std::move(d));
    without_update.update_firmware(kCdc);
    EXPECT_EQ(w.root.calls.back(), "ota_failed:" + kCdc);
}

// kHid has only a HID route and kGone none, so neither opens the file dialog. kCdc gets a USB
// FirmwareUpdate with the file's bytes and no expected version. The popup stays closed and the
// download progress stays at 40. kHidNet gets a network StartFirmwareUpdate and pauses discovery.
TEST_F(Firmware, FileGoesOverUsbOrTheNetworkAndNeverOverHid) {
    Q_EMIT w.state().import_firmware(q(kHid));  // no route: no dialog
    Q_EMIT w.state().import_firmware(q(kGone));
    EXPECT_EQ(dialogs->asked, 0);

    Q_EMIT w.state().import_firmware(q(kCdc));
    EXPECT_EQ(dialogs->filter, "Firmware:bin");
    auto c = usb.next();
    ASSERT_TRUE(c);
    const auto& u = std::get<device::usb_command::FirmwareUpdate>(*c);
    EXPECT_EQ(u.device_key, kCdc);
    EXPECT_EQ(u.image, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(u.expected_version);
    EXPECT_FALSE(ota_pending());
    EXPECT_EQ(panel().firmware_text_b(), w.globals.ui_texts()->property("lbl_firmware_unknown_version").toString());
    EXPECT_FALSE(panel().panel_open());  // from a file
    EXPECT_EQ(w.row(kCdc).download_progress, 40);  // a file is not downloaded: that stage is left alone

    Q_EMIT w.state().import_firmware(q(kHidNet));
    auto n = wifi.next();
    ASSERT_TRUE(n);
    const auto& s = std::get<wifi::StartFirmwareUpdate>(*n);
    EXPECT_EQ(s.address, "192.168.1.44");
    EXPECT_EQ(s.mac, kHidNet);
    EXPECT_EQ(s.image, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(s.expected_version);
    EXPECT_TRUE(ota_pending());
    EXPECT_FALSE(usb.next());
    EXPECT_FALSE(lpc.next());
    EXPECT_TRUE(w.root.calls.empty());
}

// A cancelled dialog is asked once and sends nothing. An unreadable file logs exactly one read
// error. Neither one opens the popup, pauses discovery, sends a command or touches the row's write
// progress of 70.
TEST_F(Firmware, CancelledOrUnreadableFileChangesNothing) {
    const int seq = panel().panel_open_seq();
    dialogs->path.reset();
    Q_EMIT w.state().import_firmware(q(kCdc));
    EXPECT_EQ(dialogs->asked, 1);

    LogCapture log;
    dialogs->path = home.dir.filePath("missing.bin").toStdString();
    Q_EMIT w.state().import_firmware(q(kNet));
    const auto lines = log.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("Błąd odczytu pliku firmware: ", 0) == 0; }),
              1);
    EXPECT_EQ(panel().panel_open_seq(), seq);
    EXPECT_FALSE(ota_pending());
    EXPECT_FALSE(usb.next());
    EXPECT_FALSE(wifi.next());
    EXPECT_EQ(w.row(kCdc).write_progress, 70);
}

// A send refused by a stopped worker ends the popup with ota_failed, on the network route and on
// USB alike. ota_pending is cleared after the network failure.
TEST_F(Firmware, FileNobodyTakesEndsThePopupAndResumesDiscovery) {
    wifi.close();
    Q_EMIT w.state().import_firmware(q(kNet));
    EXPECT_EQ(w.root.calls, (std::vector<std::string>{"ota_failed:" + kNet}));
    EXPECT_FALSE(ota_pending());
    usb.close();
    Q_EMIT w.state().import_firmware(q(kCdc));
    EXPECT_EQ(w.root.calls.back(), "ota_failed:" + kCdc);
}
