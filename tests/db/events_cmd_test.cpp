/*
 * Tests event handling in the database worker. It covers batch registration with its duplicate and
 * marker rules, and the rollback of a failing batch. It checks manual add, edit, delete and
 * restore with their source tracking, and matching a report row back to an event. Each test reads
 * the events table directly, then the sink's log or lists after Harness::run.
 */
#include <gtest/gtest.h>

#include "db_fixture.h"

using namespace vurnal::db;
using namespace vurnal::db::test;

namespace {
// Builds a fetched entry of type RFID with the given time, marker and card token.
FetchedEntry rfid(std::string when, std::string marker, std::string token) { return {when, marker, "RFID", token}; }
}

TEST(DbEvents, RegisterCountsDuplicatesAndModelRules) {
    Harness h;
    // Creates the devices table in advance, so device 1 is a known 562 recorder by MAC before the
    // worker starts.
    sql(h.db(), "CREATE TABLE IF NOT EXISTS devices (id INTEGER PRIMARY KEY AUTOINCREMENT, mac TEXT NOT NULL UNIQUE, alias TEXT, server_auth TEXT, model_number INTEGER, connection INTEGER);"
                "INSERT INTO devices (mac, model_number, connection) VALUES ('AA:BB:CC:DD:EE:01', 562, 2)");
    h.start();
    std::vector<FetchedEntry> first{rfid("2024-05-02T08:00:00Z", "NA", "AB01"), rfid("2024-05-02T16:00:00Z", "NA", "AB01")};
    // The device string differs from the stored MAC by its -2 suffix.
    h.run(RegisterEvents{562, first, "AA:BB:CC:DD:EE:01-2"});
    std::vector<FetchedEntry> ten = first;
    // After repeating the first batch's two entries, adds seven days of NA_SIMPLE entries for AB02
    // and one Start entry.
    for (int i = 0; i < 7; ++i) ten.push_back(rfid("2024-05-0" + std::to_string(i + 3) + "T08:00:00Z", "NA_SIMPLE", "AB02"));
    ten.push_back(rfid("2024-05-10T08:00:00Z", "Start", "AB02"));
    h.run(RegisterEvents{562, ten, "AA:BB:CC:DD:EE:01"});
    EXPECT_TRUE(h.sink->has("registered:9,1"));
    EXPECT_EQ(scalar(h.db(), "SELECT COUNT(*) FROM events"), "9");
    // entries without marker or card; a power-on is kept once however often it is fetched
    std::vector<FetchedEntry> odd{{"2024-05-11T07:00:00Z", "", "PowerON", ""}, {"2024-05-11T07:00:00Z", "", "PowerON", ""},
                                  rfid("2024-05-11T08:00:00Z", "NA", "0000"), rfid("2024-05-11T09:00:00Z", "", "AB01")};
    // Two identical power-on entries, a token of 0000 and an RFID entry with no marker; the sink
    // reports 2 and 2 for this batch.
    h.run(RegisterEvents{562, odd, "AA:BB:CC:DD:EE:01"});
    EXPECT_TRUE(h.sink->has("registered:2,2"));
    EXPECT_EQ(scalar(h.db(), "SELECT COUNT(*) FROM events WHERE event_type = 'PowerON'"), "1");
    // a power-on stored by an earlier version with a NULL marker is not stored again
    sql(h.db(), "INSERT INTO events (occurred_at, event_type, event_marker, event_source) VALUES ('2024-05-12T07:00:00Z', 'PowerON', NULL, 'USB')");
    // This is the same time as the NULL-marker power-on inserted above, so the count for that time
    // stays 1.
    h.run(RegisterEvents{562, {{"2024-05-12T07:00:00Z", "", "PowerON", ""}}, "AA:BB:CC:DD:EE:01"});
    EXPECT_EQ(scalar(h.db(), "SELECT COUNT(*) FROM events WHERE occurred_at = '2024-05-12T07:00:00Z'"), "1");
    // a new token creates an unassigned card that is listed
    EXPECT_EQ(h.lists().tags.size(), 2u);
    EXPECT_EQ(h.lists().events->size(), 11u);
}

TEST(DbEvents, FailedRegistrationStoresNothing) {
    Harness h;
    h.start();
    // The trigger aborts the insert for the third entry after two of the batch were written;
    // nothing from the batch, cards included, may remain.
    sql(h.db(), "CREATE TRIGGER fail_third BEFORE INSERT ON events WHEN NEW.occurred_at = '2024-05-02T10:00:00Z' "
                "BEGIN SELECT RAISE(ABORT, 'boom'); END;");
    std::vector<FetchedEntry> entries{rfid("2024-05-02T08:00:00Z", "NA", "AB01"), rfid("2024-05-02T09:00:00Z", "NA", "AB02"),
                                      rfid("2024-05-02T10:00:00Z", "NA", "AB03")};
    h.run(RegisterEvents{0, entries, "dev"});
    EXPECT_TRUE(h.sink->has("register_failed"));
    EXPECT_EQ(scalar(h.db(), "SELECT COUNT(*) FROM events"), "0");
    EXPECT_EQ(scalar(h.db(), "SELECT COUNT(*) FROM cards"), "0");
    // run waits for a count reply, so this returns only if the worker still processes commands
    // after the failure.
    h.run(RefreshListCounts{});  // the worker goes on
}

TEST(DbEvents, ManualAddEditDeleteRestore) {
    Harness h;
    h.start();
    h.run(AddWorker{"Jan", "Kowalski", "", ""});
    h.run(AddTag{"Jan Kowalski", "AB01"});
    h.run(RegisterEvents{0, {rfid("2024-05-02T08:00:00Z", "Start", "AB01")}, "dev"});
    // The single event's id; c is the id the next inserted row is expected to get.
    int64_t rec = std::stoll(scalar(h.db(), "SELECT id FROM events"));
    auto sources = [&] { return column(h.db(), "SELECT id || ':' || event_source || ':' || IFNULL(based_on_event_id, '-') FROM events ORDER BY id"); };
    auto r = std::to_string(rec), c = std::to_string(rec + 1);

    h.run(EditEvent{rec, "Jan Kowalski", "AB01", "RFID", "2024-05-02T08:10:00Z", "Start"});
    // Editing a device event keeps it as DELETED and adds an APP correction that records the
    // original in based_on_event_id.
    EXPECT_EQ(sources(), (std::vector<std::string>{r + ":DELETED:-", c + ":APP:" + r}));
    // The original already has a correction, so a second edit of it is refused with the changed
    // reason and adds no row.
    h.run(EditEvent{rec, "Jan Kowalski", "AB01", "RFID", "2024-05-02T08:20:00Z", "Start"});  // refused
    EXPECT_EQ(sources().size(), 2u);
    EXPECT_TRUE(h.sink->has("event_not_saved:changed"));
    // An APP event is edited in place and gets no new row.
    h.run(EditEvent{rec + 1, "Jan Kowalski", "AB01", "RFID", "2024-05-02T08:15:00Z", "Start"});  // in place
    EXPECT_EQ(scalar(h.db(), "SELECT occurred_at FROM events WHERE id = " + c), "2024-05-02T08:15:00Z");
    h.run(DeleteEvent{rec + 1});  // deleting the correction restores the original
    EXPECT_EQ(sources(), (std::vector<std::string>{r + ":USB:-"}));
    h.run(EditEvent{rec, "Jan Kowalski", "AB01", "RFID", "2024-05-02T08:10:00Z", "Start"});
    h.run(DeleteEvent{rec});  // restoring the original removes its correction
    EXPECT_EQ(sources(), (std::vector<std::string>{r + ":USB:-"}));
    // With no correction left, deleting the original just marks it DELETED.
    h.run(DeleteEvent{rec});
    EXPECT_EQ(sources(), (std::vector<std::string>{r + ":DELETED:-"}));

    // Month 13 and a time without seconds or zone are both rejected with the failed reason and
    // store nothing.
    h.run(AddEvent{std::nullopt, "Jan Kowalski", "AB01", "RFID", "2024-13-02T08:00:00Z"});
    h.run(AddEvent{std::nullopt, "Jan Kowalski", "AB01", "RFID", "2024-05-03T08:00"});
    EXPECT_EQ(sources().size(), 1u);
    EXPECT_TRUE(h.sink->has("event_not_saved:failed"));
    // With no marker given, the stored marker is NULL.
    h.run(AddEvent{std::nullopt, "Jan Kowalski", "AB01", "RFID", "2024-10-07T07:58:00Z"});
    EXPECT_EQ(scalar(h.db(), "SELECT IFNULL(event_marker, 'NULL') || occurred_at FROM events WHERE event_source = 'APP'"),
              "NULL2024-10-07T07:58:00Z");
    // a card-less manual event stays stored but is not listed
    h.run(AddEvent{"Start", "Jan Kowalski", "NOCARD", "RFID", "2024-10-08T07:58:00Z"});
    EXPECT_EQ(scalar(h.db(), "SELECT COUNT(*) FROM events WHERE card_id IS NULL"), "1");
    EXPECT_EQ(h.lists().events->size(), 2u);
    // Deleting an id that does not exist changes nothing: three rows remain.
    h.run(DeleteEvent{999});
    EXPECT_EQ(scalar(h.db(), "SELECT COUNT(*) FROM events"), "3");
}

TEST(DbEvents, SelectionFromReportRow) {
    Harness h;
    h.start();
    h.run(AddWorker{"Jan", "Kowalski", "", ""});
    h.run(AddTag{"Jan Kowalski", "AB01"});
    h.run(RegisterEvents{0, {rfid("2024-10-07T07:58:12Z", "Start", "AB01"), rfid("2024-10-07T16:00:00Z", "Stop", "AB01")}, "dev"});
    auto ids = column(h.db(), "SELECT id FROM events ORDER BY occurred_at");
    // The report row's times carry minutes only; its end, 16:00, selects the Stop event.
    h.run(SyncEventSelectionFromReport{"Jan Kowalski", "2024-10-07 PN 06:00", "2024-10-07 PN 16:00"});
    EXPECT_TRUE(h.sink->has("selection:" + ids[1]));
    // Surrounding spaces in the name are ignored, and 07:58 selects the Start event stored at
    // 07:58:12.
    h.run(SyncEventSelectionFromReport{" Jan Kowalski ", "2024-10-07 PN 07:58", "2024-10-07 PN 16:00"});
    EXPECT_TRUE(h.sink->has("selection:" + ids[0]));
    h.run(CheckDeviceTypes{std::chrono::year(2024) / 10 / 1, std::chrono::year(2024) / 10 / 31, {"Jan Kowalski"}});
    EXPECT_TRUE(h.sink->has("device_type:562"));
}
