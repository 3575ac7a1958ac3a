// The real update thread started as start-up starts it, against the loopback
// update service: its results reach the globals and the recorder rows, and
// firmware for a USB recorder reaches the USB worker's channel.
#include "../update/service_fixture.h"
#include "handlers/update_wiring.h"
#include "update_fixture.h"

namespace vurnal::handlers::testing {
namespace {

using namespace std::chrono_literals;
using vurnal::testing::bytes;

device::DeviceInfo usb_row(const std::string& id, int32_t model, int32_t firmware) {
    device::DeviceInfo r;
    r.id = id;
    r.model_code = model;
    r.firmware_number = firmware;
    r.usb_connected = true;
    r.usb_link_kind = 2;
    return r;
}

class UpdateWiringTest : public vurnal::testing::UpdateServiceTest {
protected:
    void SetUp() override {
        UpdateServiceTest::SetUp();
        fw = bytes(9000, 5);
        service->set_file("/fw.bin", fw);
        service->set_manifest(manifest(
            "program", R"(,"firmware":{"m563w":{"version":14,"download_url":"https://updates.test/fw.bin","checksum_sha256":")" +
                           update::sha256_hex(fw) + R"(","file_size_bytes":9000,"release_notes":"fw"}})"));
        auto [u, r] = make_channel<device::UsbCommand>();
        usb_tx = u;
        usb_rx = std::make_unique<Receiver<device::UsbCommand>>(std::move(r));
    }
    UpdateSide start(update::UpdateConfig c) {
        auto [tx, rx] = make_channel<update::UpdateCommand>();
        return start_update_side(UiHandle(&w.root), w.model, std::move(tx), std::move(rx), usb_tx, WifiLink{},
                                 std::move(c));
    }

    std::string fw;
    UpdateWindow w;
    Sender<device::UsbCommand> usb_tx;
    std::unique_ptr<Receiver<device::UsbCommand>> usb_rx;
};

TEST_F(UpdateWiringTest, StartCheckAndUsbFirmwareDownload) {
    w.devices().replace_all({usb_row("AA:01", 563, 10)});
    UpdateSide side = start(config);
    ASSERT_TRUE(wait_until([&] { return w.updates().check_result_flag(); }));
    EXPECT_TRUE(w.updates().update_available());
    EXPECT_EQ(w.updates().available_version(), "4.2.0");
    EXPECT_EQ(w.updates().check_result_text(), "Nowe");
    EXPECT_FALSE(w.updates().server_flag());
    EXPECT_TRUE(w.row("AA:01").update_available);
    EXPECT_EQ(w.row("AA:01").available_version_str, "1.0.14");

    ASSERT_FALSE(side.sender.send(update::DownloadFirmware{"AA:01", std::nullopt, 563}).has_value());
    auto cmd = usb_rx->recv_for(20s);
    ASSERT_TRUE(cmd && std::holds_alternative<device::usb_command::FirmwareUpdate>(*cmd));
    const auto& job = std::get<device::usb_command::FirmwareUpdate>(*cmd);
    EXPECT_EQ(job.device_key, "AA:01");
    EXPECT_EQ(std::string(job.image.begin(), job.image.end()), fw);
    EXPECT_EQ(job.expected_version, std::optional<int32_t>(14));
    ASSERT_TRUE(wait_until([&] { return w.row("AA:01").download_progress == 100; }));
    EXPECT_FALSE(w.row("AA:01").downloading);
    EXPECT_EQ(w.row("AA:01").firmware_update_text, "");
}

TEST_F(UpdateWiringTest, UnreachableServiceReportsTheCheckAndTheRecorder) {
    update::UpdateConfig c = config;
    c.connect_to = {"updates.test:443:127.0.0.1:1"};
    c.retry_pause = 1ms;
    w.devices().replace_all({usb_row("AA:01", 563, 10)});
    UpdateSide side = start(c);
    ASSERT_TRUE(wait_until([&] { return !w.updates().server_status_text().isEmpty(); }));
    EXPECT_TRUE(w.updates().server_status_text().startsWith("Nie udalo sie sprawdzic aktualizacji: "));
    EXPECT_FALSE(w.updates().server_flag());
    EXPECT_FALSE(w.updates().check_result_flag());

    auto port = make_usb_update_port(side.sender);
    ASSERT_TRUE(port->check_device_firmware("AA:01", 563, 10).ok());
    ASSERT_TRUE(wait_until([&] { return w.row("AA:01").firmware_update_text == "Nie udało się pobrać manifestu"; }));
    EXPECT_FALSE(w.row("AA:01").checking_update);
    EXPECT_EQ(w.row("AA:01").firmware_number, 10);
}

TEST_F(UpdateWiringTest, ImageTheUsbWorkerCannotTakeEndsTheUpdate) {
    w.devices().replace_all({usb_row("AA:01", 563, 10)});
    auto port = make_usb_firmware_port(usb_tx, UiHandle(&w.root), w.model);
    usb_rx.reset();
    EXPECT_FALSE(port->send_firmware_update("AA:01", {1, 2, 3}, 14));
    ASSERT_TRUE(wait_until([&] { return !w.root.calls.empty(); }));
    EXPECT_EQ(w.root.calls, std::vector<std::string>{"ota_failed:AA:01"});
    EXPECT_EQ(w.row("AA:01").firmware_update_text, kNoRecorderLinkText);
    EXPECT_FALSE(w.row("AA:01").downloading);
}

}  // namespace
}  // namespace vurnal::handlers::testing
