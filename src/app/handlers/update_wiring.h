#pragma once
// The update thread as start-up launches it, with its sink on the globals.
#include "common/channel.h"
#include "common/post.h"
#include "device/commands.h"
#include "device/ports.h"
#include "device_model.h"
#include "window/main_window.h"
#include "update/update_command.h"
#include "wifi_link.h"

#include <atomic>
#include <memory>
#include <thread>

namespace vurnal::handlers {

struct UpdateSide {
    Sender<update::UpdateCommand> sender;
    std::shared_ptr<std::atomic<bool>> cancel_flag;
    std::jthread thread;
    // Lets the thread go with the process instead of joining it.
    void release();
};

// Starts the thread on rx; the first program-update check is queued through tx.
UpdateSide start_update_side(const UiHandle& ui, std::shared_ptr<DeviceModel> model, Sender<update::UpdateCommand> tx,
                             Receiver<update::UpdateCommand> rx, Sender<device::UsbCommand> usb, const WifiLink& wifi);

// The USB worker's firmware checks, sent to the update thread.
std::shared_ptr<device::UsbUpdatePort> make_usb_update_port(Sender<update::UpdateCommand> update);

}  // namespace vurnal::handlers
