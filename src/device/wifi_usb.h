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

// Writes SSID (slot 1), then password (slot 2); the outcome as the window's
// result code, as on the network: "OK_WIFI_DATA_SAVED", "ERR_WIFI_DATA_SAVE"
// (a write refused) or "ERR_NO_RESPONSE" (no answer). After a failed SSID
// write the password is not sent. Failures are logged.
std::string save_wifi_network_usb(const UsbTransport& t, const std::string& ssid, const std::string& password);
// Networks sorted strongest first, or an error text.
Result<std::vector<WifiNetwork>> scan_wifi_networks_usb(const UsbTransport& t);
bool wifi_reset_usb(const UsbTransport& t);
bool save_alias_usb(const UsbTransport& t, const std::string& alias);

}  // namespace vurnal::device
