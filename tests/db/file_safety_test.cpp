// Exports, the archive before an import and the start-up clean-up against a
// full disk, a read-only folder, a vanished folder and a kill.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <thread>

#include "../common/small_disk.h"
#include "db/context.h"
#include "db/files.h"
#include "db/import.h"
#include "db_fixture.h"

using namespace vurnal::db;
using namespace vurnal::db::test;
using vurnal::test::SmallDisk;
namespace fs = std::filesystem;

namespace {

// A live database far larger than the small disks: workers with cards and events.
void fill_live(const fs::path& db, int rows) {
    { auto d = init_db_schema_at(db.string()); }
    // A recursive CTE counts from 1 to rows. Each worker gets a card whose token is its id as
    // eight hex digits, and each card gets one event. For example, id 61 gives token 0000003D and
    // time 08:01:01 (61 / 60 % 60 = 1, 61 % 60 = 1).
    sql(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(rows) + ") "
            "INSERT INTO workers (first_name, last_name, position, department) "
            "SELECT 'Imię' || i, 'Nazwisko-bardzo-długie-' || i, 'Stanowisko', 'Dział' FROM n;"
            "INSERT INTO cards (token, worker_id) SELECT printf('%08X', id), id FROM workers;"
            "INSERT INTO events (card_id, occurred_at, event_type, event_marker, event_source) "
            "SELECT id, printf('2024-01-01T08:%02d:%02dZ', id / 60 % 60, id % 60), 'RFID', 'Start', 'USB' FROM cards;");
}

// Raw file contents, used to compare files byte for byte and to search for names anywhere in a
// file.
std::string bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace

// Runs each export kind against three failing targets on a 64 KiB tmpfs, with 3000 workers in the
// live database.
TEST(ExportFailure, OldFileStaysNoPartialIsLeftAndTheUserIsTold) {
    Harness h;
    fill_live(h.db(), 3000);
    h.start();
    ASSERT_EQ(h.lists().workers.size(), 3000u);

    enum class Where { FullDisk, ReadOnlyFolder, VanishedFolder };
    struct Case {
        const char* name;
        std::function<DbCommand(const std::string&)> command;
        const char* told;
        Where where;
    };
    // Each lambda wraps one export command; the number after export_failed in the expected log is
    // the ExportKind value, 0, 1 and 2 in these cases.
    auto db = [](const std::string& p) { return DbCommand{ExportDb{p}}; };
    auto anon = [](const std::string& p) { return DbCommand{ExportDbAnonymous{p}}; };
    auto csv = [](const std::string& p) { return DbCommand{ExportWorkers{p}}; };
    const Case cases[] = {
        {"database, full disk", db, "export_failed:0,", Where::FullDisk},
        {"anonymised, full disk", anon, "export_failed:1,", Where::FullDisk},
        {"workers, full disk", csv, "export_failed:2,", Where::FullDisk},
        {"database, read-only folder", db, "export_failed:0,", Where::ReadOnlyFolder},
        {"anonymised, read-only folder", anon, "export_failed:1,", Where::ReadOnlyFolder},
        {"workers, read-only folder", csv, "export_failed:2,", Where::ReadOnlyFolder},
        {"database, vanished folder", db, "export_failed:0,", Where::VanishedFolder},
        {"anonymised, vanished folder", anon, "export_failed:1,", Where::VanishedFolder},
        {"workers, vanished folder", csv, "export_failed:2,", Where::VanishedFolder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh small disk is used for each case; if it cannot be mounted, GTEST_SKIP ends the
        // whole test, not just this case.
        SmallDisk disk(64 * 1024);
        if (!disk.mounted) {
            GTEST_SKIP() << "no tmpfs can be mounted here";
        }
        const fs::path target = disk.dir / "export.file";
        // The target's old content must survive each failed export.
        std::ofstream(target) << "old";
        if (c.where == Where::ReadOnlyFolder) {
            ASSERT_TRUE(disk.read_only());
        }
        // In the vanished case the export goes into a subfolder that does not exist, while the old
        // target stays in place.
        const fs::path path = c.where == Where::VanishedFolder ? disk.dir / "gone" / "export.file" : target;
        h.sink->calls.clear();
        h.run(c.command(path.string()));
        // There must be exactly one callback, the failure report, whose text begins with the
        // expected prefix and carries a reason after it.
        ASSERT_EQ(h.sink->calls.size(), 1u);
        EXPECT_EQ(h.sink->calls[0].rfind(c.told, 0), 0u) << h.sink->calls[0];
        EXPECT_GT(h.sink->calls[0].size(), std::string(c.told).size()) << "the reason is given";
        EXPECT_EQ(bytes(target), "old");
        // Only the old file may remain, so no temporary copy is left behind.
        EXPECT_EQ(disk.files(), std::vector<std::string>{"export.file"});
    }
}

// Calls prepare_db_import directly on an open live connection, once with no room on the disk and
// once with a read-only Backups folder.
TEST(ExportFailure, ArchiveBeforeImportOnAFullOrReadOnlyDiskLeavesNoFile) {
    TempDir d;
    fill_live(d.db(), 3000);
    auto live = Db::open(d.db().string(), SQLITE_OPEN_READWRITE);
    ASSERT_TRUE(live);
    for (bool read_only : {false, true}) {
        SCOPED_TRACE(read_only ? "read-only" : "full");
        SmallDisk disk(64 * 1024);
        if (!disk.mounted) {
            GTEST_SKIP() << "no tmpfs can be mounted here";
        }
        if (read_only) {
            // Backups is created while the disk is still writable.
            fs::create_directories(disk.dir / "Backups");
            ASSERT_TRUE(disk.read_only());
        }
        auto r = prepare_db_import(*live, disk.dir / "Backups", "stamp");
        ASSERT_FALSE(r);
        EXPECT_FALSE(r.error().empty());
        // Nothing may be left on the disk, and the Import_stamp folder must not exist.
        EXPECT_EQ(disk.files(), std::vector<std::string>{});
        EXPECT_FALSE(fs::exists(disk.dir / "Backups" / "Import_stamp"));
    }
}

// The archive step runs in a child killed at a random moment: under the final
// name there is nothing or a complete database with its tables, never a
// broken one; the next start removes what the kill left.
TEST(ArchiveKill, FinalNameHoldsNothingOrTheWholeArchive) {
    TempDir d;
    fill_live(d.db(), 20000);
    const auto backups = d.path / "Zenthrovak" / "Backups";
    // The kills are spread over the time one whole archive step takes here.
    int64_t full_us = 0;
    {
        auto live = Db::open(d.db().string(), SQLITE_OPEN_READWRITE);
        ASSERT_TRUE(live);
        const auto t0 = std::chrono::steady_clock::now();
        // A first complete run with the stamp "whole" measures how long one archive step takes
        // here.
        ASSERT_TRUE(prepare_db_import(*live, backups, "whole"));
        full_us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
    }
    std::mt19937 random{std::random_device{}()};
    int whole = 0, absent = 0;
    for (int round = 0; round < 10; ++round) {
        const std::string stamp = "round" + std::to_string(round);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child opens its own connection and exits with 0 on success, 1 on failure, or 2 if
        // the database cannot be opened.
        if (pid == 0) {
            auto live = Db::open(d.db().string(), SQLITE_OPEN_READWRITE);
            if (!live) _exit(2);
            _exit(prepare_db_import(*live, backups, stamp) ? 0 : 1);
        }
        // Kills fall anywhere from 0 to 1.25 times the measured time; e.g. with 400000 µs measured
        // the wait is up to 500000 µs, so some children finish first.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int64_t>(0, full_us * 5 / 4)(random)));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        const auto archive = backups / ("Import_" + stamp) / "vurnal.db";
        // No file under the final name counts as absent; any file there must be a complete
        // archive.
        if (!fs::exists(archive)) {
            ++absent;
            continue;
        }
        ++whole;
        auto copy = Db::open(archive.string(), SQLITE_OPEN_READONLY);
        ASSERT_TRUE(copy) << copy.error();
        // validate_import_db returns no error for the archive, and all 20000 events must be
        // present.
        EXPECT_FALSE(validate_import_db(*copy)) << stamp;
        EXPECT_EQ(scalar(archive, "SELECT COUNT(*) FROM events"), "20000") << stamp;
    }
    std::cout << "archives whole: " << whole << ", absent: " << absent << "\n";
    // Runs the start-up clean-up with no export folders; after it, no .part name may remain
    // anywhere under Backups.
    remove_stale_partials(d.path, {});
    for (const auto& e : fs::recursive_directory_iterator(backups))
        EXPECT_EQ(e.path().filename().string().find(".part"), std::string::npos) << e.path();
}

// An anonymised export killed at a random moment leaves no real name in any
// file of the export folder, partial or whole.
TEST(AnonymisedKill, NoRealNameReachesTheExportFolder) {
    TempDir d;
    fill_live(d.db(), 8000);
    const auto out = d.path / "out";
    fs::create_directories(out);
    // Runs one anonymised export synchronously in this process: it builds a DbContext over the
    // live file and calls handle directly, without a worker thread.
    auto run_export = [&](const fs::path& target) {
        DbContext ctx;
        auto db = init_db_schema_at(d.db().string());
        if (!db) return false;
        ctx.db = std::move(*db);
        ctx.live_path = d.db().string();
        ctx.config = DbConfig{d.path, std::make_shared<vurnal::TestClock>()};
        handle(ExportDbAnonymous{target.string()}, ctx);
        return fs::exists(target);
    };
    const auto t0 = std::chrono::steady_clock::now();
    // A complete export to a file outside out measures how long one export takes.
    ASSERT_TRUE(run_export(d.path / "whole.db"));
    const int64_t full_us =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
    std::mt19937 random{std::random_device{}()};
    for (int round = 0; round < 6; ++round) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // Each child writes its own file name, and the kill falls within one export's measured
        // duration.
        if (pid == 0) _exit(run_export(out / ("VURNAL_anonymous" + std::to_string(round) + ".db")) ? 0 : 1);
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int64_t>(0, full_us)(random)));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    // Every file in out, partial or complete, is searched for the last names that fill_live wrote.
    for (const auto& e : fs::directory_iterator(out))
        EXPECT_EQ(bytes(e.path()).find("Nazwisko-bardzo"), std::string::npos) << e.path();
}

TEST(StartUp, RemovesPartialFilesOfInterruptedCopies) {
    Harness h;
    // app is the program folder inside the temporary Documents folder; exports plays a folder the
    // user exported to.
    const fs::path app = h.dir.path / "Zenthrovak", backups = app / "Backups", exports = h.dir.path / "exports";
    for (const auto& dir : {backups / "Import_x", exports}) fs::create_directories(dir);
    struct File { fs::path path; bool removed; };
    // removed marks the files start-up must delete: the program's .part and .part-journal copies
    // in the program folder, in Backups, in an import archive and in a registered export folder,
    // plus import-check copies with their journals, but only in the program folder.
    const File files[] = {
        {app / "vurnal.db.part", true},
        {app / "employees.csv.part", true},
        {backups / "VURNAL_2025-01-01-10-00-00.db.part", true},
        {backups / "VURNAL_2025-01-01-10-00-00.db.part-journal", true},
        {backups / "Import_x" / "vurnal.db.part", true},
        {backups / "Import_x" / "pracownicy.csv.part", true},
        {exports / "VURNAL_anonymous.db.part", true},
        {exports / "VURNAL.db.part-journal", true},
        {exports / "employees.csv.part", true},
        // not the program's: another program's download, whole files
        {exports / "film.mkv.part", false},
        {exports / "VURNAL.db", false},
        {backups / "VURNAL_2025-01-01-10-00-00.db", false},
        {backups / "Import_x" / "vurnal.db", false},
        {app / "notes.partial", false},
        // the copy an import was checking, with its journals
        {app / "vurnal.db.import-check", true},
        {app / "vurnal.db.import-check-journal", true},
        {app / "vurnal.db.import-check-wal", true},
        {app / "vurnal.db.import-check-shm", true},
        {exports / "vurnal.db.import-check", false},
    };
    for (const auto& f : files) std::ofstream(f.path) << "x";
    // Set before start, which copies it into the worker's configuration, so the export folder is
    // cleaned too.
    h.export_folders = {exports};
    h.start();
    // start waits for the worker's first count reply, and only then are the files checked.
    for (const auto& f : files) EXPECT_EQ(fs::exists(f.path), !f.removed) << f.path;
}
