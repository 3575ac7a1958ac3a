#pragma once
// The Wi-Fi worker as start-up launches it, with its sink on the device rows.
#include "common/channel.h"
#include "common/post.h"
#include "device_model.h"
#include "window/main_window.h"
#include "update/update_command.h"
#include "wifi_link.h"

#include <memory>
#include <thread>

namespace vurnal::handlers {

struct WifiSide {
    WifiLink link;
    std::jthread thread;
    // Lets the thread go with the process instead of joining it.
    void release();
};

WifiSide start_wifi_side(const UiHandle& ui, std::shared_ptr<DeviceModel> model,
                         Sender<update::UpdateCommand> update);

}  // namespace vurnal::handlers
