/*
 * Tests of the database worker, run through a test Harness that starts it, sends commands with run
 * or send, and reads what it posted to a recording sink and the lists it published. The sink's
 * refreshes counter is the number of times the worker republished its lists. These tests use that
 * counter to show when lists are rebuilt. They also cover how the worker loop ends, how a partly
 * unreadable database is reported while registration goes on, how commands naming a merged-away
 * device key are handled, and when the published event list object is reused.
 */
#include <gtest/gtest.h>

#include "db_fixture.h"

using namespace vurnal::db;
using namespace vurnal::db::test;

TEST(DbWorker, PostsListsAtStartAndOnlyAfterChanges) {
    Harness h;
    h.start();
    // Start posts exactly one refresh, carrying device rows and three zero counts, because the
    // harness begins with an empty database.
    EXPECT_EQ(h.sink->refreshes, 1);
    EXPECT_TRUE(h.sink->has("device_rows"));
    EXPECT_EQ(h.sink->last_counts, (std::array<int32_t, 3>{0, 0, 0}));
    // commands that change nothing do not make the UI rebuild its models
    h.run(GetTagsForWorker{"nobody"});
    h.run(RefreshListCounts{});
    EXPECT_EQ(h.sink->refreshes, 1);
    // AddWorker changes data, so refreshes must rise above the start's single post; the value is
    // kept so later steps can be measured against it.
    h.run(AddWorker{"Jan", "Kowalski", "P", "D"});
    int after_add = h.sink->refreshes;
    EXPECT_GT(after_add, 1);
    ASSERT_EQ(h.lists().workers.size(), 1u);
    EXPECT_EQ(h.lists().names, (std::vector<std::string>{"Jan Kowalski"}));
    // After the add, RefreshListCounts leaves refreshes unchanged but still updates last_counts,
    // whose first entry now reads 1 for the one stored worker.
    h.run(RefreshListCounts{});
    EXPECT_EQ(h.sink->refreshes, after_add);
    EXPECT_EQ(h.sink->last_counts, (std::array<int32_t, 3>{1, 0, 0}));
    // GenerateEventTable always reposts
    h.run(GenerateEventTable{});
    EXPECT_EQ(h.sink->refreshes, after_add + 1);
}

TEST(DbWorker, EndsOnShutdownAndOnClosedChannel) {
    Harness h;
    h.start();
    h.send(Shutdown{});
    // Join returns only because Shutdown ended the worker loop; otherwise the test would hang
    // here.
    h.worker->thread.join();
    // the receiver is gone: sends fail and hand the command back
    EXPECT_TRUE(h.worker->sender.send(RefreshListCounts{}).has_value());
    h.worker.reset();

    // A second harness checks the other way out separately, with no Shutdown command ever sent.
    Harness h2;
    h2.start();
    h2.stop();  // last Sender dropped: the loop ends by itself
    SUCCEED();
}

TEST(DbWorker, UnreadableDatabaseEndsTheWorker) {
    Harness h;
    // Removing this directory and creating a folder at the database path leaves the worker a
    // database it cannot open.
    std::filesystem::remove_all(h.dir.path / "Zenthrovak");
    std::filesystem::create_directories(h.dir.db());  // a folder where the file should be
    // Started with start_db_worker directly, using the harness's window, sink, folder and clock,
    // so the failure happens during the worker's own start.
    h.worker = start_db_worker(vurnal::UiHandle(&h.window), h.sink, DbConfig{h.dir.path, h.clock});
    // Join returns because the worker ends by itself; the failed send and zero refreshes show it
    // never ran a command or posted lists.
    h.worker->thread.join();
    EXPECT_TRUE(h.worker->sender.send(RefreshListCounts{}).has_value());
    EXPECT_EQ(h.sink->refreshes, 0);
    h.worker.reset();
}

// A database the start cannot fully load: the window is told, the worker keeps
// running and stores what the database still takes.
TEST(DbWorker, StartOnADatabaseItCannotLoadSaysSoAndKeepsRegistering) {
    // broken is SQL run after seeding to damage the database, said is text expected inside the
    // read_failed message, and stores says whether a later RegisterEvents can still write an
    // event.
    struct Case { const char* broken; const char* said; bool stores; };
    const Case cases[] = {
        {"UPDATE events SET occurred_at = CAST(occurred_at AS BLOB);", "Błąd odczytu kolumny zdarzenia", true},
        {"DROP TABLE devices; CREATE TABLE devices (id INTEGER PRIMARY KEY, mac TEXT, model_number INTEGER);"
         "INSERT INTO devices (mac, model_number) VALUES ('AA:BB:CC:DD:EE:01', 563), ('AA:BB:CC:DD:EE:01', 563);",
         "migracja tabeli devices", true},
        // Events point at a card table without a key: no event can be written.
        {"DROP TABLE cards; CREATE TABLE cards (id INTEGER, token TEXT, worker_id INTEGER);"
         "INSERT INTO cards VALUES (1, '00AABBCCDD', 1), (2, '00AABBCCDD', 1);",
         "migracja tabeli cards", false},
    };
    // Each case gets a fresh Harness and database, so one case's damage never reaches the next.
    for (const auto& c : cases) {
        Harness h;
        { auto db = init_db_schema_at(h.db().string()); }
        // Seeds one worker, one card, one device and one event, then appends the case's damaging
        // SQL to the same script.
        sql(h.db(), std::string("INSERT INTO workers (first_name, last_name) VALUES ('Jan', 'Kowalski');"
                                "INSERT INTO cards (token, worker_id) VALUES ('00AABBCCDD', 1);"
                                "INSERT INTO devices (mac, model_number) VALUES ('AA:BB:CC:DD:EE:01', 563);"
                                "INSERT INTO events (card_id, device_id, occurred_at, event_type, event_marker, event_source) "
                                "VALUES (1, 1, '2025-03-03T08:00:00Z', 'RFID', 'Start', 'USB');") +
                        c.broken);
        h.start();
        // rfind with position 0 matches only at the start, so this finds the first sink call that
        // begins with read_failed:.
        auto said = std::find_if(h.sink->calls.begin(), h.sink->calls.end(),
                                 [](const std::string& s) { return s.rfind("read_failed:", 0) == 0; });
        ASSERT_NE(said, h.sink->calls.end()) << c.said;
        EXPECT_NE(said->find(c.said), std::string::npos) << *said;
        // One new event for the seeded device and card: where stores is true the sink reports it
        // registered and the table holds the seeded event plus this one, 2 rows; where it is false
        // the count stays at 1.
        h.run(RegisterEvents{563, {{"2025-03-07T08:00:00Z", "Stop", "RFID", "00AABBCCDD"}}, "AA:BB:CC:DD:EE:01"});
        EXPECT_TRUE(h.sink->has(c.stores ? "registered:1,0" : "register_failed")) << c.said;
        EXPECT_EQ(scalar(h.db(), "SELECT COUNT(*) FROM events"), c.stores ? "2" : "1") << c.said;
    }
}

TEST(DbWorker, CommandsForARetiredRecorderIdentity) {
    Harness h;
    sql(h.db(), "");
    h.start();
    // The device is first stored under a pseudo key, then merged into a real MAC with firmware,
    // and the sink gets both the merge and the row update.
    h.run(InsertMac{562, 2, "M562W"});
    h.run(MergeUsbOtaIdentity{562, 7, "M562W", "AA:BB:CC:DD:EE:01", "1.0.7"});
    EXPECT_TRUE(h.sink->has("merged:M562W,AA:BB:CC:DD:EE:01"));
    EXPECT_TRUE(h.sink->has("device_row_update:AA:BB:CC:DD:EE:01,7,1.0.7"));
    // late commands with the old identity: dropped, or remapped to the new MAC
    h.run(DeleteDeviceIfUnused{"M562W"});
    h.run(UpdateAlias{"M562W", "stary"});
    h.run(RegisterEvents{562, {{"2024-05-02T08:00:00Z", "NA", "RFID", "AB01"}}, "M562W"});
    EXPECT_EQ(column(h.db(), "SELECT mac || '|' || IFNULL(alias, '') FROM devices"), (std::vector<std::string>{"AA:BB:CC:DD:EE:01|"}));
    EXPECT_EQ(scalar(h.db(), "SELECT d.mac FROM events e JOIN devices d ON e.device_id = d.id"), "AA:BB:CC:DD:EE:01");
}

TEST(DbWorker, EventListIsReusedOnlyWhileItsRowsCannotHaveChanged) {
    Harness h;
    h.start();
    h.run(AddWorker{"Jan", "Kowalski", "", ""});
    h.run(RegisterEvents{0, {{"2024-05-02T08:00:00Z", "Start", "RFID", "AB01"}}, "dev"});
    // The list is held by pointer, so comparing it later shows whether the worker published the
    // same object or built a new one.
    auto events = h.lists().events;
    h.run(AddWorker{"Ewa", "Lis", "", ""});
    h.run(AddTag{std::nullopt, "NEW1"});
    EXPECT_EQ(h.lists().events, events);  // shared, not read again
    EXPECT_EQ(h.lists().workers.size(), 2u);
    // Assigning the card that the stored event used changes the worker shown on that event, so a
    // new list must be built.
    h.run(AssignTag{true, "Jan Kowalski", "AB01"});
    ASSERT_NE(h.lists().events, events);
    EXPECT_EQ(h.lists().events->front().temp_workerName, "Jan Kowalski");
    // Renaming the worker also changes the name shown on the event, so the list is rebuilt once
    // more.
    h.run(EditWorker{"Jan", "Kowalski", "", "", "Jan", "Nowak", "", ""});
    EXPECT_EQ(h.lists().events->front().temp_workerName, "Jan Nowak");
}
