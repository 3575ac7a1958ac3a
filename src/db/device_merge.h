#pragma once
// Rebuilding the devices model from the database's device list: the database
// owns id, alias, model code and connection kind; the live state of a recorder
// that was already shown is kept; queued firmware knowledge is folded into the
// row of its key once that row exists.
#include <string>
#include <utility>
#include <vector>

#include "db/sink.h"
#include "device/device_info.h"

namespace vurnal::db {

using FirmwareInfoQueue = std::vector<std::pair<std::string, device::DeviceInfo>>;

struct MergedDeviceRows {
    std::vector<device::DeviceInfo> rows;   // in the database's order (newest first)
    FirmwareInfoQueue firmware_info_queue;  // entries whose key still has no row
};

// A device row as the database lists it: id, alias, model code and connection
// kind set, every other field at its initial value.
device::DeviceInfo device_info_from_db(const DeviceRow& row);

// Writes the firmware knowledge of a queue entry over a device row: the fields
// that update_firmware_info sets (version text and number, update text and
// progress, the restarting / update_available / update_confirmed flags), so the
// row ends as if the knowledge had arrived after it. Nothing else is touched.
void apply_firmware_update_values(device::DeviceInfo& row, const device::DeviceInfo& update);

// The new devices model: one row per listed device, carrying over every field
// of the shown row with the same id except the database's fields and
// `placeholder` (false after every refresh); rows the database no longer lists
// are dropped. Then each queue entry, in order, is applied to the first row
// with its key and leaves the queue; entries without a row stay. The caller
// re-sorts the rows and recomputes the derived figures afterwards.
MergedDeviceRows merge_device_rows(const std::vector<device::DeviceInfo>& shown,
                                   const std::vector<DeviceRow>& listed, FirmwareInfoQueue queue);

}  // namespace vurnal::db
