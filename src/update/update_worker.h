#pragma once
// The update thread: one loop over UpdateCommand messages.
#include "common/channel.h"
#include "common/post.h"
#include "update/install.h"
#include "update/update_command.h"
#include "update/update_config.h"
#include "update/update_ui_sink.h"
#include "wifi/wifi_command.h"

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

namespace vurnal::update {

struct UpdateWorkerDeps {
    UiHandle ui;
    std::shared_ptr<UpdateUiSink> sink;
    std::optional<Sender<wifi::WifiCommand>> wifi;
    std::shared_ptr<UsbFirmwarePort> usb;
    std::filesystem::path exe;  // empty: the running executable
    RestartFn restart = restart_program;
};

// Members are destroyed bottom-up: the sender first, then the thread is
// joined once every other sender of the channel is gone.
struct UpdateWorkerHandle {
    std::jthread thread;
    std::shared_ptr<std::atomic<bool>> cancel_flag;
    Sender<UpdateCommand> sender;
};

// Starts the thread on rx and queues the first CheckAppUpdate through tx.
UpdateWorkerHandle start_update_worker(Sender<UpdateCommand> tx, Receiver<UpdateCommand> rx, UpdateConfig config,
                                       UpdateWorkerDeps deps);

}  // namespace vurnal::update
