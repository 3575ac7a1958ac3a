// A firmware update over USB for a recorder that answers as an older model:
// from the current-recorder worker, against the recorder simulator, to the
// recorder's row and the failure popup.
#include "device_test_support.h"
#include "fakes.h"
#include "handlers/device_workers.h"
#include "pty_recorder.h"

#include <gtest/gtest.h>

using namespace vurnal;
using namespace vurnal::handlers;
using namespace vurnal::handlers::testing;

TEST(FirmwareOverUsb, OlderRecorderIsToldItTakesNoUpdate) {
    use_short_usb_timings(device::Ms{800});
    Window w;
    auto recorder = std::make_shared<sim::RecorderModel>();
    sim::PtyRecorder pty(recorder);
    ASSERT_TRUE(pty.ok());
    const std::string mac = "A4:CF:12:0B:3E:01";
    auto row = make_row(mac, 2, true, 563);
    row.writing = true;  // as the firmware panel leaves it when the transfer is asked for
    w.devices().replace_all({row});

    auto serial = std::make_shared<sim::ListedSerialBackend>([p = pty.path()] { return std::vector<std::string>{p}; });
    DeviceWiring wired(&w.window, std::make_shared<RecordingDb>());
    wired.start_esp32_worker(serial, nullptr);
    ASSERT_TRUE(wait_until([&] { return w.row(mac).current_version_str == "1.0.13"; }));

    recorder->set_model_byte(2);  // the model byte of the older family
    ASSERT_FALSE(wired.usb().send(device::usb_command::FirmwareUpdate{mac, std::vector<uint8_t>(100, 7), std::nullopt}));
    ASSERT_TRUE(wait_until([&] { return !w.root.calls.empty(); }));
    EXPECT_EQ(w.root.calls, (std::vector<std::string>{"ota_failed:" + mac}));
    EXPECT_EQ(w.row(mac).firmware_update_text, "Stare urzadzenia nie wspieraja OTA");
    EXPECT_FALSE(w.row(mac).writing);
    EXPECT_TRUE(recorder->firmware_received().empty());
    wired.stop();
}
