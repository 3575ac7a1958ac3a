#pragma once
// Which worker reaches a recorder, and the log line of a command no worker took.
#include "device/device_info.h"
#include "wifi_link.h"

#include <string>
#include <string_view>
#include <vector>

namespace vurnal::handlers {

struct DeviceRoute {
    enum class Kind { Cdc, Hid, Network, None };
    Kind kind = Kind::None;
    std::string address;  // the network address for Kind::Network
};

// Commands the HID worker also has (clearing the event memory, fetching the
// events) go to it for a recorder on the HID link; for every other command
// such a recorder is reached over the network.
enum class HidCommand { Absent, Present };

// A USB-connected row of the MAC on the CDC link goes to the USB worker, on
// the HID link to the HID worker (when it has the command); otherwise the
// address found by discovery, else no route.
DeviceRoute route_device_command(const std::vector<device::DeviceInfo>& rows, const WifiLink& wifi,
                                 const std::string& mac, HidCommand hid);

// "Błąd wysyłania <name>: <error>" at level Error.
void log_send_failure(std::string_view name, std::string_view error);

}  // namespace vurnal::handlers
