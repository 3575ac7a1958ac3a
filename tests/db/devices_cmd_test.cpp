/*
 * Tests the database worker's device commands: identity and MAC validation, raising stored device
 * values, deleting a recorder, and merging an old USB OTA identity into a MAC-addressed device.
 * Each test drives a Harness. It then reads the database file and the sink's device rows.
 */
#include <gtest/gtest.h>

#include "db/devices.h"
#include "db_fixture.h"

using namespace vurnal::db;
using namespace vurnal::db::test;

TEST(DbDevices, IdentityValidation) {
    // The suffix may be absent, WIFI, -2 or -02; -1, a bare hyphen, other letters and an overlong
    // number are refused, and the model digits must equal the given model.
    for (auto id : {"M562W", "M562WIFI", "M562W-2", "M562W-02"}) EXPECT_TRUE(valid_ota_old_identity(id, 562)) << id;
    for (auto id : {"M562W-1", "M562W-", "M562WX", "M562W-99999999999"}) EXPECT_FALSE(valid_ota_old_identity(id, 562)) << id;
    EXPECT_FALSE(valid_ota_old_identity("M563W", 562));
    EXPECT_TRUE(valid_ota_old_identity("M572WIFI-14", 572));
    EXPECT_TRUE(valid_mac("aa:BB:cc:00:11:22"));
    // Refused: all zeros, all FF in either case, five groups, a three-digit group and a non-hex
    // digit; mixed case alone is accepted above.
    for (auto m : {"00:00:00:00:00:00", "FF:ff:FF:ff:FF:ff", "AA:BB:CC:DD:EE", "AA:BB:CC:DD:EE:F00", "AA:BB:CC:DD:EE:0G"})
        EXPECT_FALSE(valid_mac(m)) << m;
}

TEST(DbDevices, InsertMacOnlyRaisesStoredValues) {
    Harness h;
    h.start();
    h.run(InsertMac{562, 3, "AA:BB:CC:DD:EE:01"});
    ASSERT_EQ(h.sink->devices.size(), 1u);
    h.sink->calls.clear();
    // Model 0 and connection 2 are below the stored 562 and 3, so the row stays and no device_rows
    // refresh is sent.
    h.run(InsertMac{0, 2, "AA:BB:CC:DD:EE:01"});  // nothing changes: no refresh
    EXPECT_FALSE(h.sink->has("device_rows"));
    h.run(InsertMac{563, 0, "AA:BB:CC:DD:EE:01"});
    EXPECT_TRUE(h.sink->has("device_rows"));
    // The model rises to 563 while the connection stays 3, the largest of the connection values
    // sent (3, 2, 0).
    EXPECT_EQ(scalar(h.db(), "SELECT model_number || '/' || connection FROM devices"), "563/3");
    h.run(UpdateAlias{"AA:BB:CC:DD:EE:01", "Biuro"});
    EXPECT_EQ(h.sink->devices[0].alias, "Biuro");
}

TEST(DbDevices, DeletingARecorderKeepsItsEvents) {
    Harness h;
    h.start();
    h.run(InsertMac{562, 2, "AA:BB:CC:DD:EE:01"});
    h.run(RegisterEvents{562, {{"2024-05-02T08:00:00Z", "NA", "RFID", "AB01"}}, "AA:BB:CC:DD:EE:01"});
    // The device has an event, so the if-unused delete keeps it.
    h.run(DeleteDeviceIfUnused{"AA:BB:CC:DD:EE:01"});
    EXPECT_EQ(scalar(h.db(), "SELECT COUNT(*) FROM devices"), "1");
    h.run(DeleteDevice{"AA:BB:CC:DD:EE:01"});
    EXPECT_EQ(scalar(h.db(), "SELECT COUNT(*) FROM devices"), "0");
    // The unconditional delete keeps the event and clears its device reference; MAX over only
    // NULLs is NULL, shown here as "none".
    EXPECT_EQ(scalar(h.db(), "SELECT COUNT(*) || '/' || IFNULL(MAX(device_id), 'none') FROM events"), "1/none");
    EXPECT_TRUE(h.sink->devices.empty());
}

TEST(DbDevices, MergeMovesHistoryOrChangesNothing) {
    Harness h;
    // The table is created and filled before start, so the worker opens an existing database with
    // these rows at ids 1 to 5.
    sql(h.db(), "CREATE TABLE IF NOT EXISTS devices (id INTEGER PRIMARY KEY AUTOINCREMENT, mac TEXT NOT NULL UNIQUE, alias TEXT, server_auth TEXT, model_number INTEGER, connection INTEGER);"
                "INSERT INTO devices (mac, alias, server_auth, model_number, connection) VALUES "
                "('M563W-2', 'Hala', ' ', 563, 2), ('AA:BB:CC:DD:EE:01', '', 'k1', 563, 3), ('M563W-3', NULL, 'k2', 563, 2), "
                "('AA:BB:CC:DD:EE:02', NULL, 'k3', 563, 3), ('M563W-4', NULL, NULL, 562, 2)");
    h.start();
    h.run(RegisterEvents{563, {{"2024-05-02T08:00:00Z", "Start", "RFID", "AB01"}}, "AA:BB:CC:DD:EE:01"});
    h.run(MergeUsbOtaIdentity{563, 1, "M563W-2", "AA:BB:CC:DD:EE:01", "1.0.1"});
    // The old row keeps id 1 and its alias, and takes the MAC, the credential k1 and connection 3
    // from row 2, which is removed.
    EXPECT_EQ(column(h.db(), "SELECT id || mac || '|' || alias || '|' || server_auth || '|' || connection FROM devices WHERE id = 1"),
              (std::vector<std::string>{"1AA:BB:CC:DD:EE:01|Hala|k1|3"}));
    // The event stored for row 2 now points to row 1.
    EXPECT_EQ(scalar(h.db(), "SELECT device_id FROM events"), "1");
    EXPECT_EQ(scalar(h.db(), "SELECT COUNT(*) FROM devices WHERE id = 2"), "0");
    // conflicting credentials and a different model are refused; nothing changes
    auto before = column(h.db(), "SELECT id || mac FROM devices ORDER BY id");
    // Rows 3 and 4 hold the different credentials k2 and k3.
    h.run(MergeUsbOtaIdentity{563, 1, "M563W-3", "AA:BB:CC:DD:EE:02", "1.0.1"});
    // M563W-4 is stored with model 562, not 563.
    h.run(MergeUsbOtaIdentity{563, 1, "M563W-4", "AA:BB:CC:DD:EE:09", "1.0.1"});
    // No stored row has this identity.
    h.run(MergeUsbOtaIdentity{563, 1, "M563W-9", "AA:BB:CC:DD:EE:09", "1.0.1"});
    EXPECT_EQ(column(h.db(), "SELECT id || mac FROM devices ORDER BY id"), before);
    EXPECT_TRUE(h.sink->has("merge_failed:M563W-3,Firmware uruchomione, ale nie połączono historii urządzenia: Konflikt danych uwierzytelniania urządzeń USB OTA"));
    EXPECT_TRUE(h.sink->has("merge_failed:M563W-9,Firmware uruchomione, ale nie połączono historii urządzenia: Brak starego urządzenia dla USB OTA"));
}
