#pragma once
// The Wi-Fi worker as the handlers reach it: its channel and the recorders
// its discovery found. Empty until the worker runs.
#include "common/channel.h"
#include "wifi/wifi_command.h"
#include "wifi/wifi_worker.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace vurnal::handlers {

struct WifiLink {
    std::optional<Sender<wifi::WifiCommand>> sender;
    std::shared_ptr<wifi::WifiShared> shared;

    // The network address discovery found for a MAC.
    std::optional<std::string> address(const std::string& mac) const;
    // MAC -> address of every recorder found, as one copy.
    std::map<std::string, std::string> addresses() const;
    // False when no worker takes the command.
    bool send(wifi::WifiCommand command) const;
};

}  // namespace vurnal::handlers
