#pragma once
// Placeholders for the workers and timers that start-up launches before
// their real versions are wired, each reduced to what lets start-up run its
// steps in order: a channel whose thread drains it, or a timer with an empty tick.
#include "common/channel.h"
#include "common/post.h"
#include "device/commands.h"
#include "device_rows.h"

#include <QTimer>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <variant>

namespace vurnal::app::stand_in {

struct UpdateCommand {
    int32_t code = 0;  // 0: check for a new program version
};
struct WifiCommand {};

struct WifiWorkerHandle {
    Sender<WifiCommand> sender;
    std::shared_ptr<std::atomic<bool>> wifi_ota_pending;
    std::shared_ptr<std::atomic<bool>> wifi_popup_open;
    std::thread thread;
};

struct UpdateWorkerHandle {
    Sender<UpdateCommand> sender;
    std::shared_ptr<std::atomic<bool>> update_cancel_flag;
    std::thread thread;
};

WifiWorkerHandle start_wifi_worker(const UiHandle& window, Sender<UpdateCommand> update);
UpdateWorkerHandle start_update_worker(const UiHandle& window, bool check_at_start, Sender<UpdateCommand> sender,
                                       Receiver<UpdateCommand> receiver, Sender<device::UsbCommand> usb,
                                       Sender<WifiCommand> wifi);

// A repeating UI timer with an empty tick.
std::unique_ptr<QTimer> start_idle_timer(int interval_ms);

}  // namespace vurnal::app::stand_in
