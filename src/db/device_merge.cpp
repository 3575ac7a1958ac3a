/*
 * Builds the devices model by matching the database's device list against the rows already shown,
 * keyed by id (the MAC). A map over the shown rows lets each listed device either start from its
 * database fields alone or keep its live state with only the database fields written over it.
 * Queued firmware entries are then applied to rows that now exist, and the rest are handed back
 * for a later merge.
 */
#include "db/device_merge.h"

#include <algorithm>
#include <unordered_map>

namespace vurnal::db {

using device::DeviceInfo;

DeviceInfo device_info_from_db(const DeviceRow& row) {
    DeviceInfo d;
    d.id = row.mac;
    d.alias = row.alias;
    d.model_code = row.model_number;
    d.usb_link_kind = row.connection;
    return d;
}

void apply_firmware_update_values(DeviceInfo& row, const DeviceInfo& update) {
    row.current_version_str = update.current_version_str;
    row.firmware_number = update.firmware_number;
    row.firmware_update_text = update.firmware_update_text;
    row.firmware_update_progress = update.firmware_update_progress;
    row.restarting = update.restarting;
    row.update_available = update.update_available;
    row.update_confirmed = update.update_confirmed;
}

MergedDeviceRows merge_device_rows(const std::vector<DeviceInfo>& shown, const std::vector<DeviceRow>& listed,
                                   FirmwareInfoQueue queue) {
    std::unordered_map<std::string, const DeviceInfo*> previous;
    previous.reserve(shown.size());
    // With two shown rows of the same id, the later one wins. The pointers stay valid because
    // `shown` is only read during the call.
    for (const DeviceInfo& r : shown) previous[r.id] = &r;

    MergedDeviceRows out;
    out.rows.reserve(listed.size());
    for (const DeviceRow& db_row : listed) {
        auto it = previous.find(db_row.mac);
        if (it == previous.end()) {
            out.rows.push_back(device_info_from_db(db_row));
            continue;
        }
        DeviceInfo row = *it->second;
        row.id = db_row.mac;
        row.alias = db_row.alias;
        row.model_code = db_row.model_number;
        row.usb_link_kind = db_row.connection;
        row.placeholder = false;
        out.rows.push_back(std::move(row));
    }

    // The queue is taken by value so its entries can be moved out. Each entry does a linear
    // search, so only the first row with the key gets the update, and queue order decides which
    // update lands last.
    for (auto& [key, update] : queue) {
        auto row = std::find_if(out.rows.begin(), out.rows.end(), [&](const DeviceInfo& r) { return r.id == key; });
        if (row == out.rows.end())
            out.firmware_info_queue.emplace_back(std::move(key), std::move(update));
        else
            apply_firmware_update_values(*row, update);
    }
    return out;
}

}  // namespace vurnal::db
