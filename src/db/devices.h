/*
 * Declares the device table's row shapes and the functions in devices.cpp that list, look up, copy
 * and write them.
 */
#pragma once
// Recorder rows of the devices table.
#include <optional>
#include <string>
#include <vector>

#include "db/sink.h"
#include "db/sqlite.h"

namespace vurnal::db {

struct DbContext;

// Every column but the MAC is optional, so NULLs survive a read_device_records / upsert_device
// round trip.
struct DeviceRecord {
    std::string mac;
    std::optional<std::string> alias;
    std::optional<std::string> server_auth;
    std::optional<int64_t> model_number;
    std::optional<int64_t> connection;
};

// find_device_by_mac's row: model and connection have NULL read as 0, while alias and credentials
// stay optional.
struct DeviceRowDb {
    int64_t id = 0;
    std::optional<std::string> alias;
    std::optional<std::string> server_auth;
    int32_t model_number = 0;
    int32_t connection = 0;
};

Result<std::vector<DeviceRow>> list_devices(Db& db);
Status post_device_rows(const DbContext& ctx, std::vector<DeviceRow> rows);
// list_devices then post_device_rows; a listing failure is returned.
Status refresh_devices(DbContext& ctx);
Result<std::optional<DeviceRowDb>> find_device_by_mac(Db& db, const std::string& mac);
Result<std::vector<DeviceRecord>> read_device_records(Db& db);
Status upsert_device(Db& db, const std::vector<DeviceRecord>& records);

bool valid_ota_old_identity(const std::string& id, int32_t model);
bool valid_mac(const std::string& mac);

}  // namespace vurnal::db
