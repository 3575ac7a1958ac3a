/*
 * Declares the data passed to the two USB workers: UsbCommand variants for one worker and
 * LpcCommand variants for the other, which accepts only reads of events, time sync, event erase
 * and stop. Each alternative carries the row key of its target recorder where it has one. It also
 * holds the civil date-time type for a recorder clock, and the request and reading types for clock
 * reads.
 */
#pragma once
// Messages to the two USB workers.
#include "common/channel.h"
#include "device/display_config.h"
#include "device/time_sync_port.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vurnal::device {

// Recorder civil date and time, as the recorder's clock holds it.
struct CivilDateTime {
    // Defaults give 2000-01-01 00:00:00, and the defaulted equality compares all six fields.
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    bool operator==(const CivilDateTime&) const = default;
};
// The clock block as a civil date-time; nothing when it is not a valid one.
std::optional<CivilDateTime> clock_block_to_civil(std::span<const uint8_t, 6> block);

// The first five fields repeat those of ClockReadRequest, with the read's results added after
// them.
struct ClockReading {
    std::string device_key;
    uint32_t order_number = 0;
    uint32_t request_id = 0;
    uint32_t firmware_number = 0;
    bool via_network = false;
    std::chrono::steady_clock::time_point received_at{};
    // Empty when no valid date-time was obtained.
    std::optional<CivilDateTime> clock;
    // sd_status is meaningful only when sd_status_known is true.
    bool sd_status_known = false;
    uint8_t sd_status = 0;
    bool csv_capable = false;
    uint8_t sync_status_bit = 2;  // 0 or 1, 2 when not read
};

struct ClockReadRequest {
    // Channel end on which the worker's ClockReading is sent back.
    Sender<ClockReading> reply;
    std::string device_key;
    uint32_t order_number = 0;
    uint32_t request_id = 0;
    uint32_t firmware_number = 0;
    bool via_network = false;
};

namespace usb_command {
// Wraps the whole request, so its reply channel travels with the command.
struct ReadClock { ClockReadRequest request; };
struct WriteTimePolicy { std::string device_key; uint8_t policy = 0; };
struct DownloadCsv { std::string device_key; std::filesystem::path target; uint32_t request_tag = 0; };
struct ReadBatteryVoltage { std::string device_key; uint32_t request_tag = 0; };
// The setting change is optional, so the command can be sent without one.
struct WriteDisplaySetting { std::string device_key; std::optional<ConfigurationChange> change; uint32_t request_tag = 0; };
struct ReadEvents { std::string device_key; };
// The job is shared by pointer between the sender and the worker that runs it.
struct SyncTime { std::string device_key; std::shared_ptr<UsbTimeSyncJob> job; };
struct WifiStatus { std::string device_key; };
struct SaveWifiNetwork { std::string device_key; std::string ssid; std::string password; };
struct ReadWifiData { std::string device_key; };
struct ScanWifiNetworks { std::string device_key; };
struct SaveAlias { std::string device_key; std::string alias; };
struct WifiReset { std::string device_key; };
struct EraseEvents { std::string device_key; };
// The whole firmware image travels inside the command. The expected version is optional.
struct FirmwareUpdate { std::string device_key; std::vector<uint8_t> image; std::optional<int32_t> expected_version; };
struct Stop {};
}  // namespace usb_command

using UsbCommand = std::variant<usb_command::ReadClock, usb_command::WriteTimePolicy, usb_command::DownloadCsv,
                                usb_command::ReadBatteryVoltage, usb_command::WriteDisplaySetting,
                                usb_command::ReadEvents, usb_command::SyncTime, usb_command::WifiStatus,
                                usb_command::SaveWifiNetwork, usb_command::ReadWifiData, usb_command::ScanWifiNetworks,
                                usb_command::SaveAlias, usb_command::WifiReset, usb_command::EraseEvents,
                                usb_command::FirmwareUpdate, usb_command::Stop>;

namespace lpc_command {
struct ReadEvents { std::string device_key; };
struct SyncTime { std::string device_key; std::shared_ptr<UsbTimeSyncJob> job; };
struct EraseEvents { std::string device_key; };
struct Stop {};
}  // namespace lpc_command

using LpcCommand = std::variant<lpc_command::ReadEvents, lpc_command::SyncTime, lpc_command::EraseEvents, lpc_command::Stop>;

}  // namespace vurnal::device
