#pragma once
// Records of the recorder HTTP interface and their strict readers. Each
// reader takes a reply body and gives the record or the reader's error text.
#include "wifi/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vurnal::wifi {

struct SystemInfo {
    uint8_t hw_version = 0;
    uint8_t sw_version = 0;
    std::string idf_version;
    uint8_t cores = 0;
    std::string device;
};

struct IdResponse {
    std::string id;
};

struct ClockRegisters {
    std::optional<uint8_t> time_sync_capability;
    std::optional<uint8_t> time_sync_mode;
    std::optional<uint8_t> time_sync_status;
    std::optional<uint8_t> sd_card_status;
    std::optional<uint8_t> sd_csv_capability;
    std::string mac;
    uint8_t sw_version = 0;
    uint8_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

struct BatteryRegisters {
    uint8_t sw_version = 0;
    std::optional<uint8_t> rtc_battery_voltage;
};

struct ConfigurationRegisters {
    uint8_t hw_version = 0;
    uint8_t sw_version = 0;
    uint8_t lcd_contrast = 0;
    std::optional<uint8_t> lcd_brightness;
    std::optional<uint8_t> lcd_idle_flags;
    std::optional<uint8_t> lcd_idle_brightness;
};

struct Written {
    uint8_t written = 0;
};

struct StatusResponse {
    std::optional<uint8_t> sync_result;
    std::optional<int64_t> sync_difference_seconds;
    std::string status;
};

struct OtaDataResponse {
    std::string status;
    uint32_t received = 0;
};

struct LastRfidResponse {
    std::string last_rfid;
};

struct WifiScanNetwork {
    std::string ssid;
    int32_t rssi = 0;
};

struct WifiScanResponse {
    std::vector<WifiScanNetwork> networks;
};

struct WifiStatusResponse {
    bool net_connected = false;
    std::string ssid;
};

struct RfidEvent {
    uint8_t frame = 254;
    uint32_t idx = 0;
    std::string rfid;
    int32_t year = 0;
    uint8_t month = 0, day = 0, hour = 0, minute = 0, second = 0;
    uint8_t type = 0;
    bool simple_recording = false;
};

struct EventsMeta {
    uint32_t total = 0;
    uint32_t start = 0;
    uint32_t sent = 0;
    std::optional<uint32_t> next;
};

using AllEventsItem = std::variant<RfidEvent, EventsMeta>;

// Reader of a reply body into a record: the record or the reader's message.
template <class T>
net::Result<T> read_record(std::string_view body);

// The free JSON check of the time policy write: true when the reply is an
// object whose "written" is the integer 1. Throws nothing; a body that is not
// JSON gives the parser's message.
net::Result<bool> read_policy_written(std::string_view body);

}  // namespace vurnal::wifi
