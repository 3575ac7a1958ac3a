/*
 * Checks the database copies a running worker makes: a plain export, an anonymised export and a
 * time-stamped backup. Each test starts from one worker with card AB01 and one registered event.
 * It then inspects the written file through the fixture's SQL helpers and the sink's logged
 * callbacks.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "db/files.h"
#include "db_fixture.h"

using namespace vurnal::db;
using namespace vurnal::db::test;
namespace fs = std::filesystem;

class Copies : public ::testing::Test {
protected:
    Harness h;
    void SetUp() override {
        h.start();
        h.run(AddWorker{"Zofia", "Tajna", "P", "D"});
        h.run(AddTag{"Zofia Tajna", "AB01"});
        h.run(RegisterEvents{0, {{"2024-05-02T08:00:00Z", "Start", "RFID", "AB01"}}, "dev"});
    }
    // Reads a whole file as raw bytes, so a search finds a string anywhere in the file, not only
    // in rows a query returns.
    static std::string bytes(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
};

TEST_F(Copies, ExportReplacesTargetOnlyWhenTheCopyIsComplete) {
    auto target = h.dir.path / "VURNAL.db";
    { std::ofstream(target) << "old"; }
    // The target already holds "old"; the query reading the worker's first name shows the file was
    // replaced, and no .part sibling may be left after a completed copy.
    h.run(ExportDb{target.string()});
    EXPECT_EQ(scalar(target, "SELECT first_name FROM workers"), "Zofia");
    EXPECT_FALSE(fs::exists(target.string() + ".part"));

    // a folder in the way, or the live database itself: nothing is written
    fs::create_directories(h.dir.path / "dir.db");
    h.run(ExportDb{(h.dir.path / "dir.db").string()});
    EXPECT_TRUE(fs::is_directory(h.dir.path / "dir.db"));
    auto live_before = scalar(h.db(), "SELECT COUNT(*) FROM events");
    // This path has a "." component but names the live database itself, so the export must refuse
    // its own source; the live file must stay intact with its event count unchanged.
    h.run(ExportDb{(h.dir.path / "Zenthrovak" / "." / "vurnal.db").string()});
    EXPECT_EQ(scalar(h.db(), "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(scalar(h.db(), "SELECT COUNT(*) FROM events"), live_before);
}

TEST_F(Copies, AnonymousExportLeavesNoRealNames) {
    auto target = h.dir.path / "VURNAL_anonymous.db";
    h.run(ExportDbAnonymous{target.string()});
    // Names come out as "1 1", and the raw-bytes search checks that the real last name appears
    // nowhere in the file.
    EXPECT_EQ(scalar(target, "SELECT first_name || ' ' || last_name FROM workers"), "1 1");
    EXPECT_EQ(scalar(target, "SELECT COUNT(*) FROM events"), "1");
    EXPECT_EQ(bytes(target).find("Tajna"), std::string::npos);
    EXPECT_EQ(scalar(h.db(), "SELECT last_name FROM workers"), "Tajna");
}

TEST_F(Copies, BackupsAreTimeStampedAndNeverOverwritten) {
    h.run(CreateBackup{"test"});
    auto tm = local_tm(*h.clock);  // 2025-03-07 14:05:09 UTC in the machine's zone
    char name[64];
    std::snprintf(name, sizeof name, "VURNAL_%04d-%02d-%02d-%02d-%02d-%02d.db", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    auto file = h.dir.path / "Zenthrovak" / "Backups" / name;
    ASSERT_TRUE(fs::exists(file)) << name;
    EXPECT_TRUE(h.sink->has("backup:test,ok"));
    EXPECT_EQ(scalar(file, "SELECT COUNT(*) FROM events"), "1");
    // A second backup in the same second would get the same name; it must be reported as failed
    // and leave the first file with its one event.
    h.run(CreateBackup{"again"});  // same second
    EXPECT_TRUE(h.sink->has("backup:again,fail"));
    EXPECT_EQ(scalar(file, "SELECT COUNT(*) FROM events"), "1");
}
