/*
 * Tests merge_device_rows, which combines the rows currently shown (live device state) with the
 * device list read from the database and a queue of firmware details waiting for their rows. The
 * database list decides which rows exist and their order. Kept rows take the database fields and
 * keep their live ones. A queued firmware entry is applied once its row is listed, and unmatched
 * entries stay queued in order.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "db/device_merge.h"

using namespace vurnal::db;
using vurnal::device::DeviceInfo;

namespace {

// Sets every field to a non-default value, so each check after a merge can tell whether a field
// came from the live row or was reset.
DeviceInfo live_row(const std::string& id) {
    DeviceInfo d;
    d.id = id;
    d.alias = "old alias";
    d.model_code = 562;
    d.usb_link_kind = 1;
    d.csv_status_text = "csv";
    d.available_version_str = "1.0.30";
    d.current_version_str = "1.0.14";
    d.clock_text = "12:00:01";
    d.release_notes = "notes";
    d.order_number = 7;
    d.firmware_number = 14;
    d.time_sync_mode = 1;
    d.sd_status = 0;
    d.usb_connected = true;
    d.network_online = true;
    d.placeholder = true;
    d.csv_capable = true;
    d.writing = true;
    d.hw_code = 4;
    return d;
}

// A queue entry as update_firmware_info leaves it.
DeviceInfo queued(const std::string& version, int32_t number) {
    DeviceInfo q;
    q.current_version_str = version;
    q.firmware_number = number;
    q.firmware_update_progress = 100;
    q.update_confirmed = true;
    return q;
}

// Row ids in result order, for comparing the merge's row order.
std::vector<std::string> ids(const std::vector<DeviceInfo>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.id);
    return out;
}

}  // namespace

TEST(DeviceMerge, KeptRowTakesDatabaseFieldsAndKeepsLiveState) {
    // Each database row is given as id, alias, model code and USB link kind.
    const auto merged = merge_device_rows({live_row("A4:CF:12:0B:3E:01")}, {{"A4:CF:12:0B:3E:01", "Hala", 563, 2}}, {});
    ASSERT_EQ(merged.rows.size(), 1u);
    const DeviceInfo& r = merged.rows[0];

    // database fields replaced, placeholder restarts false
    EXPECT_EQ(r.id, "A4:CF:12:0B:3E:01");
    EXPECT_EQ(r.alias, "Hala");
    EXPECT_EQ(r.model_code, 563);
    EXPECT_EQ(r.usb_link_kind, 2);
    EXPECT_FALSE(r.placeholder);
    // live state survives the refresh
    EXPECT_TRUE(r.usb_connected);
    EXPECT_TRUE(r.network_online);
    EXPECT_TRUE(r.csv_capable);
    EXPECT_TRUE(r.writing);
    EXPECT_EQ(r.hw_code, 4);
    EXPECT_EQ(r.available_version_str, "1.0.30");
    EXPECT_EQ(r.current_version_str, "1.0.14");
    EXPECT_EQ(r.csv_status_text, "csv");
    EXPECT_EQ(r.clock_text, "12:00:01");
    EXPECT_EQ(r.release_notes, "notes");
    EXPECT_EQ(r.order_number, 7);
    EXPECT_EQ(r.firmware_number, 14);
    EXPECT_EQ(r.time_sync_mode, 1);
    EXPECT_EQ(r.sd_status, 0);
    EXPECT_TRUE(merged.firmware_info_queue.empty());
}

TEST(DeviceMerge, DatabaseListDecidesRowsAndOrder) {
    // shown: B (connected) and GONE (connected, deleted from the database)
    const auto merged = merge_device_rows({live_row("B"), live_row("GONE")},
                                          {{"NEW", "", 572, 2}, {"B", "b", 562, 1}}, {});
    // GONE was shown and connected but is missing from the database list, so it is dropped; rows
    // follow the database order, with the new NEW before the kept B.
    EXPECT_EQ(ids(merged.rows), (std::vector<std::string>{"NEW", "B"}));

    const DeviceInfo& fresh = merged.rows[0];
    EXPECT_EQ(fresh.model_code, 572);
    EXPECT_EQ(fresh.usb_link_kind, 2);
    EXPECT_TRUE(fresh.alias.empty());
    EXPECT_TRUE(fresh.current_version_str.empty());
    // A row found only in the database starts from default live state.
    EXPECT_FALSE(fresh.usb_connected || fresh.network_online || fresh.placeholder);
    EXPECT_EQ(fresh.order_number, 0);

    EXPECT_TRUE(merged.rows[1].usb_connected);
}

TEST(DeviceMerge, QueuedFirmwareReachesItsRowOnceListed) {
    struct Case {
        const char* name;
        std::vector<std::string> listed;
        std::vector<std::pair<std::string, std::string>> queue;  // key, version
        std::vector<std::string> remaining;
        std::string version_of_a;  // version text of row A after the merge ("-" without row A)
    };
    // remaining lists the queue keys left after the merge; entries whose row is not listed stay,
    // in their original order.
    const Case cases[] = {
        {"no row yet", {"B"}, {{"A", "1.0.20"}}, {"A"}, "-"},
        {"row now listed", {"B", "A"}, {{"A", "1.0.20"}}, {}, "1.0.20"},
        {"only matching entries leave", {"A"}, {{"X", "1.0.1"}, {"A", "1.0.20"}, {"Y", "1.0.2"}}, {"X", "Y"}, "1.0.20"},
        {"same key twice, applied in order", {"A"}, {{"A", "1.0.19"}, {"A", "1.0.20"}}, {}, "1.0.20"},
        {"empty queue", {"A"}, {}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DeviceRow> listed;
        // Nothing is shown here, so every listed row is new and only the queue can set its
        // version.
        for (const auto& id : c.listed) listed.push_back({id, "alias " + id, 563, 2});
        FirmwareInfoQueue queue;
        // Every queued entry carries firmware number 20; only its version text differs.
        for (const auto& [key, version] : c.queue) queue.emplace_back(key, queued(version, 20));

        const auto merged = merge_device_rows({}, listed, queue);

        EXPECT_EQ(ids(merged.rows), c.listed);
        std::vector<std::string> remaining;
        for (const auto& [key, row] : merged.firmware_info_queue) remaining.push_back(key);
        EXPECT_EQ(remaining, c.remaining);
        auto a = std::find_if(merged.rows.begin(), merged.rows.end(), [](const DeviceInfo& r) { return r.id == "A"; });
        // The "-" sentinel stands for no row A in the result.
        EXPECT_EQ(a == merged.rows.end() ? "-" : a->current_version_str, c.version_of_a);
    }
}

TEST(DeviceMerge, QueuedFirmwareTouchesOnlyFirmwareFields) {
    // The shown row is mid-update: it is restarting, flagged as having an update, and showing
    // progress text.
    DeviceInfo shown = live_row("A");
    shown.restarting = true;
    shown.update_available = true;
    shown.firmware_update_text = "Restart...";

    // The queued entry sets version, number, progress and confirmation and clears the update text
    // and both flags; the expectations below this list everything else keeping its value.
    const auto merged = merge_device_rows({shown}, {{"A", "Hala", 562, 1}}, {{"A", queued("1.0.21", 21)}});
    ASSERT_EQ(merged.rows.size(), 1u);
    const DeviceInfo& r = merged.rows[0];
    EXPECT_EQ(r.current_version_str, "1.0.21");
    EXPECT_EQ(r.firmware_number, 21);
    EXPECT_EQ(r.firmware_update_progress, 100);
    EXPECT_TRUE(r.firmware_update_text.empty());
    EXPECT_FALSE(r.restarting);
    EXPECT_FALSE(r.update_available);
    EXPECT_TRUE(r.update_confirmed);
    // database fields and the rest of the live state stay
    EXPECT_EQ(r.id, "A");
    EXPECT_EQ(r.alias, "Hala");
    EXPECT_EQ(r.model_code, 562);
    EXPECT_EQ(r.usb_link_kind, 1);
    EXPECT_TRUE(r.usb_connected);
    EXPECT_TRUE(r.writing);
    EXPECT_EQ(r.hw_code, 4);
    EXPECT_EQ(r.clock_text, "12:00:01");
    EXPECT_EQ(r.available_version_str, "1.0.30");
}
