// Database results about recorders: a recorder's identities merged after a
// USB firmware update, a failed merge, and the stored events of a fetch step.
#include "../handlers/test_support.h"
#include "handlers/db_sink.h"
#include "handlers/usb_sink.h"
#include "panel_states.h"

#include <gtest/gtest.h>

using namespace vurnal;
using namespace vurnal::handlers;
using namespace vurnal::handlers::testing;
using device::DeviceInfo;

namespace {

class RecorderResults : public ::testing::Test {
protected:
    // The database sink is pointed at the window's device model before any test runs, so
    // identity_merged and identity_merge_failed act on the same rows and pending queue the USB
    // sink posts into.
    RecorderResults() { db.set_device_model(w.model); }

    // Row ids in display order, so one call checks both how many rows remain and how they are
    // sorted.
    std::vector<std::string> row_ids() {
        std::vector<std::string> ids;
        for (const auto& r : w.devices().rows()) ids.push_back(r.id);
        return ids;
    }
    // Keys of firmware-update entries held by the model without a row of their own; a merge is
    // expected to drop the keys of both identities and keep the rest.
    std::vector<std::string> pending_keys() {
        std::vector<std::string> keys;
        for (const auto& [k, r] : w.model->pending()) keys.push_back(k);
        return keys;
    }
    // Sends a change for a key through update_firmware_info; when no row has that key, the test
    // later expects pending() to be empty once the key is merged, so the change was held there.
    void queue(const std::string& key, std::function<void(DeviceInfo&)> change) {
        w.model->update_firmware_info(key, change);
    }

    Window w;
    GlobalsDbSink db{&w.globals};
    std::shared_ptr<GlobalsUsbSink> usb = std::make_shared<GlobalsUsbSink>(w.model);
};

// The old identity of a recorder restarting after its image was written.
DeviceInfo old_row() {
    // The fields set here differ from the fresh row of the first merge test, so each assertion
    // shows which side a merged field comes from: alias, release notes, available version, restart
    // flag and progress 20 from here, hardware code and current firmware from the new identity.
    DeviceInfo r = make_row("M563W", 2, false, 563, 5);
    r.alias = "Brama";
    r.hw_code = 4;
    r.firmware_number = 13;
    r.current_version_str = "1.0.13";
    r.available_version_str = "1.0.14";
    r.available_firmware_number = 14;
    r.release_notes = "poprawki";
    r.restarting = true;
    r.firmware_update_progress = 20;
    r.network_online = true;
    return r;
}

}  // namespace

TEST_F(RecorderResults, MergeLeavesOneRowAtTheEndWithTheOldFirmwareStateAndAlias) {
    DeviceInfo fresh = make_row("AA:00:00:00:00:01", 2, true, 563, 9);
    fresh.alias = "Nowy";
    fresh.hw_code = 6;
    fresh.firmware_number = 14;
    fresh.current_version_str = "1.0.14";
    // The fresh row is listed last, so the check that it comes first after the merge shows the
    // merge re-sorts the rows.
    w.devices().replace_all({old_row(), make_row("OTHER", 2, false), fresh});
    // Queued entries of both identities go; the others stay.
    DeviceInfo queued_old, queued_new, other;
    queued_old.id = "M563W";
    queued_new.id = "AA:00:00:00:00:01";
    other.id = "Z";
    // Only ids are set; the merge is expected to leave just the "Z" key among pending entries,
    // removing both "M563W" and "AA:00:00:00:00:01".
    w.state().firmware_updates()->replace_all({queued_old, other, queued_new});

    db.identity_merged("M563W", "AA:00:00:00:00:01");

    ASSERT_EQ(row_ids().size(), 2u);
    EXPECT_EQ(w.devices().rows()[0].id, "AA:00:00:00:00:01");  // connected rows sort first
    const DeviceInfo& m = w.row("AA:00:00:00:00:01");
    EXPECT_EQ(m.alias, "Brama");
    // Values 6, 14 and "1.0.14" are the fresh row's; the available version, notes, restart flag
    // and progress that follow come from old_row, since the fresh row leaves them unset.
    EXPECT_EQ(m.hw_code, 6);
    EXPECT_EQ(m.firmware_number, 14);
    EXPECT_EQ(m.current_version_str, "1.0.14");
    EXPECT_EQ(m.available_version_str, "1.0.14");
    EXPECT_EQ(m.release_notes, "poprawki");
    EXPECT_TRUE(m.restarting);
    EXPECT_EQ(m.firmware_update_progress, 20);
    EXPECT_TRUE(m.network_online);
    EXPECT_TRUE(m.usb_connected);
    // 9 is the fresh row's value, not old_row's 5.
    EXPECT_EQ(m.order_number, 9);
    EXPECT_EQ(pending_keys(), (std::vector<std::string>{"Z"}));

    // The old identity is gone for good: its late results reach no row.
    usb->post_ota_restart_wait("M563W", 40);
    EXPECT_EQ(row_ids().size(), 2u);
    EXPECT_EQ(pending_keys(), (std::vector<std::string>{"Z"}));
    EXPECT_EQ(w.row("AA:00:00:00:00:01").firmware_update_progress, 20);
}

// With no row for the new id, the old row takes the new id and keeps its own current version
// 1.0.13 and hardware code 4, while becoming USB-connected.
TEST_F(RecorderResults, MergeTurnsTheOnlyOldRowIntoTheNewIdentityAtTheEnd) {
    w.devices().replace_all({old_row(), make_row("OTHER", 2, false, 563, 7)});
    db.identity_merged("M563W", "AA:00:00:00:00:01");
    EXPECT_EQ(row_ids(), (std::vector<std::string>{"AA:00:00:00:00:01", "OTHER"}));
    const DeviceInfo& m = w.row("AA:00:00:00:00:01");
    EXPECT_EQ(m.alias, "Brama");
    EXPECT_EQ(m.current_version_str, "1.0.13");
    EXPECT_EQ(m.hw_code, 4);
    EXPECT_TRUE(m.usb_connected);
}

// The old id exists only as a queued change; the merge builds the new row from it (writing,
// progress 60) and leaves nothing pending.
TEST_F(RecorderResults, MergeOfAQueuedOldIdentityCreatesItsRow) {
    w.devices().replace_all({make_row("OTHER", 2, false)});
    queue("M563W", [](DeviceInfo& r) {
        r.writing = true;
        r.write_progress = 60;
    });
    db.identity_merged("M563W", "AA:00:00:00:00:01");
    EXPECT_EQ(row_ids(), (std::vector<std::string>{"AA:00:00:00:00:01", "OTHER"}));
    EXPECT_TRUE(w.row("AA:00:00:00:00:01").writing);
    EXPECT_EQ(w.row("AA:00:00:00:00:01").write_progress, 60);
    EXPECT_TRUE(w.model->pending().empty());
}

TEST_F(RecorderResults, MergeMovesTheScreensShowingTheOldIdentity) {
    w.devices().replace_all({old_row()});
    w.state().set_panel_device_mac("M563W");
    w.state().set_wifi_device_mac("M563W");
    w.state().set_fetch_device_mac("M563W");
    w.globals.device_panel()->set_firmware_device_mac("M563W");
    // The panel, Wi-Fi and firmware screens all show the old id before the merge and are expected
    // to follow it to the new one.
    db.identity_merged("M563W", "AA:00:00:00:00:01");
    EXPECT_EQ(w.state().panel_device_mac(), "AA:00:00:00:00:01");
    EXPECT_EQ(w.state().wifi_device_mac(), "AA:00:00:00:00:01");
    EXPECT_EQ(w.globals.device_panel()->firmware_device_mac(), "AA:00:00:00:00:01");
    // The label keeps the old id with its alias, while the stage of 20 is read from the merged
    // row's update progress.
    EXPECT_EQ(w.globals.device_panel()->firmware_device_text(), "M563W (Brama)");
    EXPECT_EQ(w.globals.device_panel()->firmware_stage(), 20);  // the panel shows the merged row
}

// Merging an id into itself must not retire it: the row and its alias stay, and a later USB
// progress of 30 still reaches the row as write_progress.
TEST_F(RecorderResults, MergeOfAnIdentityWithItselfRetiresNothing) {
    DeviceInfo r = make_row("AA:00:00:00:00:01", 2, false, 563, 4);
    r.alias = "Brama";
    w.devices().replace_all({r});
    db.identity_merged("AA:00:00:00:00:01", "AA:00:00:00:00:01");
    EXPECT_FALSE(w.model->retired("AA:00:00:00:00:01"));
    EXPECT_EQ(row_ids(), (std::vector<std::string>{"AA:00:00:00:00:01"}));
    EXPECT_EQ(w.row("AA:00:00:00:00:01").alias, "Brama");
    usb->post_ota_progress("AA:00:00:00:00:01", 30);
    EXPECT_EQ(w.row("AA:00:00:00:00:01").write_progress, 30);
}

TEST_F(RecorderResults, FailedMergeEndsTheUpdateWithItsMessage) {
    w.devices().replace_all({old_row()});
    const std::string text = "Firmware uruchomione, ale nie połączono historii urządzenia: locked";
    // A failed merge clears restarting, writing and update_confirmed, stores the given text on the
    // row and reports ota_failed exactly once for the old id.
    db.identity_merge_failed("M563W", text);
    const DeviceInfo& r = w.row("M563W");
    EXPECT_FALSE(r.restarting);
    EXPECT_FALSE(r.writing);
    EXPECT_FALSE(r.update_confirmed);
    EXPECT_EQ(r.firmware_update_text, text);
    EXPECT_EQ(w.root.calls, (std::vector<std::string>{"ota_failed:M563W"}));
}

TEST_F(RecorderResults, StoredEventsCountTheStepAndAddUpTheRefusedOnes) {
    // Each registered_events call replaces the fetched count and adds the refused ones to what is
    // already there: 2 + 3 = 5 with 40 fetched, then 5 + 1 = 6 with 7 fetched; each call reports
    // one fetch_step_done.
    w.root.invalid_event_count = 2;  // skipped while reading
    db.registered_events(40, 3);
    EXPECT_EQ(w.root.fetched_event_count, 40);
    EXPECT_EQ(w.root.invalid_event_count, 5);
    db.registered_events(7, 1);
    EXPECT_EQ(w.root.fetched_event_count, 7);
    EXPECT_EQ(w.root.invalid_event_count, 6);
    EXPECT_EQ(w.root.calls, (std::vector<std::string>{"fetch_step_done", "fetch_step_done"}));
}

TEST_F(RecorderResults, EventsThatCouldNotBeStoredEndTheStepAsAFailedFetch) {
    // A failed store ends the step as a failed fetch whose cause is "store_failed", unlike the
    // "link_lost" of a failed USB read.
    db.register_failed();
    EXPECT_EQ(w.root.calls, (std::vector<std::string>{"fetch_failed"}));
    EXPECT_EQ(w.root.fetch_failure_cause, "store_failed");
}
