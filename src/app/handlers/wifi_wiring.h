#pragma once
// The Wi-Fi worker as start-up launches it: its results applied by the
// globals sink, the update thread asked for the firmware checks of the
// recorders it finds, the clock rules of the reference-time service.
#include "common/channel.h"
#include "common/post.h"
#include "device_model.h"
#include "update/update_command.h"
#include "window/main_window.h"
#include "wifi/wifi_worker.h"
#include "wifi_link.h"
#include "wifi_sink.h"

#include <memory>
#include <optional>

namespace vurnal::handlers {

struct WifiSide {
    WifiLink link;
    std::shared_ptr<GlobalsWifiSink> sink;
    wifi::WifiWorkerHandle worker;

    WifiSide() = default;
    WifiSide(WifiSide&&) = default;
    WifiSide& operator=(WifiSide&&) = default;
    // Never waits for the thread: other copies of its sender keep it running.
    ~WifiSide() { release(); }
    // Lets the thread go with the process instead of joining it.
    void release();
};

// `config` is the worker's HTTP set-up; tests point it at loopback recorders.
WifiSide start_wifi_side(const UiHandle& ui, std::shared_ptr<DeviceModel> model,
                         std::optional<Sender<update::UpdateCommand>> update,
                         wifi::WifiWorkerConfig config = {});

}  // namespace vurnal::handlers
