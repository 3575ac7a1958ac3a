#pragma once
// Messages to the Wi-Fi worker.
#include "wifi/wifi_types.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vurnal::wifi {

struct WriteTimePolicy {
    std::string address;
    std::string mac;
    uint8_t policy = 0;
};
struct ReadClock {
    ClockReplyFn reply;
    std::string address;
    ClockReadContext context;
};
struct ReadRtcBattery {
    std::string address;
    std::string mac;
    uint32_t connection = 0;  // the row's connection number, returned with the reading
};
struct ApplyDisplayConfiguration {
    std::string address;
    std::string mac;
    std::optional<ConfigurationChange> change;  // none: read only
    uint32_t model_code = 0;
    int32_t generation = 0;  // request number, returned with the result
};
struct SearchDevices {
    std::vector<std::string> names;
};
struct ReadEvents {
    std::string address;
};
struct SetDateTime {
    std::string address;
    std::string mac;
    TimeSyncJob job;
};
struct StartFirmwareUpdate {
    std::string address;
    std::string mac;
    std::vector<uint8_t> image;
    std::optional<uint8_t> expected_version;
};
struct ResumeDiscovery {};
struct SetWifiNetwork {
    std::string address;
    std::string ssid;
    std::string password;
};
struct SetAlias {
    std::string alias;
    std::string address;
    std::string mac;
};
struct WifiStatus {
    std::string address;
};
struct ScanWifiNetworks {
    std::string address;
};
// Identifies the recorder at one address (one probe of a discovery search).
struct ReadMac {
    std::string address;
};
// Reads the card last read at a recorder.
struct ReadLastRfid {
    std::string address;
    std::string mac;
};

// Reads the recorder's register block as it stands.
struct GetRegisters {
    std::string address;
    std::string mac;
};

using WifiCommand = std::variant<WriteTimePolicy, ReadClock, ReadRtcBattery, ApplyDisplayConfiguration,
                                 SearchDevices, ReadEvents, SetDateTime, StartFirmwareUpdate, ResumeDiscovery,
                                 SetWifiNetwork, SetAlias, WifiStatus, ScanWifiNetworks, ReadMac, ReadLastRfid,
                                 GetRegisters>;

// The variant's name for log lines ("SetAlias").
const char* command_name(const WifiCommand& command);

}  // namespace vurnal::wifi
