/*
 * Picks the worker that carries a command to a recorder by its MAC, and logs a send that no worker
 * took.
 */
#include "device_route.h"

#include "common/log.h"
#include "device_rows.h"

namespace vurnal::handlers {

DeviceRoute route_device_command(const std::vector<device::DeviceInfo>& rows, const WifiLink& wifi,
                                 const std::string& mac, HidCommand hid) {
    const auto link = app::device_row_by_mac(rows, mac);
    // A row link of 2 always routes to Cdc; a link of 1 goes to Hid only for a command the HID
    // worker has, otherwise on to discovery's address, then the default None route.
    if (link == 2) return {DeviceRoute::Kind::Cdc, {}};
    if (link == 1 && hid == HidCommand::Present) return {DeviceRoute::Kind::Hid, {}};
    if (auto address = wifi.address(mac)) return {DeviceRoute::Kind::Network, std::move(*address)};
    return {};
}

void log_send_failure(std::string_view name, std::string_view error) {
    vurnal::log::get()->error("Błąd wysyłania {}: {}", name, error);
}

}  // namespace vurnal::handlers
