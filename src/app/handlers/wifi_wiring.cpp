/*
 * Builds the start-up Wi-Fi side: the globals sink, the worker that reports into it, and a link
 * that holds the worker's sender and shared state for the other handlers.
 */
#include "wifi_wiring.h"

#include "device/time/wifi_wiring.h"

namespace vurnal::handlers {

void WifiSide::release() {
    if (worker.thread.joinable()) worker.thread.detach();
}

WifiSide start_wifi_side(const UiHandle& ui, std::shared_ptr<DeviceModel> model,
                         std::optional<Sender<update::UpdateCommand>> update, wifi::WifiWorkerConfig config) {
    WifiSide side;
    side.sink = std::make_shared<GlobalsWifiSink>(std::move(model));
    // Firmware checks are on only with a present and valid update sender; otherwise deps.update
    // stays empty.
    const bool checks = update.has_value() && update->valid();
    wifi::WifiWorkerDeps deps;
    deps.ui = ui;
    deps.sink = side.sink;
    if (checks) deps.update = std::move(update);
    deps.time_rules = std::make_shared<device::WifiTimeRules>();
    // The sink is made before the worker because deps hold it, while the shared state it needs
    // only exists once the worker has started.
    side.worker = wifi::start_wifi_worker(std::move(config), std::move(deps));
    // The sink sees the check set only when found recorders are checked.
    side.sink->set_shared(side.worker.shared, checks);
    side.link.sender = side.worker.sender;
    side.link.shared = side.worker.shared;
    return side;
}

}  // namespace vurnal::handlers
