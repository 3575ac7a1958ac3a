// Exports chosen in the settings page that cannot be written (a full disk, a
// vanished folder), run by the real database worker: the old file stays, no
// partial file is left, and the failure popup tells which export and why.
#include "settings_test_support.h"

#include "../common/small_disk.h"
#include "common/clock.h"
#include "db/worker.h"
#include "handlers/db_sink.h"
#include "handlers/import_export_handlers.h"
#include "platform/documents.h"
#include "settings_state.h"

#include <gtest/gtest.h>

namespace vurnal::handlers {
namespace {

using namespace testing;
using vurnal::test::SmallDisk;

// Runs the real database worker over the documents folder, with the settings page's import and
// export handlers sending to it and the window's sink receiving its results.
class FileFailureE2e : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fresh_app_folder();
        dialogs = install_dialogs();
        worker = db::start_db_worker(UiHandle(&w.root), sink, db::DbConfig{*platform::documents_dir(), process_clock()});
        log_file = folder / "running.log";
        // The log is given content so that its export has bytes to write onto the small disk.
        write_file(log_file, "12:00:00 [INFO] a line of the log\n");
        handlers = connect_import_export_handlers(w.settings(), w.window, worker.sender, log_file.string());
        // A worker, so that the workers file is not empty.
        (void)worker.sender.send(db::AddWorker{"Anna", "Nowak", "", ""});
    }
    // The join only returns once the worker thread ends, which the Shutdown command sent just
    // before is meant to bring about.
    void TearDown() override {
        (void)worker.sender.send(db::Shutdown{});
        if (worker.thread.joinable()) worker.thread.join();
    }

    fs::path folder, log_file;
    std::shared_ptr<QueuedDialogs> dialogs;
    SettingsWindow w;
    std::shared_ptr<GlobalsDbSink> sink = std::make_shared<GlobalsDbSink>(&w.globals);
    db::DbWorker worker;
    std::shared_ptr<ImportExportHandlers> handlers;
};

// Each of the four exports is run twice, once onto a full disk and once into a folder that does
// not exist, eight runs in all.
TEST_F(FileFailureE2e, EachFailedExportShowsThePopupWithItsKindAndReason) {
    struct Case {
        const char* name;
        std::function<void(globals::SettingsState&)> start;
        FileFailure kind;
    };
    const Case exports[] = {
        {"database", [](globals::SettingsState& s) { Q_EMIT s.export_db(false); }, FileFailure::DatabaseExport},
        {"anonymised", [](globals::SettingsState& s) { Q_EMIT s.export_db(true); }, FileFailure::AnonymisedExport},
        {"workers", [](globals::SettingsState& s) { Q_EMIT s.export_workers(); }, FileFailure::WorkersExport},
        {"log", [](globals::SettingsState& s) { Q_EMIT s.export_logs(); }, FileFailure::LogExport},
    };
    for (bool full_disk : {true, false}) {
        for (const auto& c : exports) {
            SCOPED_TRACE(std::string(c.name) + (full_disk ? ", full disk" : ", vanished folder"));
            // A 64 KiB tmpfs with 60 KiB of filler leaves about 4 KiB, and every full-disk export
            // is expected to fail in that room.
            SmallDisk disk(64 * 1024);
            if (!disk.mounted) {
                // GTEST_SKIP returns from the test body, so one failed mount skips every remaining
                // case as well.
                GTEST_SKIP() << "no tmpfs can be mounted here";
            }
            const fs::path target = disk.dir / "export.file";
            write_file(target, "old");
            disk.fill("filler", 60 * 1024);
            // Each case clears the popup calls and the reason first, so the wait and the non-empty
            // reason check see only this case's result.
            w.root.calls.clear();
            w.settings().set_file_failure_reason({});
            // The full-disk case writes over the existing target; the other names a "gone" folder
            // that is never created.
            dialogs->answers.push_back((full_disk ? target : disk.dir / "gone" / "export.file").string());
            c.start(w.settings());
            ASSERT_TRUE(wait_until([&] { return !w.root.calls.empty(); }));
            EXPECT_EQ(w.root.calls, std::vector<std::string>{"file_failure"});
            EXPECT_EQ(w.settings().file_failure_kind(), static_cast<int>(c.kind));
            EXPECT_FALSE(w.settings().file_failure_reason().isEmpty());
            // The old file keeps its bytes and the disk holds only the target and the filler, so
            // no partial or temporary file was left behind.
            EXPECT_EQ(read_file(target), "old");
            EXPECT_EQ(disk.files(), (std::vector<std::string>{"export.file", "filler"}));
        }
    }
}

}  // namespace
}  // namespace vurnal::handlers
