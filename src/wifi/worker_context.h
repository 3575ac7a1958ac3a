#pragma once
// What the command handlers of the Wi-Fi worker share. Internal header.
#include "common/log.h"
#include "wifi/wifi_worker.h"

#include <condition_variable>
#include <functional>
#include <utility>
#include <vector>

namespace vurnal::wifi {

struct WorkerContext {
    RecorderLink link;
    WifiDelays delays;
    std::shared_ptr<WifiShared> shared;
    WifiWorkerDeps deps;
    std::weak_ptr<Sender<WifiCommand>> self;
    // Delayed status senders; finished ones are dropped after each command.
    struct Delayed {
        std::shared_ptr<std::atomic<bool>> done;
        std::jthread thread;
    };
    std::vector<Delayed> delayed;

    std::shared_ptr<spdlog::logger> log() const { return log::get("wifi"); }

    // Queues a call of the sink on the UI thread; false when the loop is gone.
    bool post(std::function<void(WifiUiSink&)> f) const {
        auto sink = deps.sink;
        return post_to_ui(deps.ui, [sink, f = std::move(f)](QObject&) {
            if (sink) f(*sink);
        });
    }
};

void handle_search_devices(WorkerContext& cx, const SearchDevices& cmd);
void handle_read_mac(WorkerContext& cx, const ReadMac& cmd);
void handle_read_events(WorkerContext& cx, const ReadEvents& cmd);
void handle_read_clock(WorkerContext& cx, const ReadClock& cmd);
void handle_write_time_policy(WorkerContext& cx, const WriteTimePolicy& cmd);
void handle_set_date_time(WorkerContext& cx, const SetDateTime& cmd);
void handle_read_rtc_battery(WorkerContext& cx, const ReadRtcBattery& cmd);
void handle_apply_display_configuration(WorkerContext& cx, const ApplyDisplayConfiguration& cmd);
void handle_set_alias(WorkerContext& cx, const SetAlias& cmd);
void handle_start_firmware_update(WorkerContext& cx, const StartFirmwareUpdate& cmd);
void handle_set_wifi_network(WorkerContext& cx, const SetWifiNetwork& cmd);
void handle_wifi_status(WorkerContext& cx, const WifiStatus& cmd);
void handle_scan_wifi_networks(WorkerContext& cx, const ScanWifiNetworks& cmd);
void handle_read_last_rfid(WorkerContext& cx, const ReadLastRfid& cmd);
void handle_get_registers(WorkerContext& cx, const GetRegisters& cmd);

}  // namespace vurnal::wifi
