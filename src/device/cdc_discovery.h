#pragma once
// Finding current recorders on serial ports, recognising them after a
// firmware update, and syncing their settings when they are first seen.
#include "device/ports.h"
#include "device/timing.h"
#include "device/transport.h"
#include "device/ui_post.h"

#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace vurnal::device {

struct OtaWatchEntry {
    std::string port;
    int32_t version_check = 0;
    int32_t expected_version = 0;
    SteadyTime made{};
    int32_t model_code = 0;
};

struct CdcScanState {
    std::map<std::string, std::string> cdc_port_keys;                     // port -> row key
    std::map<std::string, std::unique_ptr<SerialPort>> cdc_open_ports;    // port -> open port
    std::set<std::string> announced_keys;
    std::map<std::string, int> pseudo_miss_counts;
    std::map<std::string, OtaWatchEntry> ota_return_watch;               // row key -> entry
    std::set<std::string> merged_old_keys;
};

struct CdcEnvironment {
    std::shared_ptr<SerialBackend> serial;
    std::shared_ptr<UsbDbPort> db;
    std::shared_ptr<UsbUpdatePort> update;  // may be empty
};

void cdc_scan(CdcScanState& state, const CdcEnvironment& env, const UsbPoster& poster);

DeviceInfo cdc_placeholder_row(const std::string& port);
// "M562W", "M563W", "M572W", optionally followed by "-" and digits.
bool is_pseudo_identity(const std::string& key);
// Six groups of two hexadecimal digits joined by ':', not all 00 nor all FF.
bool is_valid_mac_key(const std::string& key);

}  // namespace vurnal::device
