#pragma once
// The update thread as start-up launches it, with its sink on the globals.
#include "common/channel.h"
#include "common/post.h"
#include "device/commands.h"
#include "device/ports.h"
#include "device_model.h"
#include "window/main_window.h"
#include "update/update_command.h"
#include "update/update_config.h"
#include "update/update_ui_sink.h"
#include "wifi_link.h"

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

namespace vurnal::handlers {

inline constexpr const char* kNoRecorderLinkText =
    "Brak połączenia z rejestratorem lub wątek komunikacji jest niedostępny";

// Members go bottom-up: the sender first, so that a thread not released is
// joined once every other sender of its channel is gone.
struct UpdateSide {
    std::jthread thread;
    // Shared with the update thread; the cancel handler raises it.
    std::shared_ptr<std::atomic<bool>> cancel_flag;
    Sender<update::UpdateCommand> sender;
    // Lets the thread go with the process instead of joining it.
    void release();
};

// The update service that update-service.json in the application folder
// names; none without the file (or without a Documents folder).
update::UpdateConfig update_config_from_app_folder();

// Starts the update thread on rx with its sink on the window's globals and
// the device rows; the first program-update check is queued through tx. The
// thread hands firmware images to the USB worker (`usb`) or, for a recorder
// with a network address, to the Wi-Fi worker of `wifi`. Without `config`
// the service is read here, once, from the application folder.
UpdateSide start_update_side(const UiHandle& ui, std::shared_ptr<DeviceModel> model, Sender<update::UpdateCommand> tx,
                             Receiver<update::UpdateCommand> rx, Sender<device::UsbCommand> usb, const WifiLink& wifi,
                             std::optional<update::UpdateConfig> config = std::nullopt);

// The USB worker's firmware checks, sent to the update thread.
std::shared_ptr<device::UsbUpdatePort> make_usb_update_port(Sender<update::UpdateCommand> update);

// Firmware images from the update thread to the USB worker. A failed send
// ends the recorder's update with a failure, so no progress waits for good.
std::shared_ptr<update::UsbFirmwarePort> make_usb_firmware_port(Sender<device::UsbCommand> usb, UiHandle ui,
                                                                std::shared_ptr<DeviceModel> model);

}  // namespace vurnal::handlers
