/*
 * Tests the ImportDb command. Refused source files must leave the live database byte-for-byte
 * unchanged and create no archive. An accepted file replaces the workers and events, and first
 * archives the old database with a workers CSV. The flag in ImportDb decides whether the live
 * recorder rows survive. A separate test runs the import in a forked child, kills it mid-copy and
 * checks that the live file is either wholly old or wholly new.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "db/context.h"
#include "db_fixture.h"

using namespace vurnal::db;
using namespace vurnal::db::test;
namespace fs = std::filesystem;

namespace {
// A database of the program with two workers, a card, an event and a recorder.
fs::path make_source(const fs::path& dir, const std::string& extra = "") {
    fs::create_directories(dir);
    auto p = dir / "source.db";
    { auto db = init_db_schema_at(p.string()); }
    // The extra SQL runs after these inserts, so a case can drop tables, change columns or add
    // objects to a source that starts out valid. The recorder ending in :01 shares its MAC with
    // one SetUp registers live, but has the alias 'Imported' instead of 'Biuro'.
    sql(p, "INSERT INTO workers (first_name, last_name, position, department) VALUES ('Imp', 'One', '', ''), ('Imp', 'Two', '', '');"
           "INSERT INTO cards (token, worker_id) VALUES ('IMP1', 1);"
           "INSERT INTO devices (mac, alias, model_number, connection) VALUES ('AA:BB:CC:DD:EE:01', 'Imported', 563, 3);"
           "INSERT INTO events (card_id, device_id, occurred_at, event_type, event_marker, event_source) VALUES (1, 1, '2024-05-02T08:00:00Z', 'RFID', 'Start', 'USB');" +
           extra);
    return p;
}
// Reads the whole file in binary, so comparing before and after catches any write at all to the
// live database.
std::string bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), {});
}
// Returns an empty list while the Backups folder does not exist yet, so a test can assert that no
// archive was made.
std::vector<fs::path> archives(const Harness& h) {
    std::vector<fs::path> out;
    auto b = h.dir.path / "Zenthrovak" / "Backups";
    if (fs::exists(b))
        for (auto& e : fs::directory_iterator(b)) out.push_back(e.path());
    return out;
}
}  // namespace

// Live state before each test: one worker 'Live Worker' and two recorders, :01 aliased 'Biuro' and
// :99 without an alias.
class Import : public ::testing::Test {
protected:
    Harness h;
    void SetUp() override {
        h.start();
        h.run(AddWorker{"Live", "Worker", "", ""});
        h.run(InsertMac{563, 2, "AA:BB:CC:DD:EE:01"});
        h.run(UpdateAlias{"AA:BB:CC:DD:EE:01", "Biuro"});
        h.run(InsertMac{562, 2, "AA:BB:CC:DD:EE:99"});
    }
    // rfind at position 0 is a prefix test. The 14 characters of 'import_failed:' are cut off and
    // the first match wins. It returns an empty string when no failure was sent.
    std::string failure() const {
        for (auto& c : h.sink->calls)
            if (c.rfind("import_failed:", 0) == 0) return c.substr(14);
        return "";
    }
};

TEST_F(Import, RefusedFilesChangeNothingAndMakeNoArchive) {
    auto src = h.dir.path / "src";
    struct Case { std::string extra; std::string path_or_bytes; bool is_bytes; const char* expect; };
    // The live database reached through a '..' detour, so only a check on the resolved file, not
    // on the string, can refuse it.
    auto live_other_form = (h.dir.path / "Zenthrovak" / ".." / "Zenthrovak" / "vurnal.db").string();
    // Each expect is matched as a substring with find, so the reported message may carry more text
    // around it.
    const Case cases[] = {
        {"", live_other_form, false, "Nie można zaimportować bazy do samej siebie — wybierz inny plik."},
        {"", "not a database at all, just text", true, "Nie można otworzyć bazy importu"},
        {"DROP TABLE events;", "", false, "Plik nie jest bazą VURNAL: brakuje tabeli events"},
        {"ALTER TABLE devices DROP COLUMN model_number;", "", false, "Plik nie jest obsługiwaną bazą VURNAL: brakuje kolumny devices.model_number"},
        {"CREATE TRIGGER t AFTER INSERT ON events BEGIN DELETE FROM workers; END;", "", false, "nieoczekiwane obiekty schematu: trigger t"},
        {"CREATE VIEW v AS SELECT 1;", "", false, "nieoczekiwane obiekty schematu: view v"},
        // Files that pass the checks above but that a start could not load.
        {"UPDATE events SET occurred_at = CAST(occurred_at AS BLOB);", "", false, "Błąd odczytu kolumny zdarzenia"},
        {"UPDATE events SET event_type = CAST(event_type AS BLOB);", "", false, "Błąd odczytu kolumny zdarzenia"},
        {"DROP TABLE devices; CREATE TABLE devices (id INTEGER PRIMARY KEY, mac TEXT, model_number INTEGER);"
         "INSERT INTO devices (mac, model_number) VALUES ('AA:BB:CC:DD:EE:01', 563), ('AA:BB:CC:DD:EE:01', 563), (NULL, 562);",
         "", false, "migracja tabeli devices: 2 z 3 wierszy koliduje"},
        {"DROP TABLE cards; CREATE TABLE cards (id INTEGER, token TEXT, worker_id INTEGER);"
         "INSERT INTO cards VALUES (1, 'IMP1', 1), (2, 'IMP1', 2);",
         "", false, "migracja tabeli cards: 1 z 2 wierszy koliduje"},
    };
    // One snapshot taken before all cases: a partial write left by any case also fails every later
    // comparison.
    const std::string live = bytes(h.db());
    int i = 0;
    for (const auto& c : cases) {
        // Cleared so that failure() sees only the current case's message.
        h.sink->calls.clear();
        auto dir = src / std::to_string(i++);
        fs::path path;
        // Three sources: raw text written into x.db, a ready path taken as is, or a generated
        // database altered by extra.
        if (c.is_bytes) {
            fs::create_directories(dir);
            path = dir / "x.db";
            std::ofstream(path) << c.path_or_bytes;
        } else if (!c.path_or_bytes.empty()) {
            path = c.path_or_bytes;
        } else {
            path = make_source(dir, c.extra);
        }
        h.run(ImportDb{true, path.string()});
        EXPECT_NE(failure().find(c.expect), std::string::npos) << c.expect << " / " << failure();
        EXPECT_EQ(bytes(h.db()), live) << c.expect;
    }
    EXPECT_TRUE(archives(h).empty());
    // A refused import must also leave no 'vurnal.db.import-check' file behind beside the live
    // database.
    EXPECT_FALSE(fs::exists(h.dir.path / "Zenthrovak" / "vurnal.db.import-check"));
    EXPECT_EQ(scalar(h.db(), "SELECT first_name FROM workers"), "Live");
}

TEST_F(Import, ImportKeepsRecordersAndArchivesTheOldDatabase) {
    // column names in capitals are accepted
    auto src = make_source(h.dir.path / "src", "ALTER TABLE devices RENAME COLUMN model_number TO MODEL_NUMBER;");
    h.run(ImportDb{true, src.string()});
    // The failure text is printed so that a refused import shows its reason here.
    EXPECT_TRUE(h.sink->has("import_done:2,1,1")) << failure();
    // With the flag true the live recorders stay as they were: :01 keeps 'Biuro' over the source's
    // 'Imported', and :99, absent from the source, is kept.
    EXPECT_EQ(column(h.db(), "SELECT mac || '|' || IFNULL(alias, '') FROM devices ORDER BY mac"),
              (std::vector<std::string>{"AA:BB:CC:DD:EE:01|Biuro", "AA:BB:CC:DD:EE:99|"}));
    EXPECT_EQ(column(h.db(), "SELECT first_name || last_name FROM workers ORDER BY id"), (std::vector<std::string>{"ImpOne", "ImpTwo"}));
    EXPECT_EQ(h.lists().workers.size(), 2u);
    EXPECT_EQ(scalar(h.db(), "SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_events_uniq_with_card'"), "1");
    auto a = archives(h);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].filename().string().rfind("Import_20", 0), 0u);
    // 7 for 'Import_' + 10 for the date + 1 + 8 for the time + 1 + 9 digits = 36.
    EXPECT_EQ(a[0].filename().string().size(), 36u);  // Import_YYYY-MM-DD_HH-MM-SS_NNNNNNNNN
    EXPECT_EQ(scalar(a[0] / "vurnal.db", "SELECT first_name FROM workers"), "Live");
    std::ifstream csv(a[0] / "pracownicy.csv");
    std::string all((std::istreambuf_iterator<char>(csv)), {});
    // The CSV holds the pre-import worker with empty position, department and tag columns.
    EXPECT_EQ(all, "id,firstName,lastName,position,department,rfidTags\n1,Live,Worker,,,\n");

    // Moves the test clock so that the second archive's timestamped name differs from the first.
    h.clock->advance(std::chrono::seconds(1));
    h.run(ImportDb{false, src.string()});
    // With the flag false the source's recorder replaces the live ones, alias included.
    EXPECT_EQ(column(h.db(), "SELECT mac || '|' || IFNULL(alias, '') FROM devices"), (std::vector<std::string>{"AA:BB:CC:DD:EE:01|Imported"}));
}

// The import runs in a child process that is killed while the copy runs.
TEST(ImportKill, KilledImportLeavesAnIntactDatabase) {
    TempDir d;
    { auto db = init_db_schema_at(d.db().string()); }
    sql(d.db(), "INSERT INTO workers (first_name, last_name, position, department) VALUES ('Live', 'Worker', '', '');");
    auto src = make_source(d.path / "src");
    // enough pages that the copy takes a while
    sql(src, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
             "INSERT INTO events (card_id, occurred_at, event_type, event_marker, event_source) "
             "SELECT 1, printf('2020-01-01T00:00:%05dZ', i), 'RFID', 'Start', 'USB' FROM n;");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child builds a DbContext by hand and calls handle directly. _exit skips gtest and static
    // cleanup in the forked copy, and status 2 marks a failed open.
    if (pid == 0) {
        DbContext ctx;
        auto db = init_db_schema_at(d.db().string());
        if (!db) _exit(2);
        ctx.db = std::move(*db);
        ctx.live_path = d.db().string();
        ctx.config = DbConfig{d.path, std::make_shared<vurnal::TestClock>()};
        handle(ImportDb{false, src.string()}, ctx);
        _exit(0);
    }
    auto backups = d.path / "Zenthrovak" / "Backups";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool archived = false;
    // A backup folder holding pracownicy.csv is taken as the sign that archiving is done and the
    // copy has begun. Polling runs every 2 ms for up to 20 s.
    while (!archived && std::chrono::steady_clock::now() < deadline) {
        if (fs::exists(backups))
            for (auto& e : fs::directory_iterator(backups)) archived = archived || fs::exists(e.path() / "pracownicy.csv");
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A further 300 ms aims the kill into the copy itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(archived);
    // WIFSIGNALED is true only when SIGKILL ended the child before it reached _exit.
    EXPECT_TRUE(WIFSIGNALED(status)) << "the import ended before it was killed";
    EXPECT_EQ(scalar(d.db(), "PRAGMA integrity_check"), "ok");
    auto workers = scalar(d.db(), "SELECT group_concat(first_name) FROM workers");
    auto events = scalar(d.db(), "SELECT COUNT(*) FROM events");
    // Old state means one 'Live' worker and no events. New state means 40000 + 1 = 40001 events;
    // anything between would mean a torn import.
    if (workers == "Live") EXPECT_EQ(events, "0");
    else EXPECT_EQ(events, "40001");
}
