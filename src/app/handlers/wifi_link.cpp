/*
 * Guards the worker link's accessors against a worker not yet running: with no shared state or
 * sender they give no address, an empty map or false.
 */
#include "wifi_link.h"

#include "wifi/recorder_api.h"

#include <mutex>

namespace vurnal::handlers {

std::optional<std::string> WifiLink::address(const std::string& mac) const {
    if (!shared) return std::nullopt;
    return wifi::lookup_wifi_address(shared->addresses, mac);
}

std::map<std::string, std::string> WifiLink::addresses() const {
    if (!shared) return {};
    // The copy is made under the discovery mutex, so it never sees a half-changed map.
    std::lock_guard lock(shared->addresses.mutex);
    return shared->addresses.entries;
}

bool WifiLink::send(wifi::WifiCommand command) const {
    return sender && !sender->send(std::move(command)).has_value();
}

}  // namespace vurnal::handlers
