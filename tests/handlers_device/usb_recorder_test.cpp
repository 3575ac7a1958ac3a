// Recorders on USB through the workers as start-up wires them, against the
// recorder simulators, to the recorder's row and the window: the model byte of
// the card poll, an older recorder whose version cannot be read, and a
// firmware update for a recorder that does not answer as a current model.
#include "device_test_support.h"
#include "fakes.h"
#include "handlers/device_workers.h"
#include "handlers/usb_sink.h"
#include "pty_recorder.h"

#include <gtest/gtest.h>

using namespace vurnal;
using namespace vurnal::handlers;
using namespace vurnal::handlers::testing;

namespace {

// The current-recorder worker serving one simulated recorder on a pseudo-terminal.
struct SerialRecorder {
    explicit SerialRecorder(Window& w) : wired(&w.window, std::make_shared<RecordingDb>()) {
        auto serial = std::make_shared<sim::ListedSerialBackend>([p = pty.path()] { return std::vector<std::string>{p}; });
        wired.start_esp32_worker(serial, nullptr);
    }
    ~SerialRecorder() { wired.stop(); }
    std::shared_ptr<sim::RecorderModel> recorder = std::make_shared<sim::RecorderModel>();
    sim::PtyRecorder pty{recorder};
    DeviceWiring wired;
};

constexpr const char* kMac = "A4:CF:12:0B:3E:01";

}  // namespace

TEST(UsbRecorder, CardPollCorrectsTheModelOfTheRow) {
    use_short_usb_timings(device::Ms{800});
    Window w;
    // Stored as an M562; the recorder answers as an M563 with a display.
    w.devices().replace_all({make_row(kMac, 2, false, 562)});
    SerialRecorder usb(w);
    ASSERT_TRUE(usb.pty.ok());
    ASSERT_TRUE(wait_until([&] { return w.row(kMac).model_code == 563; }));
    EXPECT_EQ(w.row(kMac).hw_code, 4);
    // The recorder reports another model later: the row follows it.
    usb.recorder->set_model_byte(7);
    ASSERT_TRUE(wait_until([&] { return w.row(kMac).model_code == 572; }));
    EXPECT_EQ(w.row(kMac).hw_code, 7);
}

TEST(UsbRecorder, OlderRecorderWhoseVersionCannotBeReadHasNoFirmwareNumber) {
    use_short_usb_timings(device::Ms{800});
    Window w;
    // The row as an earlier connection left it.
    auto row = make_row("M562", 1, false, 562);
    row.firmware_number = 3;
    row.current_version_str = "1.0.4";
    w.devices().replace_all({row});
    auto recorder = std::make_shared<sim::RecorderModel>(sim::RecorderModel::Family::Older);
    recorder->fault_reject_next(1, 1);  // read_mac is answered, the firmware READ is refused
    auto hid = std::make_shared<sim::FakeHidBackend>();
    hid->attach("/dev/hidraw3", recorder);
    DeviceWiring wired(&w.window, std::make_shared<RecordingDb>());
    wired.start_lpc_worker(device::HidEnvironment{hid, std::make_shared<sim::FolderVolumes>()});
    ASSERT_TRUE(wait_until([&] { return w.row("M562").usb_connected; }));
    EXPECT_EQ(w.row("M562").firmware_number, -1);
    EXPECT_EQ(w.row("M562").current_version_str, "");
    wired.stop();
}

TEST(UsbRecorder, UpdateOfARecorderOfNoCurrentModelIsNotConfirmed) {
    use_short_usb_timings(device::Ms{800});
    Window w;
    const std::string mac = kMac;
    w.devices().replace_all({make_row(mac, 2, true, 563)});
    SerialRecorder usb(w);
    ASSERT_TRUE(usb.pty.ok());
    auto& recorder = usb.recorder;
    auto& wired = usb.wired;
    ASSERT_TRUE(wait_until([&] { return w.row(mac).current_version_str == "1.0.13"; }));

    // The older family's model byte, and one no recorder has.
    for (const uint8_t byte : {uint8_t{2}, uint8_t{9}}) {
        SCOPED_TRACE(int(byte));
        wired.model()->change_row(mac, [](device::DeviceInfo& r) {
            r.writing = true;  // as the firmware panel leaves it when the transfer is asked for
            r.firmware_update_text.clear();
        });
        w.root.calls.clear();
        recorder->set_model_byte(byte);
        ASSERT_FALSE(
            wired.usb().send(device::usb_command::FirmwareUpdate{mac, std::vector<uint8_t>(100, 7), std::nullopt}));
        ASSERT_TRUE(wait_until([&] { return !w.root.calls.empty(); }));
        EXPECT_EQ(w.root.calls, (std::vector<std::string>{"ota_failed:" + mac}));
        EXPECT_EQ(w.row(mac).firmware_update_text, kOtaNotConfirmedText);
        EXPECT_FALSE(w.row(mac).writing);
        EXPECT_TRUE(recorder->firmware_received().empty());
    }
}
