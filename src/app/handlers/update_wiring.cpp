/*
 * Starts the update thread and provides the two ports that link it with the USB worker.
 * start_update_side fills UpdateWorkerDeps with a GlobalsUpdateSink, the Wi-Fi sender and a USB
 * firmware port. It then starts the worker and moves its sender, cancel flag and thread into an
 * UpdateSide. UpdateThreadPort passes the USB worker's firmware checks to the update thread as
 * CheckFirmware commands. UsbWorkerFirmwarePort passes firmware images the other way as
 * FirmwareUpdate commands; when the USB channel is closed, it posts a UI task that marks the
 * recorder's update as failed.
 */
#include "update_wiring.h"

#include "app_paths.h"
#include "common/log.h"
#include "update/update_worker.h"
#include "update_sink.h"

#include <algorithm>

namespace vurnal::handlers {
namespace {

class UpdateThreadPort final : public device::UsbUpdatePort {
public:
    explicit UpdateThreadPort(Sender<update::UpdateCommand> update) : update_(std::move(update)) {}

    device::Status check_device_firmware(const std::string& key, int32_t model_code,
                                         int32_t firmware_number) override {
        // Only recorders whose model and firmware number were read are checked.
        if (model_code <= 0 || firmware_number < 0) return device::ok_status();
        // Negative numbers return above, so the cast is exact; numbers over 255 are clamped, so
        // 300 is checked as 255.
        update::CheckFirmware cmd{key, static_cast<uint32_t>(model_code),
                                  static_cast<uint8_t>(std::min(firmware_number, 255))};
        // A closed update channel is reported back to the USB worker as an error status.
        if (update_.send(update::UpdateCommand{std::move(cmd)})) return device::err(kChannelClosedText);
        return device::ok_status();
    }

private:
    Sender<update::UpdateCommand> update_;
};

class UsbWorkerFirmwarePort final : public update::UsbFirmwarePort {
public:
    UsbWorkerFirmwarePort(Sender<device::UsbCommand> usb, UiHandle ui, std::shared_ptr<DeviceModel> model)
        : usb_(std::move(usb)), ui_(std::move(ui)), model_(std::move(model)) {}

    bool send_firmware_update(const std::string& mac, std::vector<uint8_t> image,
                              std::optional<uint8_t> expected_version) override {
        std::optional<int32_t> expected;
        // The uint8 version widens to the int32 the USB command takes; a missing version stays
        // nullopt.
        if (expected_version) expected = *expected_version;
        // A falsy send result means the command was queued; the USB worker then reports the
        // update's progress itself.
        if (!usb_.send(device::UsbCommand{device::usb_command::FirmwareUpdate{mac, std::move(image), expected}}))
            return true;
        vurnal::log::get("update")->error("Błąd wysyłania FirmwareUpdate: {}", kChannelClosedText);
        (void)post_to_ui(ui_, [model = model_, mac](QObject&) {
            if (!model) return;
            model->update_firmware_info(mac, [](DeviceInfo& row) {
                row.downloading = false;
                row.writing = false;
                // Both stage flags drop, so the row does not show a download or write that would
                // never finish.
                row.firmware_update_text = kNoRecorderLinkText;
            });
            if (auto* w = model->window()) w->app_window_invoke_firmware_update_failed(QString::fromStdString(mac));
        });
        return false;
    }

private:
    Sender<device::UsbCommand> usb_;
    UiHandle ui_;
    std::shared_ptr<DeviceModel> model_;
};

}  // namespace

void UpdateSide::release() {
    // A std::jthread that is still joinable is joined when it is destroyed; detaching lets the
    // process exit without waiting for it.
    if (thread.joinable()) thread.detach();
}

update::UpdateConfig update_config_from_app_folder() {
    const auto file = app::update_service_path();
    // Without a file path, a default-constructed UpdateConfig is used.
    if (!file) return {};
    return update::load_update_config(*file);
}

UpdateSide start_update_side(const UiHandle& ui, std::shared_ptr<DeviceModel> model, Sender<update::UpdateCommand> tx,
                             Receiver<update::UpdateCommand> rx, Sender<device::UsbCommand> usb, const WifiLink& wifi,
                             std::optional<update::UpdateConfig> config) {
    // The config is read here only when the caller passed none.
    if (!config) config = update_config_from_app_folder();
    update::UpdateWorkerDeps deps;
    deps.ui = ui;
    deps.sink = std::make_shared<GlobalsUpdateSink>(model);
    deps.wifi = wifi.sender;
    // The USB port posts its failure handling to the same UI handle and model as the sink.
    deps.usb = make_usb_firmware_port(std::move(usb), ui, model);
    update::UpdateWorkerHandle handle =
        update::start_update_worker(std::move(tx), std::move(rx), std::move(*config), std::move(deps));
    UpdateSide side;
    side.sender = std::move(handle.sender);
    side.cancel_flag = std::move(handle.cancel_flag);
    side.thread = std::move(handle.thread);
    return side;
}

std::shared_ptr<device::UsbUpdatePort> make_usb_update_port(Sender<update::UpdateCommand> update) {
    return std::make_shared<UpdateThreadPort>(std::move(update));
}

std::shared_ptr<update::UsbFirmwarePort> make_usb_firmware_port(Sender<device::UsbCommand> usb, UiHandle ui,
                                                                std::shared_ptr<DeviceModel> model) {
    return std::make_shared<UsbWorkerFirmwarePort>(std::move(usb), std::move(ui), std::move(model));
}

}  // namespace vurnal::handlers
