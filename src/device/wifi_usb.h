#pragma once
// Wi-Fi state, stored networks, scan, reset and alias of a current recorder over USB.
#include "device/transport.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vurnal::device {

struct UsbWifiStatus {
    bool connected = false;
    std::string network_name;
    bool operator==(const UsbWifiStatus&) const = default;
};

struct StoredNetwork {
    std::string network_name;
    std::string password;
    bool operator==(const StoredNetwork&) const = default;
};

struct WifiNetwork {
    std::string name;
    int8_t signal = 0;
    bool operator==(const WifiNetwork&) const = default;
};

std::optional<UsbWifiStatus> wifi_status(const UsbTransport& t);
std::optional<StoredNetwork> read_wifi_data_usb(const UsbTransport& t);
void clear_device_password_usb(const UsbTransport& t);

// Writes SSID (slot 1) and password (slot 2); failures are logged.
void save_wifi_network_usb(const UsbTransport& t, const std::string& ssid, const std::string& password);
// Networks sorted strongest first, or an error text.
Result<std::vector<WifiNetwork>> scan_wifi_networks_usb(const UsbTransport& t);
bool wifi_reset_usb(const UsbTransport& t);
bool save_alias_usb(const UsbTransport& t, const std::string& alias);

}  // namespace vurnal::device
