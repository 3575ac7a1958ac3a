#pragma once
// Placeholders for the worker threads, timers and handlers that start-up
// launches, each reduced to what lets start-up run its steps in order: a
// channel whose thread drains it, or a timer with an empty tick. The real
// workers replace them one by one.
#include "common/channel.h"
#include "common/post.h"
#include "device_rows.h"

#include <QTimer>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <variant>

namespace vurnal::app::stand_in {

// The two database commands start-up sends.
struct SetNameOrder {
    int32_t name_order = 0;
};
struct CreateBackup {
    std::string reason;
};
using DbCommand = std::variant<SetNameOrder, CreateBackup>;
const char* command_name(const DbCommand& c);

struct UpdateCommand {
    int32_t code = 0;  // 0: check for a new program version
};
struct WifiCommand {};
struct LpcCommand {};
struct UsbCommand {};

template <class C>
struct WorkerHandle {
    Sender<C> sender;
    std::thread thread;
};

struct WifiWorkerHandle {
    Sender<WifiCommand> sender;
    std::shared_ptr<WifiAddressMap> wifi_address_map;
    std::shared_ptr<std::atomic<bool>> wifi_ota_pending;
    std::shared_ptr<std::atomic<bool>> wifi_popup_open;
    std::thread thread;
};

struct UpdateWorkerHandle {
    Sender<UpdateCommand> sender;
    std::shared_ptr<std::atomic<bool>> update_cancel_flag;
    std::thread thread;
};

WorkerHandle<DbCommand> start_db_worker(const UiHandle& window);
WifiWorkerHandle start_wifi_worker(const UiHandle& window, Sender<UpdateCommand> update);
WorkerHandle<LpcCommand> start_usb_lpc_worker(const UiHandle& window, Sender<UpdateCommand> update,
                                              std::shared_ptr<WifiAddressMap> map);
WorkerHandle<UsbCommand> start_usb_esp32_worker(const UiHandle& window, Sender<UpdateCommand> update,
                                                std::shared_ptr<WifiAddressMap> map, Sender<DbCommand> db);
UpdateWorkerHandle start_update_worker(const UiHandle& window, bool check_at_start, Sender<UpdateCommand> sender,
                                       Receiver<UpdateCommand> receiver, Sender<UsbCommand> usb,
                                       Sender<WifiCommand> wifi);
// Starts the reference-time thread on first use; later calls find it running.
void ensure_reference_time_worker();
std::thread start_keyboard_rfid_listener(const UiHandle& window);

// A repeating UI timer with an empty tick.
std::unique_ptr<QTimer> start_idle_timer(int interval_ms);

}  // namespace vurnal::app::stand_in
