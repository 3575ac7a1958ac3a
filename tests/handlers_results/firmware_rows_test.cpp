// Firmware results of the USB workers on the recorder rows: each result's
// change of one row, the queue of changes for recorders without a row, retired
// identities, and the model byte read by the card poll.
#include "../handlers/test_support.h"
#include "db/sink.h"
#include "handlers/db_sink.h"
#include "handlers/usb_sink.h"
#include "panel_states.h"

#include <gtest/gtest.h>

using namespace vurnal;
using namespace vurnal::handlers;
using namespace vurnal::handlers::testing;
using device::DeviceInfo;

namespace {

// The firmware fields of a row, compared as one text so a failure names them all.
std::string firmware_state(const DeviceInfo& r) {
    // All firmware fields are joined into one string so a single mismatch reports every field.
    // Booleans become 0 or 1 through std::to_string.
    return "fw=" + std::to_string(r.firmware_number) + " ver=" + r.current_version_str + " text=" +
           r.firmware_update_text + " write=" + std::to_string(r.write_progress) +
           " restart=" + std::to_string(r.firmware_update_progress) + " hw=" + std::to_string(r.hw_code) +
           " writing=" + std::to_string(r.writing) + " restarting=" + std::to_string(r.restarting) +
           " available=" + std::to_string(r.update_available) + " confirmed=" + std::to_string(r.update_confirmed);
}

// A recorder in the middle of an update, every firmware field set.
DeviceInfo updating_row(const std::string& id) {
    // Every firmware field starts at a non-default value. A case that leaves a field alone can
    // then be told apart from one that clears it.
    DeviceInfo r = make_row(id, 2, true, 563, 3);
    r.firmware_number = 10;
    r.current_version_str = "1.0.10";
    r.firmware_update_text = "stary komunikat";
    r.write_progress = 50;
    r.firmware_update_progress = 30;
    r.writing = true;
    r.restarting = true;
    r.update_available = true;
    r.update_confirmed = true;
    return r;
}

// The sink writes into the Window's device model. pending_keys lists the queued changes of
// recorders that have no row, in queue order.
class FirmwareRows : public ::testing::Test {
protected:
    Window w;
    std::shared_ptr<GlobalsUsbSink> sink = std::make_shared<GlobalsUsbSink>(w.model);

    std::vector<std::string> pending_keys() {
        std::vector<std::string> keys;
        for (const auto& [k, r] : w.model->pending()) keys.push_back(k);
        return keys;
    }
};

}  // namespace

// Each case starts from updating_row and applies one sink call. The row must then equal the start
// with only that case's change applied. calls lists the root calls expected, such as ota_failed or
// ota_done.
TEST_F(FirmwareRows, EachResultChangesItsFieldsOfTheRow) {
    struct Case {
        const char* name;
        // start optionally alters the starting row. In "version read by a scan", restarting is
        // false, so the new version sends no ota_done. With restarting true, as in the case before
        // it, the root gets ota_done:M and restarting is cleared.
        std::function<void(DeviceInfo&)> start;  // from updating_row
        std::function<void(GlobalsUsbSink&)> post;
        std::function<void(DeviceInfo&)> change;  // expected, applied to the start
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"write started", {}, [](auto& s) { s.post_ota_started("M"); },
         [](DeviceInfo& r) {
             r.writing = true, r.restarting = false, r.update_confirmed = false;
             r.write_progress = 0, r.firmware_update_progress = 0, r.firmware_update_text.clear();
         }, {}},
        {"write progress", {}, [](auto& s) { s.post_ota_progress("M", 40); }, [](DeviceInfo& r) { r.write_progress = 40; }, {}},
        {"transfer done", {}, [](auto& s) { s.post_ota_done("M"); },
         [](DeviceInfo& r) { r.write_progress = 100, r.restarting = true, r.writing = false, r.firmware_update_progress = 0; },
         {}},
        {"restart wait", {}, [](auto& s) { s.post_ota_restart_wait("M", 12); },
         [](DeviceInfo& r) { r.firmware_update_progress = 12; }, {}},
        {"write ended with a message", {}, [](auto& s) { s.post_ota_failed("M", "Blad podczas aktualizacji: x"); },
         [](DeviceInfo& r) { r.writing = false, r.firmware_update_text = "Blad podczas aktualizacji: x"; },
         {"ota_failed:M"}},
        {"restart not confirmed", {}, [](auto& s) { s.post_ota_not_confirmed("M"); },
         [](DeviceInfo& r) {
             r.writing = false, r.restarting = false, r.update_confirmed = false;
             // A restart that is not confirmed sets the shared not-confirmed text and is reported
             // to the root as a failure.
             r.firmware_update_text = kOtaNotConfirmedText;
         }, {"ota_failed:M"}},
        {"recorder back with its new firmware", {}, [](auto& s) { s.update_firmware_info("M", 14, "1.0.14"); },
         [](DeviceInfo& r) {
             r.firmware_number = 14, r.current_version_str = "1.0.14", r.firmware_update_text.clear();
             r.firmware_update_progress = 100, r.restarting = false, r.update_available = false;
             r.update_confirmed = true;
         }, {"ota_done:M"}},
        {"version read by a scan", [](DeviceInfo& r) { r.restarting = false; },
         [](auto& s) { s.update_firmware_info("M", 14, "1.0.14"); },
         [](DeviceInfo& r) {
             r.firmware_number = 14, r.current_version_str = "1.0.14", r.firmware_update_text.clear();
             r.firmware_update_progress = 100, r.update_available = false, r.update_confirmed = true;
         }, {}},
        {"HID recorder identified", {}, [](auto& s) { s.post_hid_device_row("M", 562, 1, 7, "1.0.7"); },
         [](DeviceInfo& r) {
             r.firmware_number = 7, r.current_version_str = "1.0.7", r.update_available = false;
             r.update_confirmed = false, r.firmware_update_text.clear();
         }, {}},
        {"HID recorder whose firmware could not be read", {},
         [](auto& s) { s.post_hid_device_row("M", 562, 1, -1, "1.0.9"); },
         [](DeviceInfo& r) {
             // A firmware number of -1 clears the version string, even though "1.0.9" was passed.
             r.firmware_number = -1, r.current_version_str.clear(), r.update_available = false;
             r.update_confirmed = false, r.firmware_update_text.clear();
         }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceInfo start = updating_row("M");
        if (c.start) c.start(start);
        const DeviceInfo other = updating_row("N");
        // Row N is placed before M so the case can show that M keeps index 1 and N is not touched.
        w.devices().replace_all({other, start});
        // Root calls are cleared for each case so the comparison sees only that case's calls.
        w.root.calls.clear();
        c.post(*sink);
        DeviceInfo expected = start;
        c.change(expected);
        EXPECT_EQ(firmware_state(w.row("M")), firmware_state(expected));
        EXPECT_EQ(firmware_state(w.devices().rows()[0]), firmware_state(other));  // no other row touched
        EXPECT_EQ(w.devices().rows()[1].id, "M");                                 // the row keeps its place
        EXPECT_EQ(w.root.calls, c.calls);
        // While the recorder has a row, nothing is queued.
        EXPECT_TRUE(w.model->pending().empty());
    }
}

// M is queued first and X second. M's later progress moves its entry to the end, giving X then M,
// and merges into it: writing stays true with progress 40.
TEST_F(FirmwareRows, ChangesWithoutARowWaitInOneEntryPerRecorderAtTheEnd) {
    sink->post_ota_started("M");
    sink->post_ota_progress("X", 5);
    sink->post_ota_progress("M", 40);
    EXPECT_EQ(pending_keys(), (std::vector<std::string>{"X", "M"}));
    const DeviceInfo queued = w.model->pending()[1].second;
    EXPECT_TRUE(queued.writing);
    EXPECT_EQ(queued.write_progress, 40);
    // The queue is the device global's model, keyed by MAC.
    ASSERT_EQ(w.state().firmware_updates()->count(), 2);
    EXPECT_EQ(w.state().firmware_updates()->rows()[1].id, "M");
    EXPECT_TRUE(w.devices().rows().empty());
}

TEST_F(FirmwareRows, LoadedRowsTakeOverTheirQueuedChangesAndLeaveTheOthers) {
    GlobalsDbSink db(&w.globals);
    db.set_device_model(w.model);
    sink->post_ota_started("M");
    sink->post_ota_progress("M", 40);
    sink->update_firmware_info("M", 14, "1.0.14");
    sink->post_ota_progress("X", 5);
    // An older recorder announced before its row exists, its version unread.
    sink->post_hid_device_row("H", 562, 1, -1, "");

    // Loading the rows lets M's queued state override the row: writing, progress 40, and version
    // 1.0.14 as number 14. The alias "Brama" comes from the database. H keeps -1 and an empty
    // version because its firmware was unread. X has no row and stays queued.
    db.device_rows({db::DeviceRow{"M", "Brama", 563, 2}, db::DeviceRow{"H", "", 562, 1}});
    const DeviceInfo& row = w.row("M");
    EXPECT_EQ(row.alias, "Brama");
    EXPECT_TRUE(row.writing);
    EXPECT_EQ(row.write_progress, 40);
    EXPECT_EQ(row.current_version_str, "1.0.14");
    EXPECT_EQ(row.firmware_number, 14);
    EXPECT_EQ(w.row("H").firmware_number, -1);
    EXPECT_EQ(w.row("H").current_version_str, "");
    EXPECT_EQ(pending_keys(), (std::vector<std::string>{"X"}));

    // A later reload keeps the row's firmware state.
    db.device_rows({db::DeviceRow{"M", "Brama", 563, 2}});
    // A reload keeps the row's firmware state and does not reset it from the database row.
    EXPECT_EQ(w.row("M").write_progress, 40);
}

// Two rows share MAC M. The change reaches only the first one.
TEST_F(FirmwareRows, OnlyTheFirstRowOfAMacChanges) {
    w.devices().replace_all({make_row("M", 2, true), make_row("M", 2, true)});
    sink->post_ota_progress("M", 40);
    EXPECT_EQ(w.devices().rows()[0].write_progress, 40);
    EXPECT_EQ(w.devices().rows()[1].write_progress, 0);
}

// After OLD is retired in favour of NEW, results for OLD leave its row as it was and queue
// nothing. The panel showing OLD is not refreshed. Only the not-confirmed failure still reaches
// the root, as ota_failed:OLD.
TEST_F(FirmwareRows, RetiredRecorderChangesNothingButItsFailureIsStillShown) {
    w.devices().replace_all({updating_row("OLD")});
    w.globals.device_panel()->set_firmware_device_mac("OLD");
    w.model->retire_row_key("OLD", "NEW");
    const std::string before = firmware_state(w.row("OLD"));
    sink->post_ota_progress("OLD", 90);
    sink->update_firmware_info("OLD", 14, "1.0.14");
    sink->post_ota_not_confirmed("OLD");
    EXPECT_EQ(firmware_state(w.row("OLD")), before);
    EXPECT_TRUE(w.model->pending().empty());
    EXPECT_EQ(w.globals.device_panel()->firmware_progress_b(), 0);  // the panel was not refreshed
    EXPECT_EQ(w.root.calls, (std::vector<std::string>{"ota_failed:OLD"}));
}

// Per the cases, bytes 3 to 8 set hw_code to the byte and choose the model: 3 and 5 give 562, 4
// and 6 give 563, 7 and 8 give 572. Bytes 2 and 9 keep the model and set hw_code to 0.
TEST_F(FirmwareRows, ModelByteOfTheCardPollCorrectsTheRowsModel) {
    struct Case {
        const char* name;
        int32_t model;
        uint8_t byte;
        int32_t expected_model, expected_hw;
    };
    const Case cases[] = {
        {"563 byte on a 562 row", 562, 4, 563, 4},
        {"model not known yet", 0, 7, 572, 7},
        {"byte of the row's model", 572, 8, 572, 8},
        {"562 without display", 563, 3, 562, 3},
        {"563 with Wi-Fi", 572, 6, 563, 6},
        {"562 with Wi-Fi", 0, 5, 562, 5},
        {"not a model byte", 563, 9, 563, 0},
        {"older family's byte", 563, 2, 563, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Row N is model 562 so the case can show that only M's row is corrected.
        w.devices().replace_all({make_row("M", 2, true, c.model), make_row("N", 2, true, 562)});
        sink->post_model_byte("M", c.byte);
        EXPECT_EQ(w.row("M").model_code, c.expected_model);
        EXPECT_EQ(w.row("M").hw_code, c.expected_hw);
        EXPECT_EQ(w.row("N").model_code, 562);  // only the recorder's own row
    }
    // A recorder without a row yet: its kind waits in the queued entry, which
    // names no model; the poll after the row is listed corrects the model.
    GlobalsDbSink db(&w.globals);
    db.set_device_model(w.model);
    w.devices().replace_all({});
    // Byte 9 is no model byte, so a recorder without a row queues nothing.
    sink->post_model_byte("Q", 9);
    EXPECT_TRUE(w.model->pending().empty());
    // Byte 4 queues an entry that keeps model 0 and carries only the hardware code.
    sink->post_model_byte("Q", 4);
    ASSERT_EQ(w.model->pending().size(), 1u);
    EXPECT_EQ(w.model->pending()[0].second.model_code, 0);
    // The loaded row takes model 562 from the database and hw_code 4 from the queued entry.
    db.device_rows({db::DeviceRow{"Q", "", 562, 2}});
    EXPECT_EQ(w.row("Q").model_code, 562);
    EXPECT_EQ(w.row("Q").hw_code, 4);
    // The next poll with byte 4 corrects the listed row's model to 563.
    sink->post_model_byte("Q", 4);
    EXPECT_EQ(w.row("Q").model_code, 563);
}
