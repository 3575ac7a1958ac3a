// The database's recorder list loaded into the device rows: the database's
// fields over the live state of the rows shown, and the firmware changes that
// waited for their row.
#include "../handlers/test_support.h"
#include "db/sink.h"

#include <gtest/gtest.h>

using namespace vurnal;
using namespace vurnal::handlers;
using namespace vurnal::handlers::testing;
using device::DeviceInfo;

namespace {

// Every field gets a value that differs from what the tests load, so any field that
// load_device_rows keeps or overwrites can be told apart.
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

// Row ids in display order, which DatabaseListDecidesTheRowsConnectedFirst checks against the
// database list.
std::vector<std::string> ids(Window& w) {
    std::vector<std::string> out;
    for (const auto& r : w.devices().rows()) out.push_back(r.id);
    return out;
}

// Keys of the queued firmware changes in queue order, so a test sees both which changes are left
// and their order.
std::vector<std::string> pending_keys(Window& w) {
    std::vector<std::string> out;
    for (const auto& [k, r] : w.model->pending()) out.push_back(k);
    return out;
}

// A firmware change for a recorder without a row waits in the queue.
void queue_version(Window& w, const std::string& key, const std::string& version) {
    // The values 20, 100 and true are what QueuedFirmwareTouchesOnlyFirmwareFields expects on the
    // row once the queued change is applied.
    w.model->update_firmware_info(key, [&](DeviceInfo& r) {
        r.current_version_str = version;
        r.firmware_number = 20;
        r.firmware_update_progress = 100;
        r.update_confirmed = true;
    });
}

}  // namespace

// A database row is {id, alias, model code, link kind}. Only alias, model_code and usb_link_kind
// come from it, and placeholder drops back to false. The connected count of 1 comes from the kept
// row's live USB state.
TEST(LoadRows, KeptRowTakesDatabaseFieldsAndKeepsLiveState) {
    Window w;
    w.devices().replace_all({live_row("A4:CF:12:0B:3E:01")});
    w.model->load_device_rows({{"A4:CF:12:0B:3E:01", "Hala", 563, 2}});
    ASSERT_EQ(w.devices().count(), 1);
    const DeviceInfo& r = w.row("A4:CF:12:0B:3E:01");

    // database fields replaced, placeholder restarts false
    EXPECT_EQ(r.alias, "Hala");
    EXPECT_EQ(r.model_code, 563);
    EXPECT_EQ(r.usb_link_kind, 2);
    EXPECT_FALSE(r.placeholder);
    // live state survives the reload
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
    EXPECT_EQ(w.root.connected_device_count, 1);
}

// GONE is dropped even though it is connected, because the database no longer lists it. NEW is
// listed first yet shown after B, because connected rows come first. The new row has only the
// database fields and defaults elsewhere.
TEST(LoadRows, DatabaseListDecidesTheRowsConnectedFirst) {
    Window w;
    // shown: B (connected) and GONE (connected, deleted from the database)
    w.devices().replace_all({live_row("GONE"), live_row("B")});
    w.model->load_device_rows({{"NEW", "", 572, 2}, {"B", "b", 562, 1}});
    EXPECT_EQ(ids(w), (std::vector<std::string>{"B", "NEW"}));

    const DeviceInfo& fresh = w.row("NEW");
    EXPECT_EQ(fresh.model_code, 572);
    EXPECT_EQ(fresh.usb_link_kind, 2);
    EXPECT_TRUE(fresh.alias.empty());
    EXPECT_TRUE(fresh.current_version_str.empty());
    EXPECT_FALSE(fresh.usb_connected || fresh.network_online || fresh.placeholder);
    EXPECT_EQ(fresh.order_number, 0);
    EXPECT_TRUE(w.row("B").usb_connected);
}

TEST(LoadRows, QueuedFirmwareReachesItsRowOnceListed) {
    struct Case {
        const char* name;
        std::vector<std::string> listed;
        std::vector<std::pair<std::string, std::string>> queue;  // key, version
        std::vector<std::string> remaining;
        std::string version_of_a;  // version text of row A after the load ("-" without row A)
    };
    // In the last case row A exists but was never given a version, so its text is empty rather
    // than "-".
    const Case cases[] = {
        {"no row yet", {"B"}, {{"A", "1.0.20"}}, {"A"}, "-"},
        {"row now listed", {"B", "A"}, {{"A", "1.0.20"}}, {}, "1.0.20"},
        {"only matching entries leave", {"A"}, {{"X", "1.0.1"}, {"A", "1.0.20"}, {"Y", "1.0.2"}}, {"X", "Y"}, "1.0.20"},
        {"empty queue", {"A"}, {}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window per case keeps one case's queue from leaking into the next.
        Window w;
        for (const auto& [key, version] : c.queue) queue_version(w, key, version);

        std::vector<db::DeviceRow> listed;
        for (const auto& id : c.listed) listed.push_back({id, "alias " + id, 563, 2});
        w.model->load_device_rows(listed);

        EXPECT_EQ(pending_keys(w), c.remaining);
        EXPECT_EQ(w.devices().index_of("A") ? w.row("A").current_version_str : "-", c.version_of_a);
    }
}

// Applying a queued change sets the firmware fields and clears restarting, update_available,
// writing and the update text. The database fields and the other live fields are left as they
// were.
TEST(LoadRows, QueuedFirmwareTouchesOnlyFirmwareFields) {
    Window w;
    queue_version(w, "A", "1.0.21");
    // The row turns up with live state before the database lists it.
    DeviceInfo shown = live_row("A");
    shown.restarting = true;
    shown.update_available = true;
    shown.firmware_update_text = "Restart...";
    w.devices().replace_all({shown});

    w.model->load_device_rows({{"A", "Hala", 562, 1}});
    EXPECT_TRUE(w.model->pending().empty());
    const DeviceInfo& r = w.row("A");
    EXPECT_EQ(r.current_version_str, "1.0.21");
    EXPECT_EQ(r.firmware_number, 20);
    EXPECT_EQ(r.firmware_update_progress, 100);
    EXPECT_TRUE(r.firmware_update_text.empty());
    EXPECT_FALSE(r.restarting);
    EXPECT_FALSE(r.update_available);
    EXPECT_FALSE(r.writing);
    EXPECT_TRUE(r.update_confirmed);
    // database fields and the rest of the live state stay
    EXPECT_EQ(r.alias, "Hala");
    EXPECT_EQ(r.model_code, 562);
    EXPECT_EQ(r.usb_link_kind, 1);
    EXPECT_TRUE(r.usb_connected);
    EXPECT_EQ(r.hw_code, 4);
    EXPECT_EQ(r.clock_text, "12:00:01");
    EXPECT_EQ(r.csv_status_text, "csv");
    EXPECT_EQ(r.order_number, 7);
}
