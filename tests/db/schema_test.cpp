/*
 * Opens databases through init_db_schema_at in a temporary directory. A fresh file gets the
 * canonical tables and indexes, and an older layout is rebuilt with its events repaired at
 * start-up. A rebuild that would lose rows is skipped, and stored SQL that differs only in spacing
 * and case is left alone. A write waits for another connection's read lock, and workers load in
 * Polish collation order. The fixture helpers sql, scalar and column run statements on the file
 * directly, apart from the Db handle under test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "db/schema.h"
#include "db/state.h"
#include "db_fixture.h"

using namespace vurnal::db;
using namespace vurnal::db::test;

TEST(DbSchema, FreshDatabaseHasTablesAndIndexes) {
    TempDir d;
    auto db = init_db_schema_at(d.db().string());
    ASSERT_TRUE(db) << db.error();
    // There are four tables and three indexes, ordered by name.
    EXPECT_EQ(column(d.db(), "SELECT name FROM sqlite_master WHERE type IN ('table','index') AND name NOT LIKE 'sqlite_%' ORDER BY name"),
              (std::vector<std::string>{"cards", "devices", "events", "idx_events_natural", "idx_events_uniq_no_card",
                                        "idx_events_uniq_with_card", "workers"}));
    EXPECT_EQ(scalar(d.db(), "SELECT sql FROM sqlite_master WHERE name='workers'"),
              schema_statements()[0].substr(0, 13) + schema_statements()[0].substr(27, schema_statements()[0].size() - 28));
    // Normalizing ignores IF NOT EXISTS, spacing, letter case and a trailing semicolon.
    EXPECT_EQ(normalize_schema_sql("CREATE TABLE IF NOT EXISTS x (\n a  INT );"), normalize_schema_sql("create table x(a int)"));
}

// A database of an earlier version: tables that differ from the canonical
// ones, a stale _cards_old reference, duplicates and old October dates.
class OldDatabase : public ::testing::Test {
protected:
    TempDir d;
    // Seeds the old layout. Cards have no worker_id, workers have no password, and events carry a
    // foreign key to _cards_old. Events 10 and 11 differ only in source, with 12 based on 11.
    // Events 20 and 21 have NULL markers. Events 30 to 36 use "010" months. Events 40 and 41 have
    // no card.
    void SetUp() override {
        sql(d.db(), R"(
            CREATE TABLE workers (id INTEGER PRIMARY KEY AUTOINCREMENT, first_name TEXT NOT NULL, last_name TEXT NOT NULL,
                                  position TEXT, department TEXT, UNIQUE(first_name, last_name, position, department));
            CREATE TABLE cards (id INTEGER PRIMARY KEY AUTOINCREMENT, token TEXT NOT NULL UNIQUE);
            CREATE TABLE devices (id INTEGER PRIMARY KEY AUTOINCREMENT, mac TEXT NOT NULL UNIQUE, alias TEXT, server_auth TEXT,
                                  model_number INTEGER, connection INTEGER);
            CREATE TABLE events (id INTEGER PRIMARY KEY AUTOINCREMENT, card_id INTEGER, worker_id INTEGER, device_id INTEGER,
                                 occurred_at TEXT NOT NULL, event_type TEXT NOT NULL, event_marker TEXT, event_source TEXT,
                                 based_on_event_id INTEGER,
                                 FOREIGN KEY (card_id) REFERENCES _cards_old (id) ON DELETE CASCADE);
            INSERT INTO workers VALUES (1, 'Jan', 'Kowalski', 'P', 'D');
            INSERT INTO cards VALUES (1, 'AB01'), (2, 'AB02');
            INSERT INTO devices VALUES (1, 'AA:BB:CC:DD:EE:01', '', NULL, 565, 2), (2, 'AA:BB:CC:DD:EE:02', 'Biuro', NULL, 563, 3),
                                       (3, 'AA:BB:CC:DD:EE:03', NULL, NULL, 564, 2);
            -- duplicates; the copy with the larger id was corrected by the user
            INSERT INTO events VALUES (10, 1, NULL, 2, '2024-05-02T08:00:00Z', 'RFID', 'Start', 'USB', NULL);
            INSERT INTO events VALUES (11, 1, NULL, 2, '2024-05-02T08:00:00Z', 'RFID', 'Start', 'DELETED', NULL);
            INSERT INTO events VALUES (12, 1, 1, NULL, '2024-05-02T08:05:00Z', 'RFID', 'Start', 'APP', 11);
            -- NULL markers never collide and are left alone
            INSERT INTO events VALUES (20, 2, NULL, 2, '2024-05-03T08:00:00Z', 'RFID', NULL, 'USB', NULL);
            INSERT INTO events VALUES (21, 2, NULL, 2, '2024-05-03T08:00:00Z', 'RFID', NULL, 'USB', NULL);
            -- October texts: an identical duplicate, a collision with another recorder, a plain one, an invalid one
            INSERT INTO events VALUES (30, 2, NULL, 2, '2023-10-07T08:00:00Z', 'RFID', 'Stop', 'USB', NULL);
            INSERT INTO events VALUES (31, 2, NULL, 2, '2023-010-07T08:00:00Z', 'RFID', 'Stop', 'USB', NULL);
            INSERT INTO events VALUES (32, 2, NULL, 2, '2023-10-08T08:00:00Z', 'RFID', 'Stop', 'USB', NULL);
            INSERT INTO events VALUES (33, 2, NULL, 1, '2023-010-08T08:00:00Z', 'RFID', 'Stop', 'USB', NULL);
            INSERT INTO events VALUES (34, 2, NULL, 2, '2023-010-09T08:00:00Z', 'RFID', 'Stop', 'USB', NULL);
            INSERT INTO events VALUES (35, 2, NULL, 2, '2023-010-32T08:00:00Z', 'RFID', 'Stop', 'USB', NULL);
            INSERT INTO events VALUES (36, 2, NULL, 2, '2023-010-07T09:00:00Z', 'RFID', 'Break', 'USB', 31);
            -- card-less work event and a card-less power-on
            INSERT INTO events VALUES (40, NULL, NULL, 2, '2024-06-01T08:00:00Z', 'RFID', 'Start', 'USB', NULL);
            INSERT INTO events VALUES (41, NULL, NULL, 2, '2024-06-01T07:00:00Z', 'PowerON', '', 'USB', NULL);
        )");
    }
};

TEST_F(OldDatabase, StartUpRepairsKeepEveryClockEvent) {
    {
        // The repairs run across schema setup and state loading. The scope closes this handle
        // before the second start below.
        auto db = init_db_schema_at(d.db().string());
        ASSERT_TRUE(db) << db.error();
        auto state = load_db_state(*db);
        ASSERT_TRUE(state) << state.error();
        // cards rebuilt with worker_id; workers rebuilt with password; references to _cards_old repaired
        EXPECT_EQ(column(d.db(), "SELECT name FROM pragma_table_info('cards')"), (std::vector<std::string>{"id", "token", "worker_id"}));
        EXPECT_EQ(scalar(d.db(), "SELECT COUNT(*) FROM pragma_table_info('workers') WHERE name='password'"), "1");
        EXPECT_EQ(scalar(d.db(), "SELECT COUNT(*) FROM sqlite_master WHERE sql LIKE '%_cards_old%'"), "0");
        // The rebuilt cards table keeps each token, and card 1 has no owner.
        EXPECT_EQ(scalar(d.db(), "SELECT token || '/' || IFNULL(worker_id, 'none') FROM cards WHERE id = 1"), "AB01/none");
        // the duplicate is gone, its correction now points at the survivor, which carries the deletion
        EXPECT_EQ(scalar(d.db(), "SELECT COUNT(*) FROM events WHERE id IN (10, 11)"), "1");
        EXPECT_EQ(scalar(d.db(), "SELECT based_on_event_id FROM events WHERE id = 12"), "10");
        // The lower id, 10, survives and takes over the DELETED source of 11. Event 12, which was
        // based on 11, now points at 10.
        EXPECT_EQ(scalar(d.db(), "SELECT event_source FROM events WHERE id = 10"), "DELETED");
        EXPECT_EQ(scalar(d.db(), "SELECT COUNT(*) FROM events WHERE id IN (20, 21)"), "2");
        // October repair: merged, repaired, kept in collision, left invalid
        EXPECT_EQ(scalar(d.db(), "SELECT COUNT(*) FROM events WHERE id = 31"), "0");
        // Event 31 normalizes to exactly event 30's time on the same device and is merged away.
        // Event 36, which was based on 31, is redirected to 30.
        EXPECT_EQ(scalar(d.db(), "SELECT based_on_event_id FROM events WHERE id = 36"), "30");
        // Event 33's repaired time would equal event 32's, though on device 1, so its stored text
        // stays unrepaired.
        EXPECT_EQ(scalar(d.db(), "SELECT occurred_at FROM events WHERE id = 33"), "2023-010-08T08:00:00Z");
        EXPECT_EQ(scalar(d.db(), "SELECT occurred_at FROM events WHERE id = 34"), "2023-10-09T08:00:00Z");
        // Day 32 is no valid date, so event 35 is left as stored.
        EXPECT_EQ(scalar(d.db(), "SELECT occurred_at FROM events WHERE id = 35"), "2023-010-32T08:00:00Z");
        // Stored model numbers are rewritten from 565, 563 and 564 to 563, 563 and 562.
        EXPECT_EQ(column(d.db(), "SELECT model_number FROM devices ORDER BY id"), (std::vector<std::string>{"563", "563", "562"}));
        // card-less work event stays stored but is not listed; the power-on is listed
        EXPECT_EQ(scalar(d.db(), "SELECT COUNT(*) FROM events WHERE id = 40"), "1");
        std::vector<int64_t> ids;
        for (auto& e : state->events) ids.push_back(e.id);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 40), 0);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 41), 1);
        auto e33 = std::find_if(state->events.begin(), state->events.end(), [](auto& e) { return e.id == 33; });
        // The loaded event shows the repaired time even though the row keeps the old text. Device
        // 1's alias is empty, so the event shows the device's MAC.
        EXPECT_EQ(e33->dateTime, "2023-10-08T08:00:00Z");
        EXPECT_EQ(e33->temp_device_alias, "AA:BB:CC:DD:EE:01");
        EXPECT_TRUE(std::is_sorted(state->events.begin(), state->events.end(),
                                   [](auto& a, auto& b) { return a.dateTime > b.dateTime; }));
    }
    // a second start changes nothing
    auto before = column(d.db(), "SELECT id || occurred_at || IFNULL(event_source,'') FROM events ORDER BY id");
    auto db = init_db_schema_at(d.db().string());
    ASSERT_TRUE(load_db_state(*db));
    EXPECT_EQ(column(d.db(), "SELECT id || occurred_at || IFNULL(event_source,'') FROM events ORDER BY id"), before);
}

TEST(DbSchema, RebuildThatWouldDropRowsLeavesTheTable) {
    TempDir d;
    // This workers table has no UNIQUE clause and holds two identical rows, which the canonical
    // UNIQUE on all four name fields could not both keep.
    sql(d.db(), R"(
        CREATE TABLE workers (id INTEGER PRIMARY KEY, first_name TEXT, last_name TEXT, position TEXT, department TEXT);
        INSERT INTO workers VALUES (1, 'A', 'B', 'P', 'D'), (2, 'A', 'B', 'P', 'D');
        CREATE TABLE devices (serial TEXT);
    )");
    auto db = init_db_schema_at(d.db().string());
    ASSERT_TRUE(db);
    // Both rows remain and no password column appears, so the rebuild was abandoned rather than
    // losing a row.
    EXPECT_EQ(scalar(d.db(), "SELECT COUNT(*) FROM workers"), "2");
    EXPECT_EQ(scalar(d.db(), "SELECT COUNT(*) FROM pragma_table_info('workers') WHERE name='password'"), "0");
    // a table sharing no expected column is not touched
    EXPECT_EQ(column(d.db(), "SELECT name FROM pragma_table_info('devices')"), (std::vector<std::string>{"serial"}));
    // No leftover table named like _name_old remains after the abandoned rebuild.
    EXPECT_EQ(scalar(d.db(), "SELECT COUNT(*) FROM sqlite_master WHERE name LIKE '\\_%\\_old' ESCAPE '\\'"), "0");
}

TEST(DbSchema, SpacingAndCaseDifferencesAreNotRebuilt) {
    TempDir d;
    std::string w = "create table workers(id INTEGER PRIMARY KEY AUTOINCREMENT, first_name TEXT NOT NULL, last_name TEXT NOT NULL, "
                    "position TEXT, department TEXT, password TEXT, UNIQUE(first_name, last_name, position, department))";
    sql(d.db(), w + ";");
    ASSERT_TRUE(init_db_schema_at(d.db().string()));
    // Only the leading keywords differ, stored by SQLite in upper case. The rest is the text as
    // written, so the table was not rebuilt.
    EXPECT_EQ(scalar(d.db(), "SELECT sql FROM sqlite_master WHERE name='workers'"), "CREATE TABLE" + w.substr(12));
}

TEST(DbSchema, AWriteWaitsForAnotherConnectionsReadLock) {
    TempDir d;
    auto writer = init_db_schema_at(d.db().string());
    ASSERT_TRUE(writer) << writer.error();
    auto reader = Db::open(d.db().string(), SQLITE_OPEN_READONLY);
    ASSERT_TRUE(reader) << reader.error();
    // The reader holds a shared lock for a moment, as a copy or a query from outside does.
    ASSERT_FALSE(reader->exec("BEGIN; SELECT count(*) FROM workers;"));
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        (void)reader->exec("COMMIT");
    });
    // The insert starts while the lock is held and must wait for the commit after 200 ms rather
    // than fail.
    const auto written = writer->exec("INSERT INTO workers(first_name, last_name) VALUES ('Ewa', 'Kot')");
    release.join();
    // A failure prints the error held in the result.
    EXPECT_FALSE(written) << *written;
    EXPECT_EQ(scalar(d.db(), "SELECT count(*) FROM workers"), "1");
}

TEST(DbSchema, WorkersLoadInTheLanguagesOrderOfTheirNames) {
    TempDir d;
    auto db = init_db_schema_at(d.db().string());
    ASSERT_TRUE(db) << db.error();
    // The unique index on the names would list them in byte order: "Z" < "a" < "Ł".
    sql(d.db(), "INSERT INTO workers (first_name, last_name) VALUES "
                "('Łukasz', 'Nowak'), ('anna', 'Lis'), ('Zenon', 'Kos'), ('Lech', 'Ąk'), ('Anna', 'Żak'), ('Anna', 'Lis'), "
                "('Świętosław', 'Bąk'), ('Sara', 'Ćma')");
    auto state = load_workers_and_tags(*db);
    ASSERT_TRUE(state) << state.error();
    std::vector<std::string> names;
    for (const auto& w : state->workers) names.push_back(w.firstName + " " + w.lastName);
    // The order is collated by first name then last name: "anna Lis" comes before "Anna Lis", and
    // "Lech Ąk" comes before "Łukasz Nowak" and "Zenon Kos", unlike byte order.
    EXPECT_EQ(names, (std::vector<std::string>{"anna Lis", "Anna Lis", "Anna Żak", "Lech Ąk", "Łukasz Nowak", "Sara Ćma",
                                               "Świętosław Bąk", "Zenon Kos"}));
}
