#pragma once
// The UI-thread side of the device rows: firmware knowledge reaching its row
// (or waiting for it) and connection flags. Plain data so that the UI state
// global can hold it and tests can check it.
#include "device/device_info.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vurnal::device {

struct DeviceRows {
    std::vector<DeviceInfo> rows;                                   // DeviceInfos
    std::vector<std::pair<std::string, DeviceInfo>> firmware_info_queue;
    std::set<std::string> retired_row_keys;
    int32_t next_order_number = 1;                                  // connection counter
};

// Updates the row with the key, or queues the values until the row exists.
// Returns false for a retired key (nothing changed). The caller then refreshes
// the device panel and raises device_row_changed in every case.
bool update_firmware_info(DeviceRows& model, const std::string& key, int32_t firmware_number,
                          const std::string& firmware_text);

// Marks rows connected (new order number) or not connected; true when a row changed.
// The caller then re-sorts and counts the rows.
bool apply_connection_flags(DeviceRows& model, const std::vector<std::string>& connected,
                            const std::vector<std::string>& gone);

// The reply of MergeUsbOtaIdentity: the old key is never shown again.
void retire_row_key(DeviceRows& model, const std::string& old_key, const std::string& new_mac);

}  // namespace vurnal::device
