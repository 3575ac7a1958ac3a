/*
 * Runs the Wi-Fi worker thread. start_wifi_worker creates the command channel and the state shared
 * with the UI, builds a WorkerContext, and moves the receiver and context into a jthread.
 * run_wifi_worker takes commands one at a time until recv yields none. dispatch hands each command
 * to the handler for its variant alternative. A std::exception from a handler is logged under the
 * command's name and the loop goes on, and finished delayed senders are dropped after every
 * command.
 */
#include "wifi/wifi_worker.h"

#include "common/process_values.h"
#include "wifi/worker_context.h"

#include <type_traits>

namespace vurnal::wifi {

// kNames is indexed by the variant's index, so its order must follow the order of the WifiCommand
// alternatives; the static_assert only checks that the counts match.
const char* command_name(const WifiCommand& command) {
    static const char* const kNames[] = {
        "WriteTimePolicy", "ReadClock", "ReadRtcBattery", "ApplyDisplayConfiguration", "SearchDevices",
        "ReadEvents", "SetDateTime", "StartFirmwareUpdate", "ResumeDiscovery", "SetWifiNetwork", "SetAlias",
        "WifiStatus", "ScanWifiNetworks", "ReadMac", "ReadLastRfid", "GetRegisters"};
    static_assert(std::size(kNames) == std::variant_size_v<WifiCommand>);
    return kNames[command.index()];
}

// Any true value of the process-wide time_sync_mode gives 1, otherwise 0.
uint8_t time_sync_policy_flag() { return process_values().time_sync_mode.load() ? 1 : 0; }

namespace {

// The if constexpr chain picks the handler at compile time; an alternative with no branch here
// compiles to an empty call and the command is dropped.
void dispatch(WorkerContext& cx, WifiCommand& command) {
    std::visit(
        [&](auto& cmd) {
            using T = std::decay_t<decltype(cmd)>;
            if constexpr (std::is_same_v<T, WriteTimePolicy>) handle_write_time_policy(cx, cmd);
            else if constexpr (std::is_same_v<T, ReadClock>) handle_read_clock(cx, cmd);
            else if constexpr (std::is_same_v<T, ReadRtcBattery>) handle_read_rtc_battery(cx, cmd);
            else if constexpr (std::is_same_v<T, ApplyDisplayConfiguration>) handle_apply_display_configuration(cx, cmd);
            else if constexpr (std::is_same_v<T, SearchDevices>) handle_search_devices(cx, cmd);
            else if constexpr (std::is_same_v<T, ReadEvents>) handle_read_events(cx, cmd);
            else if constexpr (std::is_same_v<T, SetDateTime>) handle_set_date_time(cx, cmd);
            else if constexpr (std::is_same_v<T, StartFirmwareUpdate>) handle_start_firmware_update(cx, cmd);
            else if constexpr (std::is_same_v<T, ResumeDiscovery>) {
                // ResumeDiscovery has no handler of its own: it only clears the ota_pending flag
                // shared with the UI thread.
                cx.log()->debug("WiFi: ResumeDiscovery (OTA aborted before start)");
                cx.shared->ota_pending = false;
            } else if constexpr (std::is_same_v<T, SetWifiNetwork>) handle_set_wifi_network(cx, cmd);
            else if constexpr (std::is_same_v<T, SetAlias>) handle_set_alias(cx, cmd);
            else if constexpr (std::is_same_v<T, WifiStatus>) handle_wifi_status(cx, cmd);
            else if constexpr (std::is_same_v<T, ScanWifiNetworks>) handle_scan_wifi_networks(cx, cmd);
            else if constexpr (std::is_same_v<T, ReadMac>) handle_read_mac(cx, cmd);
            else if constexpr (std::is_same_v<T, ReadLastRfid>) handle_read_last_rfid(cx, cmd);
            else if constexpr (std::is_same_v<T, GetRegisters>) handle_get_registers(cx, cmd);
        },
        command);
}

void run_wifi_worker(Receiver<WifiCommand> rx, WorkerContext cx) {
    // The loop ends only when recv returns an empty result; every command before that is handled
    // in arrival order.
    while (auto command = rx.recv()) {
        // Catching here keeps one failing command from ending the thread and the channel with it.
        try {
            dispatch(cx, *command);
        } catch (const std::exception& e) {
            cx.log()->error("WiFi {} error: {}", command_name(*command), e.what());
        }
        // Forget delayed senders that have finished.
        std::erase_if(cx.delayed, [](WorkerContext::Delayed& d) { return d.done->load(); });
    }
    // Stop is requested on every remaining delayed thread first, so they wind down together before
    // each jthread joins when cx is destroyed.
    for (auto& d : cx.delayed) d.thread.request_stop();
}

}  // namespace

// The context gets h.self only as a weak pointer, so the worker's own route back to its channel
// does not keep the channel open once the handle's senders are gone.
WifiWorkerHandle start_wifi_worker(WifiWorkerConfig config, WifiWorkerDeps deps) {
    auto [tx, rx] = make_channel<WifiCommand>();
    WifiWorkerHandle h;
    h.shared = std::make_shared<WifiShared>();
    h.self = std::make_shared<Sender<WifiCommand>>(tx);
    h.sender = tx;
    // The list of delayed senders starts empty.
    WorkerContext cx{RecorderLink(std::move(config.http), config.timeouts), config.delays, h.shared, std::move(deps),
                     h.self, {}};
    // The lambda is mutable so that rx and cx can be moved out of it into run_wifi_worker.
    h.thread = std::jthread([rx = std::move(rx), cx = std::move(cx)]() mutable {
        run_wifi_worker(std::move(rx), std::move(cx));
    });
    return h;
}

}  // namespace vurnal::wifi
